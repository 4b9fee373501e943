-- The 2D drawing scene: each kind of node a 2D game builds, in its own cell of
-- the 640 x 360 design frame, over black. Cells are 100 x 110 design points on a
-- grid of 6 columns and 3 rows (cell n: column n % 6, row 2 - n // 6 from the
-- bottom); the module src/items/<name>.lua builds its nodes in its own cells:
--   tilemap    0 orthogonal map, 1 isometric map
--   glyphs     2 bitmap-font label
--   widgets    3 edit box with typed text, 4 check box, 5 slider, 12 nine-slice sprite
--   rtarget    6 armature frame, 9 render texture's sprite, 10 polygon sprite,
--              11 clipping node with an alpha threshold
--   particles  7 particle system, 8 motion streak
-- Each module returns function(scene, cell), cell(n) giving x, y, width, height of
-- cell n. A second after the scene starts the screen is captured to scene2d.png
-- in the writable folder and the program ends.
local capture = require "src.capture"

local function cell(n)
    local column, row = n % 6, 2 - math.floor(n / 6)
    return column * 106 + 3, row * 120 + 5, 100, 110
end

local scene = cc.Scene:create()
for _, name in ipairs({"tilemap", "glyphs", "widgets", "rtarget", "particles"}) do
    local found, build = pcall(require, "src.items." .. name)
    if found then
        build(scene, cell)
    elseif not tostring(build):find("not found", 1, true) then
        error(build)
    end
end
cc.Director:getInstance():runWithScene(scene)
capture.after(1.0, "scene2d.png")

release_print("2D drawing scene built")
