-- A white system-font label, 20 points, at the centre of the black 640 x 360
-- design frame. A second after the scene starts the screen is captured to
-- labelzoom.png in the writable folder and the program ends.
local capture = require "src.capture"

local scene = cc.Scene:create()
local label = cc.Label:createWithSystemFont("Mộc Hà Lục: tin mới 2026, gjpqy", "sans-serif", 20)
label:setPosition(320, 180)
scene:addChild(label)
cc.Director:getInstance():runWithScene(scene)
capture.after(1.0, "labelzoom.png")

release_print("label zoom scene built")
