/*
 * Models a game pawn: its stats, its physics body and its turn state, driven by notifications.
 * Setup runs initAt, then readStats, createBody and registerObservers. update then copies the
 * body's position each frame and tracks moving versus idle, while turn, contact and removal
 * notices update the turn flags and the remembered contact pawn. Carried power-ups in m_modifiers
 * scale move power, hear turn and contact hooks and can intercept contacts and projectiles. Every
 * loop over them walks a copy, because dropModifierIfInactive may remove entries while the loop
 * runs.
 */
#include "game/pawns/KVPawn.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/pawns/KVPawnController.h"
#include "game/pawns/KVPlayer.h"
#include "game/powerups/KVPowerup.h"
#include "game/world/KVActionEvent.h"
#include "game/world/KVPhysWorld.h"

// Body notes. The circle is a bullet so that a full-power launch does not tunnel through thin
// walls; friction 1 and restitution 0.6 make pawns roll off each other and bounce lively; damping
// 2.2 on both axes brings a full launch to rest in about two seconds. The second fixture is a tiny
// sensor that collides with nothing (mask 0): holes find a pawn by its centre through it.

using kvengine::CCMutableArray;
using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCObject;
using kvengine::CCString;
using kvengine::logDebugMessage;

namespace {

// The solid circle's surface values, given to the fixture in createBody.
constexpr float kBodyFriction = 1.0f;
constexpr float kBodyRestitution = 0.6f;
// The category and mask let the solid fixture collide with every category.
constexpr uint16 kSolidCategory = 0x0001;
constexpr uint16 kSolidMask = 0xFFFF;
// Radius of the centre sensor, in metres.
constexpr float kProbeRadius = 0.15625f;
constexpr float kProbeFriction = 0.2f;
// The probe sensor's group index.
constexpr int16 kProbeGroup = 1;
// Share of the launch impulse that ends up as travel, measured on the body above.
constexpr float kPawnLaunchEfficiency = 0.94f;

// The power-up kind whose removal posts EVENT_END_OF_SUSHI.
constexpr int kSushiKind = 1;

// Returns null for null or non-pawn objects, so handlers can test the result directly.
KVPawn* asPawn(CCObject* object) {
    return object != nullptr && object->isKindOf("KVPawn") ? static_cast<KVPawn*>(object) : nullptr;
}

CCObject* pawnObjectOf(CCNotification* notification) {
    return notification != nullptr ? notification->getObject() : nullptr;
}

// Gives log messages a readable name when the type name is missing.
const char* nameOf(CCString* typeName) {
    return typeName != nullptr ? typeName->c_str() : "(unnamed)";
}

// Keeps an object alive for a scope in which it may hand its last reference away.
} // namespace

// ---- Creation ----

bool KVPawn::initAt(float x, float y, KVGameModel* model, CCString* typeName) {
    (void)model;
    // Returns false if the actor base fails, leaving the pawn state unset.
    if (!KVActor::init()) return false;
    m_typeName = typeName;
    // Only solo missions hurt and heal; without settings (tools, tests) the default mode is solo.
    KVGameSetup* setup = KVGameSetup::existingInstance();
    // Damage is on in solo setups and on whenever no setup exists.
    m_takesDamage = setup != nullptr ? setup->solo : true;
    positionX = x;
    positionY = y;
    m_moveStart = kvengine::CCPoint(x, y);
    // A pawn that was selected is unselected, with the event posted so listeners drop the
    // selection.
    if (m_selected) {
        m_selected = false;
        postEvent(EVENT_PAWN_UNSELECTED, this);
    }
    m_turnActive = false;
    m_deathAnnounced = false;
    auto* modifiers = new CCMutableArray<KVPowerup*>();
    // A fresh, empty modifier list replaces any previous one.
    m_modifiers.adopt(modifiers);
    // Setting zero charges also posts EVENT_KELVO_ATTACK_MODE_UNAVAILABLE.
    setAttackCharges(0);
    m_dead = false;
    m_anchored = false;
    m_anchorPoint = kvengine::CCPoint();
    m_protected = false;
    m_inAction = false;
    m_forcedInAction = false;
    m_ownSideActing = false;
    return true;
}

