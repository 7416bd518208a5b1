/*
 * Moves a sprite along a path of points at constant speed, turns it to face its heading and jumps
 * back to the start after the last point. createWithPath must come first, since it sets the path.
 * initWithParams then builds the animated sprite at the path's first point. update advances it
 * each frame, and cleanupBeforeDelete releases the sprite and the path.
 */
#include "game/environment/KVAnimatedEnvSprite.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCRepeat.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCRandom.h"
#include "engine/base/CCValue.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/environment/KVEnvLayer.h"

using namespace kvengine;

namespace {
// Converts the radians of atan2 to the degrees setRotation takes.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kFrameDelay = 0.2f;
constexpr float kFrameDelayRange = 0.05f;
} // namespace

KVAnimatedEnvSprite* KVAnimatedEnvSprite::createWithPath(SVGPointList* path) {
    auto* points = new SVGPointList();
    points->autorelease();
    for (unsigned i = 0; path != nullptr && i < path->count(); ++i) {
        CCValue<CCPoint>* point = path->objectAtIndex(i);
        if (point == nullptr) continue;
        // Only a point equal to the one kept just before it is dropped. For example,
        // (0,0),(0,0),(5,0) keeps two points, and a path that ends where it starts keeps both
        // ends.
        if (points->count() > 0) {
            const CCPoint last = points->objectAtIndex(points->count() - 1)->value;
            if (last.x == point->value.x && last.y == point->value.y) continue;
        }
        points->addObject(point);
    }
    if (points->count() < 2) {
        logDebugMessage("KVAnimatedEnvSprite: a path needs two distinct points, it has %u", points->count());
        return nullptr;
    }
    auto* sprite = new KVAnimatedEnvSprite();
    sprite->m_path = points;
    sprite->autorelease();
    return sprite;
}

bool KVAnimatedEnvSprite::initWithParams(kvdata::Dict* params) {
    const std::string name = kvdata::textAt(params, "sprite_name");
    const std::string first = name + "_01.png";
    if (name.empty() || m_path == nullptr ||
        !CCSpriteFrameCache::getInstance()->hasSpriteFrame(first.c_str())) {
        logDebugMessage("KVAnimatedEnvSprite: no frame '%s' (\"sprite_name\" is required)", first.c_str());
        return false;
    }
    m_speed = kvdata::floatAt(params, "speed");
    if (!(m_speed > 0.0f)) m_speed = kDefaultSpeed;
    const int frameCount = kvdata::intAt(params, "frame_count");
    // The delay of each sprite falls between 0.15 and 0.25 s.
    const float delay = kFrameDelay + CCRandom::randomMinus1To1() * kFrameDelayRange;
    auto* animation = CCAnimation::create();
    animation->setDelay(delay);
    char number[16];
    // Frame numbers have two digits from 1, so frame 3 is named name_03.png, and frame_count is
    // capped at KVEnvLayer::kMaxFrames. With a count of 0 or less no animation runs and the first
    // frame stays shown.
    for (int i = 1; i <= frameCount && i <= KVEnvLayer::kMaxFrames; ++i) {
        std::snprintf(number, sizeof number, "_%.2d.png", i);
        animation->addFrameWithName((name + number).c_str());
    }
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(first.c_str());
    if (animation->getFrames()->count() > 0)
        sprite->runAction(
            CCRepeatForever::createWithAction(CCAnimate::createWithAnimationRestore(animation, false)));
    sprite->setPosition(pointAt(0));
    m_sprite = sprite;
    m_nextPoint = 1;
    return true;
}

unsigned KVAnimatedEnvSprite::pointCount() const {
    return m_path != nullptr ? m_path->count() : 0;
}

CCPoint KVAnimatedEnvSprite::pointAt(unsigned index) const {
    return index < pointCount() ? m_path->objectAtIndex(index)->value : CCPoint(0, 0);
}

void KVAnimatedEnvSprite::update(float dt) {
    // Needs the sprite made by initWithParams, at least two points and a positive time step.
    if (m_sprite == nullptr || pointCount() < 2 || !(dt > 0.0f)) return;
    const float step = m_speed * dt;
    const CCPoint target = pointAt(static_cast<unsigned>(m_nextPoint));
    const CCPoint position = m_sprite->getPosition();
    const float dx = target.x - position.x;
    const float dy = target.y - position.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Example: speed 50 and dt 0.1 give a step of 5, so with the target 20 away the sprite moves 5
    // along the unit direction. Here distance exceeds a positive step, so it is never zero.
    if (step < distance) {
        const float u = dx / distance;
        const float v = dy / distance;
        m_sprite->setPosition(CCPoint(position.x + u * step, position.y + v * step));
        // 0 degrees faces up the screen, 90 to the right.
        m_sprite->setRotation(90.0f - std::atan2(v, u) * kDegreesPerRadian);
        return;
    }
    // On reaching or passing the target the sprite stops exactly on it, and the rest of the step
    // is not carried into the next leg.
    m_sprite->setPosition(target);
    ++m_nextPoint;
    // After the last point the sprite jumps to point 0 without travelling and heads for point 1
    // from there.
    if (m_nextPoint >= static_cast<int>(pointCount())) {
        m_sprite->setPosition(pointAt(0));
        m_nextPoint = 1;
    }
}

// Releases the retained sprite and path before the base cleanup.
void KVAnimatedEnvSprite::cleanupBeforeDelete() {
    m_sprite.reset();
    m_path.reset();
    KVObject::cleanupBeforeDelete();
}
