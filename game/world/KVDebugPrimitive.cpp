/*
 * Debug actor that draws either a segment (kind 1) or a list of points (kind 0). Each init posts
 * EVENT_NEW_ACTOR, so observers can make its view. update counts the lifetime down and posts
 * EVENT_REMOVE_ACTOR once it runs out. A lifetime of 0 keeps the primitive until someone else
 * removes it.
 */
#include "game/world/KVDebugPrimitive.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"

using kvengine::CCNotificationCenter;

// EVENT_NEW_ACTOR goes out inside initSegment, before autorelease.
KVDebugPrimitive* KVDebugPrimitive::createLine(float lifetime, float x1, float y1, float x2, float y2) {
    auto* primitive = new KVDebugPrimitive();
    primitive->initSegment(x1, y1, x2, y2, lifetime);
    primitive->autorelease();
    return primitive;
}

// A lifetime of 0 is never counted down by update.
KVDebugPrimitive* KVDebugPrimitive::createPermanentLine(float x1, float y1, float x2, float y2) {
    return createLine(0.0f, x1, y1, x2, y2);
}

void KVDebugPrimitive::initSegment(float x1_, float y1_, float x2_, float y2_, float lifetime_) {
    (void)KVActor::init(); // the base init cannot fail
    kind = 1;
    points = nullptr;
    pointCount = 0;
    lifetime = lifetime_;
    x1 = x1_;
    y1 = y1_;
    x2 = x2_;
    y2 = y2_;
    CCNotificationCenter::getInstance()->postNotification(EVENT_NEW_ACTOR, this);
}

void KVDebugPrimitive::initPoints(kvengine::CCMutableArray<kvengine::CCObject*>* points_, int count,
                                  float value, float lifetime_) {
    (void)KVActor::init(); // the base init cannot fail
    kind = 0;
    x1 = y1 = x2 = y2 = 0.0f;
    points = points_;
    pointCount = count;
    pointListValue = value;
    lifetime = lifetime_;
    CCNotificationCenter::getInstance()->postNotification(EVENT_NEW_ACTOR, this);
}

void KVDebugPrimitive::update(float dt) {
    // Zero marks both a permanent primitive and one that has already posted its removal.
    if (lifetime == 0.0f) return;
    if (!std::isfinite(dt)) {
        kvengine::logDebugMessage("KVDebugPrimitive::update: time step %f ignored", static_cast<double>(dt));
        return;
    }
    lifetime -= dt;
    // For example, lifetime 0.05 with dt 0.1 gives -0.05. It is clamped to 0 and removal is posted
    // once; the check at the top stops any second post.
    if (lifetime <= 0.0f) {
        lifetime = 0.0f;
        CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, this);
    }
}