bool KVPawn::createBody() {
    KVPhysWorld* physics = KVPhysWorld::existingInstance();
    b2World* world = physics != nullptr ? physics->getWorld() : nullptr;
    // Box2D forbids creating bodies while the world is stepping, so creation fails cleanly
    // instead.
    if (world == nullptr || world->IsLocked()) {
        logDebugMessage("KVPawn::createBody: %s: no physics world, or the world is stepping",
                        nameOf(m_typeName));
        return false;
    }
    // Refuses a second body, so a repeated call cannot leave an orphan body in the world.
    if (m_body != nullptr) {
        logDebugMessage("KVPawn::createBody: %s already has a body", nameOf(m_typeName));
        return false;
    }
    // Radius is in pixels in the stats; the body needs metres. A NaN, infinite or negative value
    // becomes 0.
    float radius = m_radius * kMetresPerPixel;
    if (!std::isfinite(radius) || radius < 0.0f) {
        logDebugMessage("KVPawn::createBody: %s: bad Radius %f, made 0", nameOf(m_typeName),
                        static_cast<double>(m_radius));
        radius = 0.0f;
    }
    float density = getWeightDensity();
    // A bad density becomes 0, which gives the body zero mass below.
    if (!std::isfinite(density) || density < 0.0f) {
        logDebugMessage("KVPawn::createBody: %s: bad Weight Density %f, made 0", nameOf(m_typeName),
                        static_cast<double>(density));
        density = 0.0f;
    }

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(positionX, positionY);
    def.angle = 0.0f;
    def.awake = true;
    def.allowSleep = true;
    def.fixedRotation = false;
    def.bullet = true;
    def.enabled = true;
    // Stores the pawn pointer so contact callbacks can find the pawn from its body.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_body = world->CreateBody(&def);
    m_body->SetBullet(true);

    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef solid;
    solid.shape = &circle;
    solid.density = density;
    solid.friction = kBodyFriction;
    solid.restitution = kBodyRestitution;
    solid.isSensor = false;
    solid.filter.categoryBits = kSolidCategory;
    solid.filter.maskBits = kSolidMask;
    solid.filter.groupIndex = 0;
    m_body->CreateFixture(&solid);
    m_body->SetLinearDamping(kDamping);
    m_body->SetAngularDamping(kDamping);

    b2CircleShape probeShape;
    probeShape.m_radius = kProbeRadius;
    b2FixtureDef probe;
    probe.shape = &probeShape;
    probe.friction = kProbeFriction;
    probe.restitution = 0.0f;
    probe.density = 0.0f;
    probe.isSensor = true;
    probe.filter.categoryBits = kSolidCategory;
    // Mask 0 means the probe touches nothing by collision; it only marks the pawn's centre.
    probe.filter.maskBits = 0;
    probe.filter.groupIndex = kProbeGroup;
    m_body->CreateFixture(&probe);

    const float mass = m_body->GetMass();
    // Launch speed is impulse over mass: Move Power 10 and mass 2 give 5 m/s. A massless body gets
    // 0 instead of a division by zero.
    m_maxLaunchSpeed = mass > 0.0f ? std::fabs(getMovePower() / mass) : 0.0f;
    return true;
}

void KVPawn::registerObservers() {
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // The turn-end and damage-mode observers pass this pawn as sender, so they fire only for
    // notices about this pawn; the rest hear any sender.
    centre->addObserver(this, notification_selector(KVPawn::onEndTurnBeforeBuffer),
                        EVENT_END_TURN_BEFORE_BUFFER, this);
    centre->addObserver(this, notification_selector(KVPawn::onEndTurn), EVENT_END_TURN, this);
    centre->addObserver(this, notification_selector(KVPawn::onStartTurn), EVENT_START_TURN);
    centre->addObserver(this, notification_selector(KVPawn::onDamageModeOff), EVENT_DAMAGE_MODE_OFF, this);
    centre->addObserver(this, notification_selector(KVPawn::onDeadPawnReady), EVENT_DEAD_PAWN_READY);
    centre->addObserver(this, notification_selector(KVPawn::onPawnFall), EVENT_PAWN_FALL);
    centre->addObserver(this, notification_selector(KVPawn::onDisableForceInAction),
                        EVENT_DISABLE_FORCE_IN_ACTION);
    centre->addObserver(this, notification_selector(KVPawn::onGameShutdown), EVENT_GAME_SHUTDOWN);
    centre->addObserver(this, notification_selector(KVPawn::onMoveOver), EVENT_MOVE_OVER);
    // Posted last, so listeners see a pawn that already observes its events.
    postEvent(EVENT_NEW_ACTOR, this);
}

