/*
 * Wraps the gameplay layer, passed in the dictionary as "node", as a fixed environment layer that
 * sits at the origin with its anchor at the bottom-left. The manager then sets its size to the
 * level's size and asks it to continue its tile maps over the rectangle the window can show.
 */
#include "game/environment/KVEnvLayerMain.h"

#include "engine/base/CCArray.h"
#include "engine/nodes/CCNode.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/environment/KVTileContinuation.h"

using namespace kvengine;

bool KVEnvLayerMain::initWithDictionary(kvdata::Dict* dictionary) {
    if (!KVEnvLayer::initWithDictionary(dictionary)) return false;
    m_kind = kMain;
    m_fixed = true;
    // A null dictionary is handled like one without "node": both end in the logged failure and
    // false.
    CCObject* node = dictionary != nullptr ? dictionary->objectForKey("node") : nullptr;
    if (node == nullptr || !node->isKindOf("CCNode")) {
        logProblem("no gameplay layer to stand for");
        return false;
    }
    setNode(static_cast<CCNode*>(node));
    m_node->setAnchorPoint(CCPoint(0, 0));
    m_node->setPosition(CCPoint(0, 0));
    return true;
}

void KVEnvLayerMain::resizeToNode(CCNode* levelNode) {
    if (m_node != nullptr) m_node->setContentSize(levelSizeInPoints(levelNode));
}

void KVEnvLayerMain::continueBeyond(const CCRect& shown) {
    CCArray* children = m_node != nullptr ? m_node->getChildren() : nullptr;
    // Every CCTMXTiledMap child is continued, not only the first; any other child is passed over.
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        auto* map = dynamic_cast<CCTMXTiledMap*>(children->objectAtIndex(i));
        if (map == nullptr) continue;
        // The map lies unscaled in the gameplay layer; its own space is the layer's, moved.
        const CCPoint at = map->getPosition();
        KVTileContinuation::continueMapOver(
            map, CCRect(shown.origin.x - at.x, shown.origin.y - at.y, shown.size.width, shown.size.height));
    }
}
