/*
 * Builds a drawable tiled map node from a parsed CCTMXMapInfo. It copies the map's size, tile
 * size, orientation, object groups and properties. For each visible layer, it picks a tileset with
 * findTilesetForLayer, builds a CCTMXLayer and adds it as a child, registered by name for
 * layerNamed. The content size grows to the largest width and height among the added layers.
 */
#include "engine/tilemaps/CCTMXTiledMap.h"

#include <algorithm>

#include "engine/tilemaps/CCTMXLayer.h"

namespace kvengine {

// On failure the half-built map is released and null returned; on success it is autoreleased.
CCTMXTiledMap* CCTMXTiledMap::createWithFile(const char* tmxFile) {
    auto* map = new CCTMXTiledMap();
    if (!map->initWithFile(tmxFile)) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool CCTMXTiledMap::initWithFile(const char* tmxFile) {
    setContentSize(CCSize());
    CCTMXMapInfo* info = CCTMXMapInfo::createWithFile(tmxFile);
    if (info == nullptr) return false;
    return initWithMapInfo(info);
}

// Returns true even when the info has no layers, leaving an empty map of zero content size.
bool CCTMXTiledMap::initWithMapInfo(CCTMXMapInfo* info) {
    if (info == nullptr) return false;
    setContentSize(CCSize());
    m_mapSize = info->mapSize;
    m_tileSize = info->tileSize;
    m_orientation = info->orientation;
    setObjectGroups(info->getObjectGroups());
    setProperties(info->getProperties());
    m_tileProperties = info->getTileProperties();

    CCMutableArray<CCTMXLayerInfo*>* layers = info->getLayers();
    if (layers == nullptr || layers->count() == 0) return true;
    if (m_layersByName == nullptr) m_layersByName.adopt(new CCMutableDictionary<std::string, CCTMXLayer*>());
    // Counts only layers actually added, so z order and tag follow file order without gaps left by
    // hidden or skipped layers.
    int index = 0;
    for (CCTMXLayerInfo* layerInfo : *layers) {
        if (layerInfo == nullptr || !layerInfo->visible) continue;
        CCTMXLayer* layer = buildLayer(layerInfo, info);
        if (layer == nullptr) continue;
        addChildAtZWithTag(layer, index, index);
        m_layersByName->setObject(layer, layer->getLayerName());
        // Example: layers of 640x320 and 512x480 pixels give a content size of 640x480.
        CCSize own = getContentSize(), its = layer->getContentSize();
        setContentSize(CCSize(std::max(own.width, its.width), std::max(own.height, its.height)));
        ++index;
    }
    return true;
}

// Null from tileset lookup or creation leaves the layer out of the map.
CCTMXLayer* CCTMXTiledMap::buildLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* info) {
    CCTMXTilesetInfo* tileset = findTilesetForLayer(layerInfo, info);
    if (tileset == nullptr) return nullptr;
    CCTMXLayer* layer = CCTMXLayer::createWithTilesetLayerMapInfo(tileset, layerInfo, info);
    if (layer == nullptr) return nullptr;
    layer->setupTiles();
    return layer;
}

CCTMXTilesetInfo* CCTMXTiledMap::findTilesetForLayer(CCTMXLayerInfo* layer, CCTMXMapInfo* map) const {
    // A layer without cells (its data was missing or malformed) has nothing to draw.
    if (layer == nullptr || map == nullptr || layer->gids == nullptr) return nullptr;
    CCMutableArray<CCTMXTilesetInfo*>* tilesets = map->getTilesets();
    if (tilesets == nullptr || tilesets->count() == 0) return nullptr;
    const CCSize size = layer->layerSize;
    const std::size_t cells = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    // Tilesets are scanned from last to first, and the first one found with any nonzero GID at or
    // past its firstGID wins. Example: with firstGID 1 and 65, a layer using GIDs up to 64 gets
    // the first, while one holding GID 70 anywhere gets the second. A layer of only zeros gets
    // none and is skipped.
    for (unsigned t = tilesets->count(); t-- > 0;) {
        CCTMXTilesetInfo* tileset = tilesets->objectAtIndex(t);
        if (tileset == nullptr) continue;
        for (float y = 0; y < size.height; ++y) {
            for (float x = 0; x < size.width; ++x) {
                const auto index = static_cast<std::size_t>(x + y * size.width);
                if (index >= cells) continue;
                const std::uint32_t gid = layer->gids[index];
                if (gid != 0 && gid >= tileset->firstGID) return tileset;
            }
        }
    }
    return nullptr;
}

void CCTMXTiledMap::setObjectGroups(CCMutableArray<CCTMXObjectGroup*>* groups) {
    m_objectGroups = groups;
}

void CCTMXTiledMap::setProperties(CCTMXProperties* properties) {
    m_properties = properties;
}

CCTMXObjectGroup* CCTMXTiledMap::findObjectGroupByName(const char* name) const {
    if (name == nullptr || m_objectGroups == nullptr) return nullptr;
    for (CCTMXObjectGroup* group : *m_objectGroups)
        if (group->name == name) return group;
    return nullptr;
}

// Null when no built layer has that name.
CCTMXLayer* CCTMXTiledMap::layerNamed(const char* name) const {
    if (name == nullptr || m_layersByName == nullptr) return nullptr;
    return m_layersByName->objectForKey(name);
}

} // namespace kvengine