// The stat table, in reading order. Integers are read with atoi, floats with atof, flags as "YES"
// or a non-zero number; a missing key reads 0, false or null.
//   "spritesheet_name", "sprite_name", "Voice"          texts (view sheet, frame prefix, voice)
//   "HP", "SP", "DMG Melee", "Defense", "Dash Per Turn", "Heal", "DMG AoE", "DMG Target",
//   "SP regen"                                          integers
//   "Move Power", "Weight Density"                       floats
//   "Range AoE", "Range Target"                          integers, pixels
//   "Critics", "Dodge", "Push Off Coef Target", "Push Off Coef AoE"   floats
//   "Speed"                                              integer (initiative)
//   "Radius"                                             float, pixels
//   "hasDistanceAttack", "hasAOEAttack", "hasSpecialMeleeAttack", "hasHealingPower",
//   "hasDashAbility"                                     flags
void KVPawn::readStats(StatDictionary* stats) {
    // A missing dictionary is logged, but the reads still run so every field is overwritten.
    if (stats == nullptr) logDebugMessage("KVPawn::readStats: %s: no stats, all 0", nameOf(m_typeName));
    m_spriteSheetName = kvdata::stringAt(stats, "spritesheet_name");
    m_spriteName = kvdata::stringAt(stats, "sprite_name");
    setVoice(kvdata::stringAt(stats, "Voice"));
    m_maxHP = kvdata::intAt(stats, "HP");
    m_maxSP = kvdata::intAt(stats, "SP");
    m_dmgMelee = kvdata::intAt(stats, "DMG Melee");
    m_defense = kvdata::intAt(stats, "Defense");
    m_dashPerTurn = kvdata::intAt(stats, "Dash Per Turn");
    m_heal = kvdata::intAt(stats, "Heal");
    m_dmgAoE = kvdata::intAt(stats, "DMG AoE");
    m_dmgTarget = kvdata::intAt(stats, "DMG Target");
    m_spRegen = kvdata::intAt(stats, "SP regen");
    setMovePower(kvdata::floatAt(stats, "Move Power"));
    m_weightDensity = kvdata::floatAt(stats, "Weight Density");
    m_rangeAoE = kvdata::intAt(stats, "Range AoE");
    m_rangeTarget = kvdata::intAt(stats, "Range Target");
    m_critics = kvdata::floatAt(stats, "Critics");
    m_dodge = kvdata::floatAt(stats, "Dodge");
    m_pushOffCoefTarget = kvdata::floatAt(stats, "Push Off Coef Target");
    m_pushOffCoefAoE = kvdata::floatAt(stats, "Push Off Coef AoE");
    m_speed = kvdata::intAt(stats, "Speed");
    m_radius = kvdata::floatAt(stats, "Radius");
    m_hasDistanceAttack = kvdata::boolAt(stats, "hasDistanceAttack");
    m_hasAOEAttack = kvdata::boolAt(stats, "hasAOEAttack");
    m_hasSpecialMeleeAttack = kvdata::boolAt(stats, "hasSpecialMeleeAttack");
    m_hasHealingPower = kvdata::boolAt(stats, "hasHealingPower");
    m_hasDashAbility = kvdata::boolAt(stats, "hasDashAbility");
    // Through the getters, so that a subclass's bonuses count.
    resetTurnStats();
}

// ---- Stats ----

