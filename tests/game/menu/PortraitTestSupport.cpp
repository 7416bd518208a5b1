/*
 * Helpers for the portrait tests. A handler records the entry keys of the icons it is sent and
 * counts removals. Sprite checks look frames up in the shared frame cache, so a sheet loaded with
 * loadSheet must be in place before showsFrame or childrenShowing can find its frames.
 * pointTutorialAt writes a forced tutorial step into the shared player profile.
 */
#include "PortraitTestSupport.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCNode.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVPlayerParameters.h"

using namespace kvengine;

namespace portraittest {

void Handler::onChosen(CCObject* sender) {
    auto* node = static_cast<CCNode*>(sender);
    CCString* key = kvdata::asString(node->getUserObject());
    // An icon whose user object is not a string records an empty key, so `chosen` still gets one
    // entry per call.
    chosen.push_back(key != nullptr ? key->c_str() : "");
}

void Handler::onRemoved(CCObject*) {
    ++removed;
}

bool showsFrame(CCNode* node, const char* frameName) {
    auto* sprite = dynamic_cast<CCSprite*>(node);
    if (sprite == nullptr) return false;
    CCSpriteFrame* frame = CCSpriteFrameCache::getInstance()->findSpriteFrameByName(frameName);
    // A name missing from the cache, such as one from a sheet not yet loaded, gives false.
    return frame != nullptr && sprite->isFrameDisplayed(frame);
}

int childrenShowing(CCNode* node, const char* frameName) {
    int count = 0;
    // A null node, or one with no children, counts zero.
    CCArray* children = node != nullptr ? node->getChildren() : nullptr;
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
        if (showsFrame(static_cast<CCNode*>(children->objectAtIndex(i)), frameName)) ++count;
    return count;
}

void pointTutorialAt(const std::string& item) {
    kvdata::Dict* condition = kvdata::newDict();
    // Builds forcedSteps → step01 → condition, nesting each dictionary in the next, and stores the
    // result on the profile.
    kvdata::setText(condition, item, "buyKelvo");
    kvdata::Dict* step = kvdata::newDict();
    step->setObject(condition, "condition");
    kvdata::Dict* steps = kvdata::newDict();
    steps->setObject(step, "step01");
    KVPlayerParameters::getInstance()->getProfile()->setObject(steps, "forcedSteps");
}

bool loadSheet(const char* sheet) {
    CCResourceIndex* index = CCResourceIndex::getInstance();
    const std::string plist = std::string(sheet) + ".plist";
    const std::string texture = std::string(sheet) + ".pvr.ccz";
    // Both files must be indexed, although only the frame list's path is passed to the cache.
    if (!index->containsFileName(plist) || !index->containsFileName(texture)) {
        logDebugMessage("portrait tests: no sheet %s (%s and %s) in the resource folder", sheet,
                        plist.c_str(), texture.c_str());
        return false;
    }
    CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(index->pathForFileName(plist).c_str());
    return true;
}

} // namespace portraittest
