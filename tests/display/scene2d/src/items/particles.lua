-- Cell 7: a particle system read from a particle file with an embedded texture:
-- still green squares 60 points wide, turned an eighth (a diamond), stacked at
-- the cell's centre. Cell 8: a magenta streak of a long fade drawn with a
-- texture file, dragged right along the cell's lower part, then up its right side.
return function(scene, cell)
    local x, y, width, height = cell(7)
    local system = cc.ParticleSystemQuad:create("res/particles/diamond.plist")
    system:setPosition(x + width / 2, y + height / 2)
    scene:addChild(system)

    x, y = cell(8)
    local streak = cc.MotionStreak:create(100, 2, 20, {r = 255, g = 0, b = 255}, "res/particles/white.png")
    streak:setPosition(x + 10, y + 25)
    streak:runAction(cc.Sequence:create(cc.MoveTo:create(0.3, {x = x + 90, y = y + 25}),
                                        cc.MoveTo:create(0.3, {x = x + 90, y = y + 95})))
    scene:addChild(streak)
end