int KVPawn::getMaxHP() {
    return m_maxHP;
}
int KVPawn::getMaxSP() {
    return m_maxSP;
}
int KVPawn::getSPRegen() {
    return m_spRegen;
}
void KVPawn::setMovePower(float movePower) {
    m_movePower = movePower;
}
float KVPawn::getMovePower() {
    // The base power times every modifier's factor: 10 with factors 1.5 and 0.5 gives 7.5.
    float power = m_movePower;
    if (m_modifiers != nullptr)
        for (KVPowerup* modifier : *m_modifiers)
            power *= modifier->getMovePowerFactor();
    return power;
}
float KVPawn::getWeightDensity() {
    return m_weightDensity;
}
int KVPawn::getRangeTarget() {
    return m_rangeTarget;
}
int KVPawn::getRangeAoE() {
    return m_rangeAoE;
}
int KVPawn::getDefense() {
    return m_defense;
}
int KVPawn::getDmgTarget() {
    return m_dmgTarget;
}
int KVPawn::getDmgAoE() {
    return m_dmgAoE;
}
int KVPawn::getHeal() {
    return m_heal;
}
int KVPawn::getDmgMelee() {
    return m_dmgMelee;
}
int KVPawn::getDashPerTurn() {
    return m_dashPerTurn;
}
float KVPawn::getPushOffCoefTarget() {
    return m_pushOffCoefTarget;
}
float KVPawn::getPushOffCoefAoE() {
    return m_pushOffCoefAoE;
}
float KVPawn::getDodge() {
    return m_dodge;
}
float KVPawn::getCritics() {
    return m_critics;
}
int KVPawn::getSpeed() {
    return m_speed;
}

// ---- Kind questions ----

bool KVPawn::isDamageable() {
    return !m_protected;
}
float KVPawn::getAimAngleOffset() {
    return 0.0f;
}
bool KVPawn::canAct() {
    return true;
}
bool KVPawn::isBossWeakPoint() {
    return false;
}
bool KVPawn::isBoss() {
    return false;
}
void KVPawn::getForwardVector(float* x, float* y) {
    // Defaults to (0, 1); a null output pointer is skipped.
    if (x != nullptr) *x = 0.0f;
    if (y != nullptr) *y = 1.0f;
}

// ---- Handlers ----

void KVPawn::onStartTurn(CCNotification* notification) {
    CCObject* object = pawnObjectOf(notification);
    // Only the pawn whose turn starts regains stamina, refills its dashes, runs its modifiers'
    // turn-start hooks and gets one attack charge.
    if (object == this) {
        // Modifier hooks may release the last reference to the pawn, so it is held for this block.
        const kvengine::CCRetained<kvengine::CCObject> hold(this);
        // Capped at the maximum: stamina 3, regen 2 and max 4 give 4.
        m_stamina = std::min(m_stamina + getSPRegen(), getMaxSP());
        m_dashesLeft = getDashPerTurn();
        CCMutableArray<KVPowerup*>* modifiers = copyModifiers();
        for (KVPowerup* modifier : *modifiers) {
            modifier->onOwnerTurnStart();
            dropModifierIfInactive(modifier);
        }
        modifiers->release();
        m_turnActive = true;
        setAttackCharges(1);
    }
    // Every pawn records whether the starting pawn is on its side; a non-pawn sender leaves the
    // flag as it was.
    if (KVPawn* starter = asPawn(object)) m_ownSideActing = m_enemy == starter->m_enemy;
}

void KVPawn::onEndTurnBeforeBuffer(CCNotification* notification) {
    (void)notification;
    // Same copy-and-drop pattern as the turn start, for the turn-end hooks.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    CCMutableArray<KVPowerup*>* modifiers = copyModifiers();
    for (KVPowerup* modifier : *modifiers) {
        modifier->onOwnerTurnEnd();
        dropModifierIfInactive(modifier);
    }
    modifiers->release();
}

void KVPawn::onEndTurn(CCNotification* notification) {
    (void)notification;
    m_turnActive = false;
}

void KVPawn::onMoveOver(CCNotification* notification) {
    (void)notification;
    // A finished move clears the remembered contact pawn, and the next move is measured from here.
    forgetContactPawn();
    m_moveStart = kvengine::CCPoint(positionX, positionY);
}

void KVPawn::onDamageModeOff(CCNotification* notification) {
    (void)notification;
    if (!m_selected) return;
    m_selected = false;
    postEvent(EVENT_PAWN_UNSELECTED, this);
}

void KVPawn::onDeadPawnReady(CCNotification* notification) {
    // Only the dead pawn itself asks for its removal.
    if (pawnObjectOf(notification) == this) postEvent(EVENT_REMOVE_ACTOR, this);
}

void KVPawn::onPawnFall(CCNotification* notification) {
    KVPawn* fallen = asPawn(pawnObjectOf(notification));
    // Reported only by a pawn that is not an enemy and whose turn is active, and only when the
    // fallen pawn is an enemy; that gives one EnemyFell action per fall.
    if (fallen == nullptr || !fallen->m_enemy || !m_turnActive || m_enemy) return;
    postEvent(EVENT_ACTION, KVActionEvent::create(KVActionEvent::EnemyFell, 0, 0.0f, this, fallen));
}

