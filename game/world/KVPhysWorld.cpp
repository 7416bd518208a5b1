/*
 * Owns the physics world and its contact listener, and steps the world each update. A step is
 * either one variable step or up to five fixed sub-steps. While the world is locked inside a step,
 * body destruction and notifications are queued. finishStep then destroys the queued bodies and
 * sends the queued posts in order. The contact listener asks isBodyPendingDestruction to skip
 * bodies that are waiting, and the query helpers return the first fixture found near a point.
 */
#include "game/world/KVPhysWorld.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/data/KVGameSetup.h"
#include "game/world/KVContactListener.h"

using kvengine::CCNotificationCenter;
using kvengine::CCObject;
using kvengine::CCString;
using kvengine::logDebugMessage;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 8;
// Caps the sub-steps of one update. With dt 0.1, five steps of 1/60 run and the last 0.0167 s is
// dropped.
constexpr int kMaxFixedSteps = 5;
constexpr float kFixedStep = 1.0f / 60.0f;
// A remainder shorter than this is folded into the sub-step before it instead of becoming a tiny
// step of its own.
constexpr float kSmallestStep = 1.0f / 600.0f;

// Finds the first fixture near a point, in the broad phase's order.
class KVQueryCallback : public b2QueryCallback {
public:
    // Returning true lets the query go on; returning false stops it at the first accepted fixture.
    bool ReportFixture(b2Fixture* fixture) override {
        if ((fixture->GetFilterData().categoryBits & categoryMask) == 0) return true;
        if (skipStatic && fixture->GetBody()->GetType() == b2_staticBody) return true;
        const b2Shape* shape = fixture->GetShape();
        if (preciseCircleTest && shape->GetType() == b2Shape::e_circle) {
            // The body's position stands for the circle's centre: circles are made centred.
            const float distance = (fixture->GetBody()->GetPosition() - centre).Length();
            // Only circles get the exact test; other shapes pass on box overlap alone. For
            // example, a circle of radius 0.5 whose body is 1.0 from the centre, queried with
            // radius 0.4, is skipped because 1.0 >= 0.9.
            if (distance >= shape->m_radius + radius) return true;
        }
        result = fixture;
        return false;
    }

    b2Fixture* result = nullptr;
    // Every category is accepted; queryFixtureNear never narrows this.
    uint16 categoryMask = 0xFFFF;
    bool skipStatic = false;
    bool preciseCircleTest = true;
    b2Vec2 centre{0.0f, 0.0f};
    float radius = 0.0f;
};

} // namespace

// The world and listener are deleted here, not in cleanupBeforeDelete.
KVPhysWorld::~KVPhysWorld() {
    destroyWorld();
}

void KVPhysWorld::cleanupBeforeDelete() {
    // The world itself goes in the destructor, after every reference is gone.
    KVSingletonObject::cleanupBeforeDelete();
}

void KVPhysWorld::createWorld() {
    if (isStepping()) {
        logDebugMessage("KVPhysWorld::createWorld: refused during a step");
        return;
    }
    // Any earlier world goes first, and its queued posts and pending bodies are dropped unsent.
    destroyWorld();
    // The setting is read as a flag ("YES" or a non-zero number); a missing one is logged by the
    // settings and counts as off: one variable step per update.
    KVGameSetup* settings = KVGameSetup::existingInstance();
    if (settings != nullptr) {
        m_fixedTimeStep = settings->getConfigBool("PhysicsUseFixedTimeStep");
    } else {
        logDebugMessage("KVPhysWorld::createWorld: no game settings; variable time step");
        m_fixedTimeStep = false;
    }
    // The world has zero gravity.
    m_world = new b2World(b2Vec2(0.0f, 0.0f));
    m_world->SetAllowSleeping(true);
    // destroyWorld deletes the world before this listener, so the world never points to a deleted
    // listener.
    m_contactListener = new KVContactListener(this);
    m_world->SetContactListener(m_contactListener);
}

void KVPhysWorld::destroyWorld() {
    if (m_world == nullptr) return;
    if (isStepping()) {
        logDebugMessage("KVPhysWorld::destroyWorld: refused during a step");
        return;
    }
    dropQueuedPosts();
    m_pendingBodies.clear();
    delete m_world;
    m_world = nullptr;
    delete m_contactListener;
    m_contactListener = nullptr;
}

// For example, dt 0.02 gives steps 1/60 and 0.00333. dt 0.034 leaves only 0.00067 after the first
// step, which is below kSmallestStep, so it plans a single step of 0.034 - 1/60, about 0.0173,
// after the first. dt 0 plans none. steps must hold kMaxFixedSteps entries.
int KVPhysWorld::planFixedSteps(float dt, float steps[5]) {
    float remaining = dt;
    int count = 0;
    while (remaining > 0.0f && count < kMaxFixedSteps) {
        float h = std::min(remaining, kFixedStep);
        remaining -= h;
        if (remaining < kSmallestStep) {
            h += remaining;
            remaining = 0.0f;
        }
        steps[count++] = h;
    }
    return count;
}

