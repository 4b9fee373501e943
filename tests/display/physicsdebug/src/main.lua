-- The 2D physics world's debug shapes of a falling box, over the black frame
-- (640 x 360 design points):
--   ground  a static edge from (100, 100) to (540, 100)
--   box     80 x 80, starting with its centre at (320, 260); gravity -600
--           brings it down onto the ground, where it rests from x 280 to 360
--           and y 100 to 180
-- The world draws every kind of debug shape (DEBUGDRAW_ALL): the shapes' red
-- outlines over a faint fill, and green dots where the box touches the ground
-- (its two lower corners). The nodes themselves draw nothing. Once the box
-- rests the screen is captured to physicsdebug.png in the writable folder and
-- the program ends.
local capture = require "src.capture"

local scene = cc.Scene:createWithPhysics()
local world = scene:getPhysicsWorld()
world:setGravity({x = 0, y = -600})
world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_ALL)

local ground = cc.Node:create()
ground:setPhysicsBody(cc.PhysicsBody:createEdgeSegment({x = 100, y = 100}, {x = 540, y = 100}))
scene:addChild(ground)

local box = cc.Node:create()
box:setPosition(320, 260)
-- No bounce, so it comes to rest at once.
box:setPhysicsBody(cc.PhysicsBody:createBox({width = 80, height = 80}, {density = 1, restitution = 0, friction = 0.5}))
scene:addChild(box)

cc.Director:getInstance():runWithScene(scene)
-- The world steps 1/60 s a frame whatever the frame took, so a slow frame on a
-- loaded machine cannot drop the box through the edge. Once the box rests on the
-- ground (or after five seconds of steps) and a moment more, the world stops stepping,
-- the box's place is written to box.txt in the writable folder ("x y rotation",
-- design points and degrees) and the screen is captured.
local scheduler = cc.Director:getInstance():getScheduler()
world:setAutoStep(false)
local stepping
local steps = 0
stepping = scheduler:scheduleScriptFunc(function()
    world:step(1 / 60)
    steps = steps + 1
end, 0, false)
local entry
local settled = false
entry = scheduler:scheduleScriptFunc(function()
    if settled then
        scheduler:unscheduleScriptEntry(entry)
        scheduler:unscheduleScriptEntry(stepping)
        local file = io.open(cc.FileUtils:getInstance():getWritablePath() .. "box.txt", "w")
        file:write(string.format("%.3f %.3f %.3f\n", box:getPositionX(), box:getPositionY(), box:getRotation()))
        file:close()
        capture.after(0.2, "physicsdebug.png")
    elseif box:getPositionY() <= 141 or steps > 300 then
        settled = true
    end
end, 0.3, false)

release_print("physics debug scene built")
