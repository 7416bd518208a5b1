/*
 * Builds and runs the coconut-crab boss pawn: it sets up its controller, reads its AI stats,
 * creates a static anchor body plus a disabled dynamic slab, and spawns two eye parts above its
 * centre. It listens to EVENT_REMOVE_ACTOR from anyone and counts which of its parts went. The
 * first lost eye posts a one-eye event. The second starts a countdown that update() finishes by
 * spawning the mouth. The mouth's removal marks the boss dead. initAt must run first, since it
 * creates the bodies and registers the observer that the later steps rely on.
 */
#include "game/pawns/KVCoconutCrab.h"

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/pawns/KVCoconutCrabController.h"
#include "game/pawns/KVCoconutCrabEye.h"
#include "game/world/KVPhysWorld.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;

// Where the parts sit on the head, metres from the boss centre.
namespace {
constexpr float kLeftEyeX = -0.90625f;
constexpr float kRightEyeX = 0.34375f;
constexpr float kEyeY = 6.53125f;
constexpr float kMouthX = -0.28125f;
constexpr float kMouthY = 5.75f;
constexpr float kSlabDensity = 1000.0f;
constexpr float kSlabSkin = 0.01f;

void coconutCrabPost(kvengine::CCString* name) {
    CCNotificationCenter::getInstance()->postNotification(name, nullptr);
}
} // namespace

bool KVCoconutCrab::initAt(float x, float y, KVGameModel* model, kvengine::CCString* typeName) {
    if (!KVPawn::initAt(x, y, model, typeName)) return false;
    m_gameModel = model;
    setAIDriven(true);
    setEnemy(true);
    setOwnerPlayer(nullptr);
    auto* controller = new KVCoconutCrabController();
    // If the controller cannot bind to this pawn, its creation reference is released here and init
    // stops before any controller is set.
    if (!controller->initWithPawn(this)) {
        controller->release();
        return false;
    }
    setController(controller);
    controller->release();
    m_mouthTimer = 0.0f;
    setOwnerIndex(-1);
    m_attackBodyInUse = false;
    m_mouthPending = false;
    m_bossDead = false;

    const std::string name = typeName != nullptr ? typeName->text : std::string();
    kvdata::Dict* stats = KVGameParameters::getInstance()->getKelvoAiStats(name);
    // Missing stats are only logged; readStats and intAt still receive the null dict, and "level"
    // falls back to 0.
    if (stats == nullptr) kvengine::logDebugMessage("KVCoconutCrab: no AI stats for %s", name.c_str());
    readStats(stats);
    setLevel(kvdata::intAt(stats, "level", 0));
    if (!createBody()) {
        // The controller lets the boss go, so neither keeps the other alive.
        controller->onGameShutdown(nullptr);
        setController(nullptr);
        return false;
    }
    registerObservers();
    // Eye offsets are added to the spawn point, e.g. a boss at (20, 3) puts the left eye at
    // (19.09375, 9.53125) and the right at (20.34375, 9.53125). A failed eye leaves its slot empty
    // and makes initAt answer false.
    m_leftEye.adopt(makePart(new KVCoconutCrabEye(), x + kLeftEyeX, y + kEyeY, "CoconutCrabEye"));
    m_rightEye.adopt(makePart(new KVCoconutCrabEye(), x + kRightEyeX, y + kEyeY, "CoconutCrabEye"));
    return m_leftEye != nullptr && m_rightEye != nullptr;
}

KVCoconutCrabEye* KVCoconutCrab::makePart(KVCoconutCrabEye* part, float x, float y, const char* typeName) {
    // The temporary name string is released right after initAt, whether or not the part was made.
    auto* name = new kvengine::CCString(typeName);
    const bool made = part->initAt(x, y, m_gameModel, name);
    name->release();
    if (!made) {
        kvengine::logDebugMessage("KVCoconutCrab: its %s could not be made", typeName);
        part->release();
        return nullptr;
    }
    // The creation reference is handed to the caller, which keeps it.
    return part;
}

