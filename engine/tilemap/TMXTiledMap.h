#pragma once
// A tile map: its orientation, its size in tiles, its tile size, its
// properties, the properties of its tiles by gid, and its layers (TMXLayer
// children, found by name).
//
// Made empty, or from a TMX file through TMXMapReader: the map's orientation
// (with its stagger layout), sizes and properties, the tile properties of its
// tilesets, and one layer child per tile layer, in the file's order, with its
// ids, properties, visibility, opacity and offset, drawing from every tileset
// of the map (their images found beside the map file, else as written through
// the search paths), and its object groups. The map's content size is the box
// of its cells (TMXGrid.h); it draws nothing of its own, its layers do. Main
// thread only, like every node.
#include <string>

#include "engine/base/Value.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXInfo.h"

namespace engine {

class TMXLayer;

class TMXTiledMap : public Node {
public:
    // A new map without layers, autoreleased.
    static TMXTiledMap* create(const Size& mapSize, const Size& tileSize);
    // The map of a TMX file (found through FileUtils); nullptr, with the reason
    // logged, when it cannot be read.
    static TMXTiledMap* create(const std::string& tmxFile);
    // The same from the file's text; tileset images are found through the search paths.
    static TMXTiledMap* createWithXML(const std::string& xml);

    // Orthogonal for a map made empty.
    TMXOrientation getMapOrientation() const { return _orientation; }
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }

    // The first layer child with that name; nullptr when none.
    TMXLayer* getLayer(const std::string& layerName) const;

    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    // The property's value; a null value when there is none.
    Value getProperty(const std::string& name) const;

    // The properties of the tile with that gid (a map value); a null value when
    // the tile has none.
    Value getPropertiesForGID(int gid) const;
    void setTileProperties(const ValueMapIntKey& properties) { _tileProperties = properties; }

    // The map's object groups, in the file's order (retained).
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups);
    // The first group with that name; nullptr when none.
    TMXObjectGroup* getObjectGroup(const std::string& groupName) const;

protected:
    TMXTiledMap() = default;
    bool initWithFile(const std::string& tmxFile);
    // name: what the log calls the map; folder: where its tileset images are
    // looked for first ("" or ending in "/").
    bool initWithXML(const std::string& xml, const std::string& name, const std::string& folder = "");
    // A new layer child for the reader (autoreleased; nullptr when too large).
    virtual TMXLayer* makeLayer(const std::string& name, const Size& layerSize, const Size& mapTileSize);

private:
    TMXOrientation _orientation = TMXOrientationOrtho;
    Size _mapSize;
    Size _tileSize;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
    Vector<TMXObjectGroup*> _objectGroups;
};

}  // namespace engine