void KVPawn::onDisableForceInAction(CCNotification* notification) {
    (void)notification;
    // Lets update report idle once the body stops.
    m_forcedInAction = false;
}

void KVPawn::onGameShutdown(CCNotification* notification) {
    (void)notification;
    forgetContactPawn();
}

void KVPawn::onRemoveActor(CCNotification* notification) {
    // Marked removed, so the contact listener disables its contacts from now until the body goes
    // with the pawn; a removed pawn has no contact under way either.
    KVActor::onRemoveActor(notification);
    // The remembered contact pawn is cleared so the removed pawn keeps no reference to it.
    forgetContactPawn();
}

// ---- Actor overrides ----

void KVPawn::update(float dt) {
    // Modifier hooks and event listeners may release the pawn while update runs.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // The model's position and angle follow the body; without a body they stay as set.
    if (m_body != nullptr) {
        const b2Vec2& position = m_body->GetPosition();
        positionX = position.x;
        positionY = position.y;
        angle = m_body->GetAngle();
    }
    if (m_modifiers != nullptr && m_modifiers->count() > 0) {
        // Walks a copy because expired modifiers are removed during the loop.
        CCMutableArray<KVPowerup*>* modifiers = copyModifiers();
        for (KVPowerup* modifier : *modifiers) {
            modifier->update(dt);
            dropModifierIfInactive(modifier);
        }
        modifiers->release();
    }

    // stopIfSlow also stops a body that drifts at 0.5 m/s or less, so a pawn comes to rest exactly.
    const bool moving = stopIfSlow();
    // Two states: in action until the body stops and no forced action remains, then idle once.
    // Each change posts its event a single time.
    if (m_inAction) {
        if (!moving && !m_forcedInAction) {
            m_inAction = false;
            postEvent(EVENT_NOTIFY_IDLE, this);
        }
    } else if (moving || m_forcedInAction) {
        m_inAction = true;
        postEvent(EVENT_NOTIFY_IN_ACTION, this);
        // A selected pawn that starts moving loses its selection and asks the camera to follow it.
        if (m_selected) {
            m_selected = false;
            postEvent(EVENT_PAWN_UNSELECTED, this);
            postEvent(EVENT_WANTS_AUTOMATIC_MODE_FOLLOW_MOVE, this);
        }
    }
}

void KVPawn::cleanupBeforeDelete() {
    // Observers are removed first so no notice reaches a pawn being torn down; the body goes
    // before the references are dropped.
    CCNotificationCenter::getInstance()->removeObserver(this);
    destroyBody();
    m_ownerPlayer.reset();
    m_modifiers.reset();
    m_controller.reset();
    m_contactPawn.reset();
    m_spriteSheetName.reset();
    m_spriteName.reset();
    m_typeName.reset();
    setVoice(nullptr);
    KVActor::cleanupBeforeDelete();
}

bool KVPawn::beginContact(KVContactInfo* contact) {
    KVActor* other = contact != nullptr ? contact->other : nullptr;
    // A contact with no other actor counts both for the bounce achievement and as a bounce.
    if (other == nullptr || other->countsForBounceAchievement())
        postEvent(EVENT_PAWN_BOUNCE_FOR_ACHIEVEMENT, this);
    if (other == nullptr || other->triggersBounce()) {
        m_lastBounce = kvengine::CCPoint(positionX, positionY);
        postEvent(EVENT_PAWN_BOUNCE, this);
    }
    if (m_modifiers != nullptr && m_modifiers->count() > 0) {
        CCMutableArray<KVPowerup*>* modifiers = copyModifiers();
        for (KVPowerup* modifier : *modifiers)
            modifier->onOwnerBeginContact(contact);
        modifiers->release();
    }
    // Returns false, so callers go on with their own contact handling.
    return false;
}

bool KVPawn::endContact(KVContactInfo* contact) {
    // The end of any contact clears the remembered contact pawn.
    forgetContactPawn();
    if (m_modifiers != nullptr && m_modifiers->count() > 0) {
        CCMutableArray<KVPowerup*>* modifiers = copyModifiers();
        for (KVPowerup* modifier : *modifiers)
            modifier->onOwnerEndContact(contact);
        modifiers->release();
    }
    return false;
}

