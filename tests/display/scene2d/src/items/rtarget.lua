-- Render targets and what draws from them: 6 an armature frame, 9 a render
-- texture's sprite, 10 a polygon sprite, 11 a clipping node with an alpha
-- threshold. The images they need are drawn at start into render textures and
-- saved in the writable folder (no image files in the fixture).
-- luacheck: read globals ccs
local files = cc.FileUtils:getInstance()
local writable = files:getWritablePath()

local function layer(r, g, b, a, x, y, width, height)
    local node = cc.LayerColor:create({r = r, g = g, b = b, a = a}, width, height)
    node:setPosition({x = x, y = y})
    return node
end

-- A render texture of the size holding the layers drawn in it.
local function picture(width, height, layers)
    local target = cc.RenderTexture:create(width, height)
    target:beginWithClear(0, 0, 0, 0)
    for _, node in ipairs(layers) do node:visit() end
    target:endToLua()
    return target
end

return function(scene, cell)
    -- 9: green below, yellow above, 80 x 80 around the cell's centre (a picture
    -- shown upside down swaps them).
    local x, y = cell(9)
    local shown = picture(80, 80, {layer(0, 200, 0, 255, 0, 0, 80, 40), layer(230, 230, 0, 255, 0, 40, 80, 40)})
    shown:setPosition({x = x + 50, y = y + 55})
    scene:addChild(shown)

    -- 10: an L of opaque white (a 20-point bar up the left, one along the
    -- bottom) in a 60 x 60 image whose rest is faint (alpha 115); traced above
    -- alpha 0.5, the sprite draws the L only, the faint rest not at all.
    x, y = cell(10)
    local traced = picture(60, 60, {layer(255, 255, 255, 115, 0, 0, 60, 60), layer(255, 255, 255, 255, 0, 0, 20, 60),
                                    layer(255, 255, 255, 255, 20, 0, 40, 20)})
    traced:saveToFile("rtarget_l.png")
    local info = cc.AutoPolygon:generatePolygon(writable .. "rtarget_l.png", {x = 0, y = 0, width = 0, height = 0},
                                                1, 0.5)
    local polygon = cc.Sprite:create(info)
    polygon:setPosition({x = x + 50, y = y + 55})
    scene:addChild(polygon)

    -- 11: a stencil opaque on its left half and faint (alpha 60) on its right,
    -- 80 x 80 around the cell's centre, threshold 0.5: the blue square it clips
    -- shows on the left half only.
    x, y = cell(11)
    local mask = picture(80, 80, {layer(255, 255, 255, 255, 0, 0, 40, 80), layer(255, 255, 255, 60, 40, 0, 40, 80)})
    mask:setVisible(false)
    scene:addChild(mask)
    local clipping = cc.ClippingNode:create(cc.Sprite:createWithTexture(mask:getSprite():getTexture()))
    clipping:setAlphaThreshold(0.5)
    clipping:setPosition({x = x + 50, y = y + 55})
    clipping:addChild(layer(0, 0, 230, 255, -50, -50, 100, 100))
    scene:addChild(clipping)

    -- 6: an armature from a frame sheet of a red and a blue 20 x 20 square:
    -- "back" (red, z 2) at the armature's place, its child "front" (blue, z 1)
    -- 10 to its right, so the red one covers their overlap; "hand" (blue) is
    -- tweened from 30 left to 30 right of the place, 30 below it, and shown
    -- halfway (frame 10 of 20).
    x, y = cell(6)
    picture(40, 20, {layer(230, 0, 0, 255, 0, 0, 20, 20), layer(0, 0, 230, 255, 20, 0, 20, 20)})
        :saveToFile("rtarget_parts.png")
    files:writeStringToFile([[{"armatures": [{"name": "rtarget_puppet",
        "texture": {"image": "]] .. writable .. [[rtarget_parts.png",
                    "frames": [{"name": "red", "rect": [0, 0, 20, 20]}, {"name": "blue", "rect": [20, 0, 20, 20]}]},
        "bones": [{"name": "back", "display": "red", "z": 2},
                  {"name": "front", "parent": "back", "position": [10, 0], "display": "blue", "z": 1},
                  {"name": "hand", "position": [0, -30], "display": "blue"}],
        "movements": [{"name": "sweep", "duration": 20, "loop": false,
                       "bones": [{"bone": "hand", "frames": [{"frame": 0, "position": [-30, -30]},
                                                             {"frame": 20, "position": [30, -30]}]}]}]}]}]],
        writable .. "rtarget_puppet.json")
    ccs.ArmatureDataManager:getInstance():addArmatureFileInfo(writable .. "rtarget_puppet.json")
    local armature = ccs.Armature:create("rtarget_puppet")
    armature:setPosition({x = x + 50, y = y + 70})
    armature:getAnimation():play("sweep")
    armature:getAnimation():gotoAndPause(10)
    scene:addChild(armature)
end
