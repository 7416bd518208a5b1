/*
 * Builds the sensor outline that makes actors fall off the field or into a hole. initWithRect
 * creates a static outline body, and initWithBody adopts an existing body and turns every fixture
 * into a group-1 sensor. Both paths copy the body's position into the actor, but only the adopted
 * path posts EVENT_NEW_ACTOR. On contact, each other actor falls once, with an event chosen by its
 * kind.
 */
#include "game/objects/KVMapBorder.h"

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "game/app/KVGlobalNames.h"
#include "game/objects/KVObjectBodies.h"

// The body is destroyed before the base clean-up, and the pointer is cleared so getBody no longer
// returns it.
void KVMapBorder::cleanupBeforeDelete() {
    kvobjects::destroyBody(m_body, this);
    m_body = nullptr;
    KVActor::cleanupBeforeDelete();
}

bool KVMapBorder::initWithRect(float x, float y, float width, float height) {
    if (!KVActor::init()) return false;
    kvobjects::EdgeFixture edge;
    edge.sensor = true;
    edge.maskBits = 0x0000;
    edge.groupIndex = 1;
    m_body = kvobjects::createStaticOutline(this, x, y, width, height, edge, "KVMapBorder");
    if (m_body == nullptr) return false;
    positionX = x;
    positionY = y;
    return true;
}

bool KVMapBorder::initWithBody(b2Body* body) {
    if (!KVActor::init()) return false;
    if (body == nullptr) {
        kvengine::logDebugMessage("KVMapBorder::initWithBody: no body");
        return false;
    }
    m_body = body;
    // The pointer is converted to KVActor* before being stored, so code that reads it back as a
    // KVActor* gets the right address.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<KVActor*>(this));
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        fixture->SetSensor(true);
        b2Filter filter = fixture->GetFilterData();
        filter.groupIndex = 1;
        fixture->SetFilterData(filter); // also flags its contacts for filtering again
    }
    positionX = body->GetPosition().x;
    positionY = body->GetPosition().y;
    kvobjects::post(EVENT_NEW_ACTOR, this);
    return true;
}

bool KVMapBorder::beginContact(KVContactInfo* contact) {
    if (contact == nullptr || contact->other == nullptr) return false;
    KVActor* other = contact->other;
    // One fall each: two edges at a corner, or two pieces of a hole, may meet it in one step.
    if (!other->takeTheFall()) return true;
    if (other->isKindOf("KVPawn"))
        kvobjects::post(EVENT_PAWN_FALL, other);
    else if (other->isKindOf("KVCoconut"))
        kvobjects::post(EVENT_COCONUT_FALL, other);
    else
        kvobjects::post(EVENT_REMOVE_ACTOR, other);
    return true;
}