bool KVPawn::preSolve(KVContactInfo* contact) {
    KVActor* other = contact != nullptr ? contact->other : nullptr;
    // A contact without another actor is left alone.
    if (other == nullptr) return false;
    if (m_modifiers != nullptr && m_modifiers->count() > 0) {
        bool intercepted = false;
        CCMutableArray<KVPowerup*>* modifiers = copyModifiers();
        // Every modifier hears of the contact, even after one has taken it.
        for (KVPowerup* modifier : *modifiers)
            intercepted = modifier->interceptContact(other) || intercepted;
        modifiers->release();
        if (intercepted) {
            // Disabling the contact in Box2D's PreSolve lets the bodies pass through each other
            // for this step only.
            disableContact(contact);
            return true;
        }
    }
    // Remembers only the first touch of a new pawn while this pawn's side acts, along with the
    // speed at that moment.
    if (other->isKindOf("KVPawn") && other != m_contactPawn && m_ownSideActing && m_body != nullptr) {
        m_contactSpeed = m_body->GetLinearVelocity().Length();
        m_contactPawn = static_cast<KVPawn*>(other);
    }
    return false;
}

// ---- Other operations ----

void KVPawn::addModifier(KVPowerup* modifier) {
    if (modifier == nullptr) return;
    // Before initAt there is no list, so the modifier is refused with a log message.
    if (m_modifiers == nullptr) {
        logDebugMessage("KVPawn::addModifier: %s is not initialised", nameOf(m_typeName));
        return;
    }
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    const kvengine::CCRetained<kvengine::CCObject> holdModifier(modifier);
    CCMutableArray<KVPowerup*>* modifiers = copyModifiers();
    for (KVPowerup* carried : *modifiers)
        if (!carried->canCoexistWith(modifier)) dropModifierIfInactive(carried, true);
    modifiers->release();
    // The list takes the modifier before it is attached to the pawn.
    m_modifiers->addObject(modifier);
    modifier->attachToPawn(this);
    postEvent(EVENT_POWERUP_PICKED_UP, this);
}

bool KVPawn::isProjectileIntercepted(KVProjectile* projectile) {
    if (m_modifiers == nullptr || m_modifiers->count() == 0) return false;
    bool intercepted = false;
    CCMutableArray<KVPowerup*>* modifiers = copyModifiers();
    for (KVPowerup* modifier : *modifiers)
        intercepted = modifier->interceptProjectile(projectile) || intercepted;
    modifiers->release();
    return intercepted;
}

bool KVPawn::containsPoint(float x, float y) {
    const float dx = x - positionX;
    const float dy = y - positionY;
    // Squared distances avoid a square root; a point exactly on the touch radius counts as inside.
    return dx * dx + dy * dy <= kTouchRadius * kTouchRadius;
}

void KVPawn::setSelected(bool selected) {
    // Setting the current value posts nothing.
    if (selected == m_selected) return;
    m_selected = selected;
    // Selecting a dead pawn sets the flag but posts EVENT_PAWN_UNSELECTED.
    postEvent(selected && !m_dead ? EVENT_PAWN_SELECTED : EVENT_PAWN_UNSELECTED, this);
}

void KVPawn::setAttackCharges(int charges) {
    m_attackCharges = charges;
    // Any positive count posts that attack mode is available; zero or less posts that it is not.
    postEvent(charges > 0 ? EVENT_KELVO_ATTACK_MODE_AVAILABLE : EVENT_KELVO_ATTACK_MODE_UNAVAILABLE, this);
}

void KVPawn::grantExtraMove() {
    // Adds one dash unless the dashes are already full: with two per turn, one left becomes two,
    // and two stays two.
    if (m_dashesLeft != getDashPerTurn()) m_dashesLeft += 1;
    // Also restores one attack charge if none is left.
    if (m_attackCharges <= 0) setAttackCharges(1);
}

void KVPawn::resetTurnStats() {
    // The getters are used so that subclass bonuses count in the starting values.
    m_stamina = getMaxSP();
    m_hitPoints = getMaxHP();
    m_dashesLeft = getDashPerTurn();
}

