-- Cell 2: bitmap-font labels of res/glyphs/blocks.fnt, whose glyphs are solid
-- blocks of 20 x 30 points ('a' red, 'b' green, 24 points apart; 'a' then 'b'
-- kerned 4 points further). A label drawn with cc.Label "ab" along the cell's
-- top, its bottom-left corner at (10, 60) in the cell; a ccui.TextBMFont "ba"
-- below it at (10, 15).
return function(scene, cell)
    local x, y = cell(2)
    local label = cc.Label:createWithBMFont("res/glyphs/blocks.fnt", "ab")
    label:setAnchorPoint({x = 0, y = 0})
    label:setPosition(x + 10, y + 60)
    scene:addChild(label)

    local text = ccui.TextBMFont:create("ba", "res/glyphs/blocks.fnt")
    text:setAnchorPoint({x = 0, y = 0})
    text:setPosition(x + 10, y + 15)
    scene:addChild(text)
end
