-- Cells 0 and 1: an orthogonal and an isometric tile map from res/tilemap/,
-- each with a tile drawn plain and the same tile flipped horizontally (red on
-- its left and blue on its right, turned over), and a yellow tile taken out of
-- the layer as a sprite (getTileAt) and moved. The rest of each map is green.
return function(scene, cell)
    -- Orthogonal: 5 x 4 tiles of 16 x 16 from (x + 10, y + 25); the plain tile
    -- at column 1 row 1, the flipped one at column 3 row 1, the yellow one at
    -- column 2 row 3, moved 20 points down, out of the map.
    local x, y = cell(0)
    local ortho = cc.TMXTiledMap:create("res/tilemap/ortho.tmx")
    ortho:setPosition(x + 10, y + 25)
    scene:addChild(ortho)
    local yellow = ortho:getLayer("ground"):getTileAt({x = 2, y = 3})
    local tileX, tileY = yellow:getPosition()
    yellow:setPosition(tileX, tileY - 20)

    -- Isometric: 3 x 3 diamonds of 32 x 16 from (x + 2, y + 15); the plain tile
    -- at column 0 row 1, the flipped one at column 1 row 0, the yellow one at
    -- the bottom (column 2 row 2), moved 70 points up, above the map.
    x, y = cell(1)
    local iso = cc.TMXTiledMap:create("res/tilemap/iso.tmx")
    iso:setPosition(x + 2, y + 15)
    scene:addChild(iso)
    yellow = iso:getLayer("ground"):getTileAt({x = 2, y = 2})
    tileX, tileY = yellow:getPosition()
    yellow:setPosition(tileX, tileY + 70)
end