bool KVPawn::hasTargetInAttackRange() {
    int rangePixels = 0;
    bool needLineOfSight = false;
    // The area attack wins when a pawn has both attacks; only the distance attack needs line of
    // sight.
    if (m_hasAOEAttack) {
        rangePixels = getRangeAoE();
    } else if (m_hasDistanceAttack) {
        rangePixels = getRangeTarget();
        needLineOfSight = true;
    } else {
        return false;
    }
    // Ranges are stored in pixels and converted to metres; a zero range or a missing controller
    // means no target.
    const float range = static_cast<float>(rangePixels) * kMetresPerPixel;
    if (range <= 0.0f || m_controller == nullptr) return false;
    CCMutableArray<KVPawn*>* opponents = m_controller->findOpponentsInRange(range, needLineOfSight);
    return opponents != nullptr && opponents->count() > 0;
}

float KVPawn::getLaunchPowerForDistance(float distance) {
    const float movePower = getMovePower();
    if (m_body == nullptr || movePower == 0.0f) {
        logDebugMessage("KVPawn::getLaunchPowerForDistance: %s has no body or no Move Power",
                        nameOf(m_typeName));
        return 0.0f;
    }
    // Inverts the launch: distance times damping times mass, over Move Power times efficiency. For
    // distance 4, mass 2 and power 20 this is 8 times kDamping over 18.8, about 0.43 times
    // kDamping.
    return distance * kDamping * m_body->GetMass() / (movePower * kPawnLaunchEfficiency);
}

int KVPawn::compareBySpeed(KVPawn* a, KVPawn* b) {
    const int speedA = a->getSpeed();
    const int speedB = b->getSpeed();
    // Compares values instead of subtracting them, so extreme stats cannot overflow; the result is
    // -1, 0 or 1.
    return speedA < speedB ? -1 : (speedB < speedA ? 1 : 0);
}

int KVPawn::compareByDefense(KVPawn* a, KVPawn* b) {
    const int defenseA = a->getDefense();
    const int defenseB = b->getDefense();
    return defenseA < defenseB ? -1 : (defenseB < defenseA ? 1 : 0);
}

void KVPawn::setOwnerPlayer(KVPlayer* player) {
    m_ownerPlayer = player;
}

void KVPawn::setController(KVPawnController* controller) {
    m_controller = controller;
}

// ---- Helpers ----

void KVPawn::postEvent(CCString* name, CCObject* object) {
    KVPhysWorld* physics = KVPhysWorld::existingInstance();
    // Routed through the physics world when one exists, and straight to the notification centre
    // otherwise.
    if (physics != nullptr)
        physics->postNotification(name, object);
    else
        CCNotificationCenter::getInstance()->postNotification(name, object);
}

void KVPawn::setVoice(CCString* voice) {
    m_voice = voice;
}

void KVPawn::destroyBody() {
    if (m_body == nullptr) return;
    // The world may already be gone with its bodies (mission end): then there is nothing to do.
    KVPhysWorld* world = KVPhysWorld::existingInstance();
    // With no world left there is nothing to destroy, but the pointer is cleared either way.
    if (world != nullptr && world->getWorld() != nullptr) world->destroyBody(m_body, this);
    m_body = nullptr;
}

void KVPawn::forgetContactPawn() {
    m_contactPawn.reset();
}

void KVPawn::dropModifierIfInactive(KVPowerup* modifier, bool force) {
    // Only inactive modifiers are dropped unless force is set; null is ignored.
    if (modifier == nullptr || (!force && modifier->active)) return;
    // Already dropped by a hook that ran before this one.
    if (m_modifiers == nullptr || !m_modifiers->containsObject(modifier)) return;
    // Held so the modifier outlives its removal from the list during detaching.
    const kvengine::CCRetained<kvengine::CCObject> hold(modifier);
    // The sushi kind announces its end before it is detached.
    if (modifier->kind == kSushiKind) postEvent(EVENT_END_OF_SUSHI, this);
    modifier->detachFromOwner(nullptr);
    m_modifiers->removeObject(modifier);
}

void KVPawn::disableContact(KVContactInfo* contact) {
    if (contact != nullptr && contact->contact != nullptr) contact->contact->SetEnabled(false);
}

CCMutableArray<KVPowerup*>* KVPawn::copyModifiers() const {
    // Always returns a new array that the caller releases; with no list it is empty, so loops
    // still work.
    return m_modifiers != nullptr ? m_modifiers->copy() : new CCMutableArray<KVPowerup*>();
}
