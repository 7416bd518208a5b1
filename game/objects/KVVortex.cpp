/*
 * Tracks the pawns and coconuts whose probes are inside a static circular sensor and moves them
 * every update. The shared free functions keep the list: a beginning contact adds an actor once,
 * an ending contact removes it, and EVENT_REMOVE_ACTOR drops a removed actor. initWithDictionary
 * needs "PullPower", creates the list and the sensor, and announces the vortex. update walks a
 * copy of the list, pulling bodies that are far out toward the centre and slowing the ones near
 * it.
 */
#include "game/objects/KVVortex.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/world/KVPhysWorld.h"

using kvengine::CCMutableArray;
using kvengine::CCNotificationCenter;

bool kvIsPushedByHazards(KVActor* actor) {
    return actor != nullptr && (actor->isKindOf("KVPawn") || actor->isKindOf("KVCoconut"));
}

bool kvHazardContactBegins(CCMutableArray<KVActor*>* actors, KVContactInfo* contact) {
    KVActor* other = contact != nullptr ? contact->other : nullptr;
    if (!kvIsPushedByHazards(other) || actors == nullptr) return false;
    // The containment check keeps an actor listed once, so it is pulled at most once per update
    // even when its contact begins again.
    if (!actors->containsObject(other)) actors->addObject(other);
    return true;
}

bool kvHazardContactEnds(CCMutableArray<KVActor*>* actors, KVContactInfo* contact) {
    KVActor* other = contact != nullptr ? contact->other : nullptr;
    if (!kvIsPushedByHazards(other) || actors == nullptr) return false;
    actors->removeObject(other);
    return true;
}

void kvHazardForgetsActor(CCMutableArray<KVActor*>* actors, kvengine::CCObject* removed) {
    // Any notification object can be passed in; only a KVActor can leave the list.
    auto* actor = dynamic_cast<KVActor*>(removed);
    if (actor != nullptr && actors != nullptr) actors->removeObject(actor);
}

void KVVortex::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    kvobjects::destroyBody(m_body, this);
    m_body = nullptr;
    m_actors.reset();
    KVActor::cleanupBeforeDelete();
}

bool KVVortex::initWithDictionary(kvobjects::Dict* properties) {
    if (!KVActor::init()) return false;
    KVPhysWorld* physics = KVPhysWorld::existingInstance();
    // Only the key's presence is required here; a value that is not text, or text atof cannot
    // parse, leaves the pull at 0, and such a vortex still slows bodies near its centre.
    const bool hasPull = properties != nullptr && properties->objectForKey("PullPower") != nullptr;
    if (properties == nullptr || physics == nullptr || physics->getWorld() == nullptr || !hasPull) {
        kvengine::logDebugMessage("KVVortex: %s", properties == nullptr ? "no object dictionary"
                                                  : !hasPull            ? "no \"PullPower\": no vortex made"
                                                                        : "no physics world");
        return false;
    }
    m_radius =
        static_cast<float>(kvobjects::intProperty(properties, "width")) * 0.5f / kvobjects::kPixelsPerMetre;
    auto* pull = dynamic_cast<kvengine::CCString*>(properties->objectForKey("PullPower"));
    m_pullPower = pull != nullptr ? static_cast<float>(std::atof(pull->text.c_str())) : 0.0f;
    kvobjects::placeAtTileCentre(properties, this);
    // The list is created only once, so an existing list is kept.
    if (m_actors == nullptr) m_actors.adopt(new CCMutableArray<KVActor*>());

    kvobjects::CircleFixture sensor;
    sensor.radius = m_radius;
    sensor.sensor = true;
    // Same filter as a trigger: category 2 and an empty mask, so only fixtures in the positive
    // group 1 reach the sensor.
    sensor.categoryBits = 0x0002;
    sensor.maskBits = 0x0000;
    sensor.groupIndex = 1;
    m_body = kvobjects::createCircleBody(this, false, positionX, positionY, {sensor}, "KVVortex");
    // From anyone: an actor inside may be removed.
    CCNotificationCenter::getInstance()->addObserver(this, notification_selector(KVVortex::onRemoveActor),
                                                     EVENT_REMOVE_ACTOR, nullptr);
    // Posted after the body and the removal observer exist.
    kvobjects::post(EVENT_NEW_ACTOR, this);
    return true;
}

void KVVortex::update(float dt) {
    (void)dt;
    if (m_actors == nullptr || m_actors->count() == 0) return;
    // Iterating a copy keeps the loop unaffected if the list changes while it runs.
    CCMutableArray<KVActor*>* inside = CCMutableArray<KVActor*>::createWithArray(m_actors);
    for (KVActor* actor : *inside) {
        b2Body* body = actor->getBody();
        if (body == nullptr) continue;
        // d points from the body to the centre.
        const b2Vec2 d = b2Vec2(positionX, positionY) - body->GetPosition();
        const float dist = d.Length();
        if (dist >= kSlowZone) {
            // Dividing by the distance makes the impulse's length equal to PullPower at any range:
            // with a pull of 2 and a body 4 m out, d is scaled by 0.5 to a length of 2; dist is at
            // least 1.25 here, so it is never zero.
            body->ApplyLinearImpulse((m_pullPower / dist) * d, body->GetPosition(), true);
        } else if (body->GetType() != b2_staticBody) {
            // Velocity is scaled by 0.95 on each update whatever dt is: 10 m/s becomes 9.5, then
            // 9.025; static bodies are left alone.
            const b2Vec2 slowed = kSlowFactor * body->GetLinearVelocity();
            body->SetLinearVelocity(slowed);
            // A body is woken only while it still moves, so one that has come to rest can sleep.
            if (slowed.LengthSquared() > 0.0f) body->SetAwake(true);
        }
    }
}

bool KVVortex::beginContact(KVContactInfo* contact) {
    return kvHazardContactBegins(m_actors, contact);
}

bool KVVortex::endContact(KVContactInfo* contact) {
    return kvHazardContactEnds(m_actors, contact);
}

void KVVortex::onRemoveActor(kvengine::CCNotification* notification) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    // Its own removal goes to the base handler; the list is pruned in every case.
    if (object == this) KVActor::onRemoveActor(notification);
    kvHazardForgetsActor(m_actors, object);
}
