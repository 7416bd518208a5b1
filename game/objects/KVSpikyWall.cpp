/*
 * Spiky walls are built either as a static outline from a tile-map rectangle given in pixels, or
 * by adopting a body made elsewhere. On each new contact, the touching actor is hurt in proportion
 * to its body's speed through kvspikes::hurt, with the wall's action type. A contact is skipped
 * when the pawn already touches the wall through another contact.
 */
#include "game/objects/KVSpikyWall.h"

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "game/app/KVGlobalNames.h"
#include "game/objects/KVObjectBodies.h"
#include "game/objects/KVSpikeDamage.h"

using kvobjects::kPixelsPerMetre;

void KVSpikyWall::cleanupBeforeDelete() {
    kvobjects::destroyBody(m_body, this);
    m_body = nullptr;
    KVActor::cleanupBeforeDelete();
}

bool KVSpikyWall::initWithDictionary(kvobjects::Dict* properties) {
    if (!KVActor::init()) return false;
    if (properties == nullptr) {
        kvengine::logDebugMessage("KVSpikyWall: no object dictionary");
        return false;
    }
    // Pixel properties are divided by kPixelsPerMetre before the body is built. The actor's
    // position is the property x and y, not the rectangle's centre.
    const float x = static_cast<float>(kvobjects::intProperty(properties, "x")) / kPixelsPerMetre;
    const float y = static_cast<float>(kvobjects::intProperty(properties, "y")) / kPixelsPerMetre;
    const float width = static_cast<float>(kvobjects::intProperty(properties, "width")) / kPixelsPerMetre;
    const float height = static_cast<float>(kvobjects::intProperty(properties, "height")) / kPixelsPerMetre;
    kvobjects::EdgeFixture edge;
    m_body = kvobjects::createStaticOutline(this, x, y, width, height, edge, "KVSpikyWall");
    if (m_body == nullptr) return false;
    positionX = x;
    positionY = y;
    kvobjects::post(EVENT_NEW_ACTOR, this);
    return true;
}

bool KVSpikyWall::initWithBody(b2Body* body) {
    if (!KVActor::init()) return false;
    if (body == nullptr) {
        kvengine::logDebugMessage("KVSpikyWall::initWithBody: no body");
        return false;
    }
    m_body = body;
    // This actor is stored in the body's user data, cast to KVActor first so the stored address is
    // the KVActor part.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<KVActor*>(this));
    positionX = body->GetPosition().x;
    positionY = body->GetPosition().y;
    kvobjects::post(EVENT_NEW_ACTOR, this);
    return true;
}

bool KVSpikyWall::isAlreadyTouching(b2Body* pawnBody, const b2Contact* starting) const {
    // The scan walks the pawn body's contact list for edges to this wall, other than the one now
    // starting, that are touching.
    for (b2ContactEdge* edge = pawnBody->GetContactList(); edge != nullptr; edge = edge->next) {
        const b2Contact* other = edge->contact;
        if (edge->other == m_body && other != starting && other->IsTouching()) return true;
    }
    return false;
}

bool KVSpikyWall::beginContact(KVContactInfo* contact) {
    if (contact == nullptr || contact->other == nullptr) return false;
    b2Body* pawnBody = contact->other->getBody();
    // The wall is several edges: a corner hit, or a slide from one side onto the next, touches a
    // second edge while the pawn still touches the first. That is the same strike, not a new one.
    if (pawnBody != nullptr && m_body != nullptr && isAlreadyTouching(pawnBody, contact->contact))
        return false;
    // An actor without a body has speed 0, which factor turns into no damage.
    const float speed = pawnBody != nullptr ? pawnBody->GetLinearVelocity().Length() : 0.0f;
    return kvspikes::hurt(contact->other, speed, kvspikes::kSpikyWallAction);
}
