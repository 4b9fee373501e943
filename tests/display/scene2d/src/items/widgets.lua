-- Text input and widget images (cells 3, 4, 5 and 12), from the small images of
-- res/widgets: nine.png (3 x 3 texel slices, blue round a white centre),
-- field.png (light grey round dark grey), box*.png and cross*.png (grey and
-- magenta backgrounds, green and orange crosses on clear), bar.png (blue),
-- progress.png (yellow) and ball.png (red).
local images = "res/widgets/"

local function at(node, x, y)
    node:setAnchorPoint({x = 0, y = 0})
    node:setPosition({x = x, y = y})
    return node
end

return function(scene, cell)
    -- 3: an edit box with typed text, nine-sliced over 90 x 40, focused.
    local x, y = cell(3)
    local box = ccui.EditBox:create({width = 90, height = 40}, images .. "field.png")
    box:setFontSize(20)
    box:setFontColor({r = 0, g = 255, b = 0})
    box:setPlaceHolder("name")
    scene:addChild(at(box, x + 5, y + 35))
    box:openKeyboard()
    box:setText("abc")

    -- 4: two check boxes, 40 x 40, both selected: one as it is, one disabled.
    x, y = cell(4)
    local states = {{"normal", true}, {"disabled", false}}
    for i, state in ipairs(states) do
        local check = ccui.CheckBox:create(images .. "box.png", "", images .. "cross.png",
                                           images .. "box_disabled.png", images .. "cross_disabled.png")
        check:ignoreContentAdaptWithSize(false)
        check:setContentSize({width = 40, height = 40})
        check:setSelected(true)
        check:setEnabled(state[2])
        scene:addChild(at(check, x + 5 + (i - 1) * 50, y + 35))
    end

    -- 5: a slider 90 x 12 at 50 %: progress on the left half, bar on the right,
    -- the 8 x 8 ball at the middle.
    x, y = cell(5)
    local slider = ccui.Slider:create(images .. "bar.png", images .. "ball.png")
    slider:loadProgressBarTexture(images .. "progress.png")
    slider:setScale9Enabled(true)
    slider:ignoreContentAdaptWithSize(false)
    slider:setContentSize({width = 90, height = 12})
    slider:setPercent(50)
    scene:addChild(at(slider, x + 5, y + 49))

    -- 12: a nine-slice sprite 90 x 90: blue edges 3 points wide round a white
    -- centre stretched 28 times.
    x, y = cell(12)
    local nine = ccui.Scale9Sprite:create(images .. "nine.png")
    nine:setCapInsets({x = 3, y = 3, width = 3, height = 3})
    nine:setContentSize({width = 90, height = 90})
    scene:addChild(at(nine, x + 5, y + 10))
end