void KVPhysWorld::update(float dt) {
    if (m_world == nullptr) return;
    // NaN, infinite and negative steps are refused; in variable mode, dt 0 still calls Step.
    if (!std::isfinite(dt) || dt < 0.0f) {
        logDebugMessage("KVPhysWorld::update: time step %f refused", static_cast<double>(dt));
        return;
    }
    if (isStepping()) {
        logDebugMessage("KVPhysWorld::update: refused inside a step");
        return;
    }
    // Observers reached after the step may release the shared object.
    const kvengine::CCRetained<CCObject> hold(this);
    if (m_fixedTimeStep) {
        float steps[kMaxFixedSteps];
        const int count = planFixedSteps(dt, steps);
        for (int i = 0; i < count && m_world != nullptr; ++i)
            m_world->Step(steps[i], kVelocityIterations, kPositionIterations);
        if (m_world != nullptr) m_world->ClearForces();
    } else {
        m_world->Step(dt, kVelocityIterations, kPositionIterations);
    }
    // Runs once the world has unlocked, so queued bodies can be destroyed and queued posts
    // delivered.
    finishStep();
}

void KVPhysWorld::finishStep() {
    std::vector<b2Body*> bodies;
    // Bodies are destroyed before any queued post is sent, so observers never see a body still
    // pending.
    bodies.swap(m_pendingBodies);
    for (b2Body* body : bodies) {
        if (m_world != nullptr) m_world->DestroyBody(body);
    }

    std::deque<QueuedPost> posts;
    // The queue is moved out first. Observers reached here post directly, because the world is no
    // longer stepping.
    posts.swap(m_queuedPosts);
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // Each post lets its objects go before the next one is sent.
    while (!posts.empty()) {
        const QueuedPost& post = posts.front();
        centre->postNotification(post.name, post.object, post.userInfo);
        posts.pop_front();
    }
}

void KVPhysWorld::dropQueuedPosts() {
    std::deque<QueuedPost> posts;
    // The swapped-out queue is discarded when this scope ends, without sending anything.
    posts.swap(m_queuedPosts);
}

bool KVPhysWorld::isStepping() const {
    // IsLocked is true throughout Step, including the contact listener's callbacks.
    return m_world != nullptr && m_world->IsLocked();
}

void KVPhysWorld::postNotification(CCString* name, CCObject* object, CCObject* userInfo) {
    if (name == nullptr) {
        logDebugMessage("KVPhysWorld::postNotification: null name");
        return;
    }
    // Outside a step the post goes at once; inside one it waits in order for finishStep.
    if (!isStepping()) {
        CCNotificationCenter::getInstance()->postNotification(name, object, userInfo);
        return;
    }
    QueuedPost& post = m_queuedPosts.emplace_back();
    post.name = name;
    post.object = object;
    post.userInfo = userInfo;
}

bool KVPhysWorld::ownsBody(const b2Body* body) const {
    if (m_world == nullptr || body == nullptr) return false;
    // Walked rather than trusted: a body of a world already destroyed must not be touched.
    for (const b2Body* candidate = m_world->GetBodyList(); candidate != nullptr;
         candidate = candidate->GetNext())
        if (candidate == body) return true;
    return false;
}

bool KVPhysWorld::isBodyPendingDestruction(const b2Body* body) const {
    return std::find(m_pendingBodies.begin(), m_pendingBodies.end(), body) != m_pendingBodies.end();
}

bool KVPhysWorld::destroyBody(b2Body* body, KVActor* owner) {
    if (!ownsBody(body)) {
        logDebugMessage("KVPhysWorld::destroyBody: the body is not in the current world");
        return false;
    }
    // A second request for the same body succeeds without doing anything.
    if (isBodyPendingDestruction(body)) return true;
    // A null owner skips the ownership check.
    if (owner != nullptr && KVContactListener::actorOf(body) != owner) {
        logDebugMessage("KVPhysWorld::destroyBody: the body belongs to another actor");
        return false;
    }
    // Its actor may be gone before the body: nobody reads the pointer again.
    body->GetUserData().pointer = 0;
    // During a step the body waits for finishStep; until then the contact listener ignores it.
    if (isStepping()) {
        m_pendingBodies.push_back(body);
        return true;
    }
    m_world->DestroyBody(body);
    return true;
}

b2Fixture* KVPhysWorld::queryFixtureNear(const b2Vec2& centre, float radius, bool skipStatic) {
    if (m_world == nullptr) return nullptr;
    // Radius 0 is allowed; NaN, infinite or negative input returns null.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radius) || radius < 0.0f) {
        logDebugMessage("KVPhysWorld::queryFixtureNear: bad centre or radius");
        return nullptr;
    }
    KVQueryCallback callback;
    callback.skipStatic = skipStatic;
    callback.centre = centre;
    callback.radius = radius;
    b2AABB box;
    // Square box around the query circle; for example, centre (1, 2) with radius 0.5 gives (0.5,
    // 1.5) to (1.5, 2.5).
    box.lowerBound.Set(centre.x - radius, centre.y - radius);
    box.upperBound.Set(centre.x + radius, centre.y + radius);
    m_world->QueryAABB(&callback, box);
    // Null when no fixture was accepted.
    return callback.result;
}

// Bodies of static type are never returned.
b2Fixture* KVPhysWorld::queryMovableFixtureNear(const b2Vec2& centre, float radius) {
    return queryFixtureNear(centre, radius, true);
}

b2Fixture* KVPhysWorld::queryAnyFixtureNear(const b2Vec2& centre, float radius) {
    return queryFixtureNear(centre, radius, false);
}
