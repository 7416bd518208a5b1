/*
 * Loads the TMX tile map named by "name" as the layer's node at its origin; the tile map code
 * continues it past its edges.
 */
#include "game/environment/KVEnvLayerTmx.h"

#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/environment/KVTileContinuation.h"

using namespace kvengine;

bool KVEnvLayerTmx::initWithDictionary(kvdata::Dict* dictionary) {
    if (!KVEnvLayer::initWithDictionary(dictionary)) return false;
    m_kind = kTmx;
    useLayerPixelFormat();
    CCTMXTiledMap* map =
        m_name != nullptr ? CCTMXTiledMap::createWithFile(resourcePath(m_name->c_str()).c_str()) : nullptr;
    // This runs before the null check, so it also runs when the map fails to load.
    applySetupTexturePixelFormat();
    if (map == nullptr) {
        logProblem("the tile map cannot be read");
        return false;
    }
    placeAtOrigin(map);
    setNode(map);
    return true;
}

void KVEnvLayerTmx::continueBeyond(const CCRect& shown) {
    KVTileContinuation::continueMapOver(dynamic_cast<CCTMXTiledMap*>(m_node.get()), shown);
}
