-- Cell 7: a particle system read from a particle file with an embedded texture:
-- still green squares 60 points wide, turned an eighth (a diamond), stacked at
-- the cell's centre. Cell 8: a magenta streak of a long fade drawn with a
-- texture file, dragged right along the cell's lower part, then up its right
-- side. Both are run through their first steps here, and the particles live
-- long, so that what the capture shows does not hang on how fast the frames come.
return function(scene, cell)
    local x, y, width, height = cell(7)
    local system = cc.ParticleSystemQuad:create("res/particles/diamond.plist")
    system:setPosition(x + width / 2, y + height / 2)
    scene:addChild(system)
    system:update(0.5)

    x, y = cell(8)
    local streak = cc.MotionStreak:create(1000, 2, 20, {r = 255, g = 0, b = 255}, "res/particles/white.png")
    scene:addChild(streak)
    for _, place in ipairs({{10, 25}, {50, 25}, {90, 25}, {90, 60}, {90, 95}}) do
        streak:setPosition(x + place[1], y + place[2])
        streak:update(0.05)
    end
end