bool KVCoconutCrab::createBody() {
    KVPhysWorld* physics = KVPhysWorld::existingInstance();
    b2World* world = physics != nullptr ? physics->getWorld() : nullptr;
    // Box2D may not create bodies while the world is stepping. A second call must not replace an
    // existing main body either.
    if (world == nullptr || world->IsLocked() || m_body != nullptr) {
        kvengine::logDebugMessage(
            "KVCoconutCrab::createBody: no physics world, the world is stepping, or a body "
            "exists");
        return false;
    }
    b2BodyDef main;
    main.type = b2_staticBody;
    main.position.Set(positionX, positionY);
    main.angle = 0.0f;
    // The pointer is taken through KVActor so that code reading userData back as a KVActor* gets
    // the right address.
    main.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<KVActor*>(this));
    m_body = world->CreateBody(&main);

    b2BodyDef slab;
    slab.type = b2_dynamicBody;
    slab.position.Set(positionX, positionY);
    slab.angle = 0.0f;
    slab.enabled = false;
    slab.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<KVActor*>(this));
    m_attackBody = world->CreateBody(&slab);
    b2PolygonShape box;
    // 6.25 by 0.5 half extents make a 12.5 x 1 m box. At density 1000 the slab weighs about 12500
    // kg.
    box.SetAsBox(kSlabHalfWidth, kSlabHalfHeight);
    box.m_radius = kSlabSkin;
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.friction = 0.2f;
    fixture.restitution = 0.5f;
    fixture.density = kSlabDensity;
    // Category 4 is left out of the mask: the slab passes through it.
    fixture.filter.categoryBits = 0x0001;
    fixture.filter.maskBits = 0xFFFB;
    // A negative group index keeps fixtures that share it from colliding with one another.
    fixture.filter.groupIndex = -1;
    m_attackBody->CreateFixture(&fixture);
    return true;
}

void KVCoconutCrab::registerObservers() {
    KVPawn::registerObservers();
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVCoconutCrab::onRemoveActor), EVENT_REMOVE_ACTOR, nullptr);
}

b2Body* KVCoconutCrab::getBody() {
    // The slab is answered only when it is both flagged in use and present; otherwise the static
    // main body is.
    return m_attackBodyInUse && m_attackBody != nullptr ? m_attackBody : m_body;
}

void KVCoconutCrab::onRemoveActor(CCNotification* notification) {
    kvengine::CCObject* gone = notification != nullptr ? notification->getObject() : nullptr;
    if (gone == nullptr) return;
    if (gone == this) {
        KVPawn::onRemoveActor(notification);
        return;
    }
    // Keeps the boss alive through the posts below, whose observers may drop other references to
    // it.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    if (gone == m_leftEye) {
        loseEye(m_leftEye, EVENT_COCONUT_CRAB_KO_LEFT_EYE);
    } else if (gone == m_rightEye) {
        loseEye(m_rightEye, EVENT_COCONUT_CRAB_KO_RIGHT_EYE);
    } else if (gone == m_mouth) {
        // Dead before the news: the view's death quake asks it.
        m_bossDead = true;
        coconutCrabPost(EVENT_COCONUT_CRAB_DEAD);
        m_mouth.reset();
    }
}

void KVCoconutCrab::loseEye(kvengine::CCRetained<KVCoconutCrabEye>& eye, kvengine::CCString* oneEyeEvent) {
    // The slot is cleared first so the check below sees this eye as gone.
    eye.reset();
    if (m_leftEye != nullptr || m_rightEye != nullptr) {
        coconutCrabPost(oneEyeEvent);
        return;
    }
    // Both eyes gone: e.g. the right eye falls after the left, so KO_BOTH_EYES is posted and the
    // mouth is due after kMouthDelay.
    m_mouthPending = true;
    m_mouthTimer = kMouthDelay;
    coconutCrabPost(EVENT_COCONUT_CRAB_KO_BOTH_EYES);
}

void KVCoconutCrab::update(float dt) {
    KVPawn::update(dt);
    if (!m_mouthPending) return;
    // At dt = 1/60 the 1.4375 s delay runs out on the 87th frame, when the timer first drops to
    // zero or below.
    m_mouthTimer -= dt;
    if (m_mouthTimer > 0.0f) return;
    // Cleared before the mouth is made, so the spawn and the activation post happen once.
    m_mouthPending = false;
    m_mouth.adopt(
        makePart(new KVCoconutCrabMouth(), positionX + kMouthX, positionY + kMouthY, "CoconutCrabMouth"));
    coconutCrabPost(EVENT_COCONUT_CRAB_ACTIVATE_MOUTH);
}

void KVCoconutCrab::cleanupBeforeDelete() {
    if (m_attackBody != nullptr) {
        KVPhysWorld* physics = KVPhysWorld::existingInstance();
        // The slab pointer is cleared even when no world is left to destroy it in.
        if (physics != nullptr && physics->getWorld() != nullptr) physics->destroyBody(m_attackBody, this);
        m_attackBody = nullptr;
    }
    m_leftEye.reset();
    m_rightEye.reset();
    m_mouth.reset();
    KVPawn::cleanupBeforeDelete();
}
