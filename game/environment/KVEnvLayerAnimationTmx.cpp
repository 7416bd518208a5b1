/*
 * Builds a layer of looping frame animations placed by the objects of a TMX map. The map named by
 * the layer's name is read only for its size and its object groups and is never added to the
 * scene. Each object's "name" is a frame prefix in the sheet; it gets a sprite running its
 * numbered frames, centred on the object's rectangle, in one batch of the sheet's texture. Objects
 * whose first frame is missing are skipped with a log line.
 */
#include "game/environment/KVEnvLayerAnimationTmx.h"

#include "engine/base/CCRandom.h"
#include "engine/director/CCDirector.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "engine/tilemaps/CCTMXTiledMap.h"

using namespace kvengine;

namespace {
// A missing key reads as empty text, false, 0 or 0.0, which is what the defaults below test for.
std::string objectText(CCTMXObject* object, const char* key) {
    CCString* value = object->objectForKey(key);
    return value != nullptr ? value->text : std::string();
}
bool objectHas(CCTMXObject* object, const char* key) {
    return object->objectForKey(key) != nullptr;
}
int objectInt(CCTMXObject* object, const char* key) {
    CCString* value = object->objectForKey(key);
    return value != nullptr ? value->toInt() : 0;
}
float objectFloat(CCTMXObject* object, const char* key) {
    CCString* value = object->objectForKey(key);
    return value != nullptr ? value->toFloat() : 0.0f;
}
} // namespace

bool KVEnvLayerAnimationTmx::initWithDictionary(kvdata::Dict* dictionary) {
    if (!KVEnvLayer::initWithDictionary(dictionary)) return false;
    m_kind = kAnimationTmx;
    const std::string sheet = kvdata::textAt(dictionary, "spritesheet_name");
    useLayerPixelFormat();
    CCTMXTiledMap* map =
        m_name != nullptr ? CCTMXTiledMap::createWithFile(resourcePath(m_name->c_str()).c_str()) : nullptr;
    // The sheet is only loaded once the map has been read, so a missing map never loads sheet
    // frames.
    const bool loaded = map != nullptr && !sheet.empty() && loadSheetFrames(sheet);
    CCTexture2D* texture =
        loaded ? CCTextureCache::getInstance()->addImage(resourcePath(sheet + ".pvr.ccz").c_str()) : nullptr;
    CCSpriteBatchNode* batch = texture != nullptr ? CCSpriteBatchNode::createWithTexture(texture) : nullptr;
    applySetupTexturePixelFormat();
    if (batch == nullptr) {
        // The message tells an unreadable map from a sheet that failed to load.
        logProblem(map == nullptr ? "the tile map cannot be read"
                                  : "the sheet \"" + sheet + "\" cannot be loaded");
        return false;
    }
    placeAtOrigin(batch);
    // The batch takes the map's size because the map itself is not shown.
    batch->setContentSize(levelSizeInPoints(map));
    setNode(batch);

    CCMutableArray<CCTMXObjectGroup*>* groups = map->getObjectGroups();
    for (unsigned g = 0; groups != nullptr && g < groups->count(); ++g) {
        CCMutableArray<CCTMXObject*>* objects = groups->objectAtIndex(g)->getObjects();
        for (unsigned o = 0; objects != nullptr && o < objects->count(); ++o) {
            CCTMXObject* object = objects->objectAtIndex(o);
            int frameCount = objectInt(object, "frame_count");
            // An absent or zero count takes kDefaultFrameCount.
            if (frameCount == 0) frameCount = kDefaultFrameCount;
            float delay = objectFloat(object, "anim_delay");
            if (delay == 0.0f) delay = 0.2f;
            const float range =
                objectHas(object, "anim_delay_range") ? objectFloat(object, "anim_delay_range") : 0.05f;
            // Spreads delays so neighbouring animations drift out of step: delay 0.2 with range
            // 0.05 and a random factor of 0.6 gives 0.23 seconds. An explicit range of 0 keeps the
            // delay exact.
            if (range != 0.0f) delay += CCRandom::randomMinus1To1() * range;
            const std::string prefix = objectText(object, "name") + "_";
            // Tested first because the sprite below is made from this frame.
            if (!CCSpriteFrameCache::getInstance()->hasSpriteFrame((prefix + "01.png").c_str())) {
                logProblem("object '" + objectText(object, "name") + "' has no frame " + prefix + "01.png");
                continue;
            }
            // A count above kMaxFrames or below 1 yields null here; runForever then skips it and
            // the sprite stays on its first frame.
            CCAnimation* animation = numberedFrames(prefix, 1, frameCount, delay);
            CCSprite* sprite = CCSprite::createWithSpriteFrameName((prefix + "01.png").c_str());
            runForever(sprite, animation);
            // Centres the sprite on the object's rectangle: x 100 and width 50 give 125; the float
            // division keeps the half of an odd width.
            sprite->setPosition(CCPoint(objectInt(object, "x") + objectInt(object, "width") / 2.0f,
                                        objectInt(object, "y") + objectInt(object, "height") / 2.0f));
            batch->addChild(sprite);
        }
    }
    return true;
}
