-- The 3D drawing scene: what a script builds of cameras, lights, models and
-- backgrounds, each piece at its own place of the 640 x 360 design frame.
--
-- Cameras, in the order they draw:
--   sky      depth -2, flag USER2 (sees no node): a sky box brush, looking
--            towards (1, 1.2, -1), so the top-left corner shows the +y face
--            (blue), the bottom-left the -z face (magenta) and the bottom-right
--            the +x face (red).
--   eye      depth -1, flag USER1: perspective (60 degrees) from (0, 0, 10)
--            towards the origin; its depth brush keeps the sky.
--   default  the scene's own 2D camera, last: 2D nodes over the 3D picture.
-- World to design points for the eye at z = 0: x = 320 + 31.2 * x, y = 180 + 31.2 * y.
--
-- Lights and what they light (light flag / light mask):
--   1  a white sun shining along (1, 0, -0.3) and a dim ambient (50): the lit
--      cube and the terrain
--   2  a white point light at (0.5, 3, 2), range 7: the strip
--   8  a white ambient light: the orange cubes, shown in their material's colour
--  16  a white spot light at (-5, -0.6, 3) looking along -z, cone 0.2 to 0.3
--      radians, range 10: the spot strip
--
-- Pieces:
--   lit cube      white, scale 2, turned 45 degrees about y, at (-2, 2.5, 0):
--                 its left face towards the sun, its right face away
--   strip         white, 8 x 1.5 facing +z, from x 0 to 8 at y 3: brightest at
--                 its left end under the point light, darker to the right
--   terrain       from a 4 x 4 height map whose columns are 0, 255, 255, 0 (a
--                 ridge), height 1, one unit between points, stood up to face
--                 the eye (its up along +z) at (1, -2.5, 0): the slope rising
--                 to the right faces the sun, the one falling to the right
--                 faces away
--   spot strip    the strip again at (-5, -0.6, 0): lit inside the spot light's
--                 cone (0.9 units across its middle), dark two units aside
--   near cube     orange OBJ without texture or normals at (-5, -2, 4)
--   far cube      the same at (-6, -6, -14): smaller on screen
--   grey squares  2D, 60 x 60 at design (420, 20) seen by the default camera, and
--                 at (520, 20) with camera mask USER1: hidden from the default
--                 camera (and outside the eye's view)
--   falling box   2D, over a black panel from (540, 150) to (640, 310): a 40 x 40
--                 box body starting at (580, 260) falls onto a static block whose
--                 top is at y = 200 (gravity -300) and rests from y 200 to 240;
--                 the world's debug shapes show both (red)
-- Once the box rests the screen is captured to scene3d.png in the writable
-- folder and the program ends.
local capture = require "src.capture"

local USER1, USER2 = 2, 4
local WHITE = {r = 255, g = 255, b = 255}

local scene = cc.Scene:createWithPhysics()

local sky = cc.Camera:createPerspective(60, 640 / 360, 0.1, 100)
sky:setCameraFlag(USER2)
sky:setDepth(-2)
sky:lookAt({x = 1, y = 1.2, z = -1}, {x = 0, y = 1, z = 0})
sky:setBackgroundBrush(cc.CameraBackgroundBrush:createSkyboxBrush("res/sky_px.png", "res/sky_nx.png",
    "res/sky_py.png", "res/sky_ny.png", "res/sky_pz.png", "res/sky_nz.png"))
scene:addChild(sky)

local eye = cc.Camera:createPerspective(60, 640 / 360, 0.1, 100)
eye:setCameraFlag(USER1)
eye:setDepth(-1)
eye:setPosition3D({x = 0, y = 0, z = 10})
eye:lookAt({x = 0, y = 0, z = 0}, {x = 0, y = 1, z = 0})
scene:addChild(eye)

local function light(made, flag)
    made:setLightFlag(flag)
    scene:addChild(made)
end
light(cc.DirectionLight:create({x = 1, y = 0, z = -0.3}, WHITE), 1)
light(cc.AmbientLight:create({r = 50, g = 50, b = 50}), 1)
light(cc.PointLight:create({x = 0.5, y = 3, z = 2}, WHITE, 7), 2)
light(cc.AmbientLight:create(WHITE), 8)
light(cc.SpotLight:create({x = 0, y = 0, z = -1}, {x = -5, y = -0.6, z = 3}, WHITE, 0.2, 0.3, 10), 16)

local function model(file, position, lightMask)
    local sprite = cc.Sprite3D:create(file)
    sprite:setPosition3D(position)
    sprite:setLightMask(lightMask)
    sprite:setCameraMask(USER1)
    scene:addChild(sprite)
    return sprite
end

local cube = model("res/cube.obj", {x = -2, y = 2.5, z = 0}, 1)
cube:setScale(2)
cube:setRotation3D({x = 0, y = 45, z = 0})
model("res/strip.obj", {x = 4, y = 3, z = 0}, 2)
model("res/strip.obj", {x = -5, y = -0.6, z = 0}, 16)
model("res/orange.obj", {x = -5, y = -2, z = 4}, 8)
model("res/orange.obj", {x = -6, y = -6, z = -14}, 8)

local terrain = cc.Terrain:create({_heightMapSrc = "res/heights.png", _mapHeight = 1, _mapScale = 1,
    _skirtHeightRatio = 0.01})
terrain:setPosition3D({x = 1, y = -2.5, z = 0})
terrain:setRotation3D({x = -90, y = 0, z = 0})
terrain:setLightMask(1)
terrain:setCameraMask(USER1)
scene:addChild(terrain)

local seen = cc.LayerColor:create({r = 128, g = 128, b = 128, a = 255}, 60, 60)
seen:setPosition(420, 20)
scene:addChild(seen)
local hidden = cc.LayerColor:create({r = 128, g = 128, b = 128, a = 255}, 60, 60)
hidden:setPosition(520, 20)
hidden:setCameraMask(USER1)
scene:addChild(hidden)

local panel = cc.LayerColor:create({r = 0, g = 0, b = 0, a = 255}, 100, 160)
panel:setPosition(540, 150)
scene:addChild(panel)
local world = scene:getPhysicsWorld()
world:setGravity({x = 0, y = -300})
world:setDebugDrawMask(cc.PhysicsWorld.DEBUGDRAW_ALL)
local box = cc.Node:create()
box:setPosition(580, 260)
box:setPhysicsBody(cc.PhysicsBody:createBox({width = 40, height = 40}))
scene:addChild(box)
local ground = cc.Node:create()
ground:setPosition(590, 170)
local block = cc.PhysicsBody:createBox({width = 100, height = 60})
block:setDynamic(false)
ground:setPhysicsBody(block)
scene:addChild(ground)

cc.Director:getInstance():runWithScene(scene)
-- The world steps 1/60 s a frame whatever the frame took, so a slow frame on a
-- loaded machine cannot drop the box through the block. Captured once the box
-- has rested on the block for three checks in a row (or after eight seconds).
local scheduler = cc.Director:getInstance():getScheduler()
world:setAutoStep(false)
scheduler:scheduleScriptFunc(function() world:step(1 / 60) end, 0, false)
local waited, resting, entry = 0, 0, nil
entry = scheduler:scheduleScriptFunc(function(dt)
    waited = waited + dt
    local y = box:getPositionY()
    resting = (y > 215 and y < 225) and resting + 1 or 0
    if resting >= 3 or waited > 8 then
        scheduler:unscheduleScriptEntry(entry)
        capture.after(0.2, "scene3d.png")
    end
end, 0.1, false)

release_print("3D drawing scene built")
