/*
 * Draws one pawn and keeps its parts in step with the model: body, shadow, turn circle, target
 * marker, health gauge, tap label and bubble, spawn effect and the floating figures. initWithActor
 * builds these into the host's sheets or layer and subscribes to the game's notices. Each update
 * then settles watched animations, mirrors the body onto its parts, runs the idle timer and gauge
 * pinning, and steps a small state machine. A death runs through notices: dead or fall, then a
 * busy reason announced, then an animation watched to its end, then a ready notice posted.
 */
#include "game/views/KVPawnV.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnController.h"
#include "game/pawns/KVTurnManagerBusy.h"
#include "game/views/KVOverSceneryNode.h"
#include "game/views/KVPawnDamageFeedback.h"
#include "game/views/KVPuff.h"
#include "game/views/KVViewText.h"
#include "game/world/KVActionEvent.h"

using kvengine::CCNotificationCenter;
using kvengine::CCPoint;
using kvengine::CCSprite;

namespace {

// Converts model metres to points. For example, a pawn at x = 2.5 gives 2.5 × 32 = 80 points.
constexpr float kPawnViewPointsPerMetre = 32.0f;
// At or under this body speed, a launched pawn returns to idle and a pending knock-out may start.
constexpr float kPawnViewSlowSpeed = 1.0f;
// A spawning pawn that reaches this speed is shown at once, before the spawn time runs out.
constexpr float kSpawnRevealSpeed = 0.5f;
constexpr float kSpawnSeconds = 0.8f;
constexpr float kGaugeShowSeconds = 2.0f;
constexpr float kGaugeFadeSeconds = 0.4f;
// Degrees added to the target marker's rotation each second.
constexpr float kMarkerTurnPerSecond = 13.0f;
constexpr const char* kLowSheet = "low_sfx_88_ss";
constexpr const char* kTopSheet = "top_sfx_51_ss";
constexpr const char* kGreenFill = "HP_GaugeSmall_GreenFill.png";
// Busy animations' actions are tagged from here on, so that the view can ask whether each runs.
constexpr int kBusyActionTagBase = 0x4B560000;
// Busy tags cycle through this many values after the base, then wrap to the base again.
constexpr int kBusyActionTagSpan = 0x10000;
constexpr const char* kRedFill = "HP_GaugeSmall_RedFill.png";

kvengine::CCSpriteFrame* frameNamed(const char* name) {
    return kvengine::CCSpriteFrameCache::getInstance()->findSpriteFrameByName(name);
}

// Waits 2 s, then fades out over 0.4 s. Visibility is left unchanged, so callers that need the
// node hidden do that separately.
kvengine::CCFiniteTimeAction* delayThenFade() {
    return kvengine::CCSequence::createWithTwoActions(
        kvengine::CCDelayTime::createWithDuration(kGaugeShowSeconds),
        kvengine::CCFadeOut::createWithDuration(kGaugeFadeSeconds));
}

bool isDamageType(int type) {
    return KVActionEvent::isHit(type);
}

} // namespace

// ---- Helpers ----

KVPawn* KVPawnV::getPawn() const {
    // The cast depends on initWithActor having refused any model that is not a KVPawn.
    return static_cast<KVPawn*>(m_model.get());
}

CCSprite* KVPawnV::getBodySprite() const {
    return static_cast<CCSprite*>(m_sprite.get());
}

// Never returns null. When the frame is missing, an empty sprite is initialised and autoreleased,
// so callers below configure the result without checks.
CCSprite* KVPawnV::spriteOfFrame(const char* frame) {
    if (frameNamed(frame) != nullptr) return CCSprite::createWithSpriteFrameName(frame);
    kvengine::logDebugMessage("pawn view: no frame \"%s\"; an empty sprite stands in", frame);
    CCSprite* sprite = new CCSprite();
    if (!sprite->init()) kvengine::logDebugMessage("pawn view: the stand-in sprite could not be set up");
    sprite->autorelease();
    return sprite;
}

// When the host has no such sheet, the node is only logged and stays without a parent.
void KVPawnV::addToSheet(kvengine::CCNode* node, const char* sheet, int z) {
    kvengine::CCNode* parent = m_host != nullptr ? m_host->viewSheet(sheet) : nullptr;
    if (parent == nullptr) {
        kvengine::logDebugMessage("pawn view: no sheet \"%s\" to draw in", sheet);
        return;
    }
    parent->addChildAtZ(node, z);
}

// Only a host object that is a CCNode can take children. Anything else leaves the node unparented.
void KVPawnV::addToLayer(kvengine::CCNode* node, int z, int tag) {
    if (m_hostObject == nullptr || !m_hostObject->isKindOf("CCNode")) {
        kvengine::logDebugMessage("pawn view: no layer to draw in");
        return;
    }
    static_cast<kvengine::CCNode*>(m_hostObject.get())->addChildAtZWithTag(node, z, tag);
}

// Called every frame from update. It acts only while the node is still a direct child of the
// layer, so after one move it returns at once.
void KVPawnV::liftOverScenery(kvengine::CCNode* node, int z) {
    auto* layer = dynamic_cast<kvengine::CCNode*>(m_hostObject.get());
    if (node == nullptr || layer == nullptr || node->getParent() != layer) return;
    // The layer joins its scene when the mission starts, after the views are made: from then on
    // what must be read over the pawn is drawn over the scenery's front layers.
    kvengine::CCNode* over = KVOverSceneryNode::forLayer(layer);
    // forLayer returns the layer itself while the layer has no parent. The node then waits on the
    // layer and is retried on a later frame.
    if (over == nullptr || over == layer) return;
    // Removing the node from its parent may release the last reference elsewhere. This local hold
    // keeps it alive until the new parent adds it.
    const kvengine::CCRetained<kvengine::CCNode> hold(node);
    // Passes false, unlike detach, which passes true.
    node->removeFromParent(false);
    over->addChildAtZ(node, z);
}

void KVPawnV::detach(kvengine::CCNode* node) {
    if (node != nullptr && node->getParent() != nullptr) node->removeFromParent(true);
}

bool KVPawnV::isAboutModel(kvengine::CCNotification* notification) const {
    return notification != nullptr && m_model != nullptr && notification->getObject() == m_model;
}

void KVPawnV::post(kvengine::CCString* name, kvengine::CCObject* object) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

// Prefers the controller's answer. Without a controller, cos(angle) > 0.98 treats a pawn within
// about 11.5 degrees (0.2 rad) of zero as upright. A missing pawn counts as upright.
bool KVPawnV::isModelUpright() const {
    KVPawn* pawn = getPawn();
    if (pawn == nullptr) return true;
    if (KVPawnController* controller = pawn->getController()) return controller->isPawnUpright();
    return std::cos(pawn->angle) > 0.98f;
}

bool KVPawnV::hasAnimation(AnimationDictionary* animations, const char* key) {
    // Entries are stored only with frames (storeFrameAnimation).
    return animations != nullptr && animations->objectForKey(key) != nullptr;
}

// There are four cases. A missing target or key calls the follow-up at once and returns false. A
// stored forever action runs as it is, ignoring times and the follow-up. A times value of 0 loops
// forever, so the follow-up never runs. Otherwise the animation plays once or is repeated, and
// then the follow-up runs.
bool KVPawnV::runAnimation(kvengine::CCNode* target, AnimationDictionary* animations, const char* key,
                           unsigned times, kvengine::SEL_CallFunc followUp) {
    if (target == nullptr || !hasAnimation(animations, key)) {
        if (followUp != nullptr) (this->*followUp)();
        return false;
    }
    kvengine::CCAction* stored = animations->objectForKey(key);
    if (dynamic_cast<kvengine::CCRepeatForever*>(stored) != nullptr) {
        target->runAction(stored);
        return true;
    }
    auto* finite = static_cast<kvengine::CCFiniteTimeAction*>(stored);
    if (times == 0) {
        target->runAction(
            kvengine::CCRepeatForever::createWithAction(static_cast<kvengine::CCActionInterval*>(finite)));
        return true;
    }
    kvengine::CCFiniteTimeAction* run =
        times > 1 ? kvengine::CCRepeat::createWithActionTimes(finite, times) : finite;
    if (followUp != nullptr)
        run = kvengine::CCSequence::createWithTwoActions(
            run, kvengine::CCCallFunc::createWithTargetSelector(this, followUp));
    target->runAction(run);
    return true;
}

// Like runAnimation, but it also registers the sequence so that `answer` is called if the sequence
// leaves its node before its follow-up ran.
bool KVPawnV::runBusyAnimation(kvengine::CCNode* target, AnimationDictionary* animations, const char* key,
                               unsigned times, kvengine::SEL_CallFunc followUp,
                               kvengine::SEL_CallFunc answer) {
    // A forever action, or one without a follow-up, never has an end to wait for, so nothing is
    // watched.
    if (target == nullptr || !hasAnimation(animations, key) ||
        dynamic_cast<kvengine::CCRepeatForever*>(animations->objectForKey(key)) != nullptr ||
        followUp == nullptr) {
        // Nothing that could end runs: the wait ends now.
        return runAnimation(target, animations, key, times, followUp);
    }
    auto* finite = static_cast<kvengine::CCFiniteTimeAction*>(animations->objectForKey(key));
    kvengine::CCFiniteTimeAction* run =
        times > 1 ? kvengine::CCRepeat::createWithActionTimes(finite, times) : finite;
    kvengine::CCAction* action = kvengine::CCSequence::createWithTwoActions(
        run, kvengine::CCCallFunc::createWithTargetSelector(this, followUp));
    target->runAction(action);
    watchBusyAction(target, action, answer);
    return true;
}

// Keeps one watch per answer: an earlier watch for the same answer is dropped first. The tag lets
// settleBusyAnimations find the action on its node.
void KVPawnV::watchBusyAction(kvengine::CCNode* target, kvengine::CCAction* action,
                              kvengine::SEL_CallFunc answer) {
    if (target == nullptr || action == nullptr || answer == nullptr) return;
    forgetBusyAction(answer);
    action->setTag(kBusyActionTagBase + m_nextBusyTag);
    m_nextBusyTag = (m_nextBusyTag + 1) % kBusyActionTagSpan;
    BusyWatch watch;
    watch.action = action;
    watch.target = target;
    watch.answer = answer;
    m_busyWatches.push_back(std::move(watch));
}

// Walks backwards so that erasing does not skip entries. Returns true when any dropped watch's
// action had not finished.
bool KVPawnV::forgetBusyAction(kvengine::SEL_CallFunc answer) {
    bool owing = false;
    for (size_t i = m_busyWatches.size(); i-- > 0;) {
        if (m_busyWatches[i].answer != answer) continue;
        owing = owing || !m_busyWatches[i].action->isDone();
        m_busyWatches.erase(m_busyWatches.begin() + static_cast<long>(i));
    }
    return owing;
}

// Called at the start of each update. A watched action that is still on its node is kept. One that
// is gone and finished has already run its follow-up. One that is gone but unfinished was stopped,
// so its answer is called now.
void KVPawnV::settleBusyAnimations() {
    if (m_busyWatches.empty()) return;
    std::vector<kvengine::SEL_CallFunc> answers;
    for (size_t i = 0; i < m_busyWatches.size();) {
        BusyWatch& watch = m_busyWatches[i];
        if (watch.target->getActionByTag(watch.action->getTag()) == watch.action) {
            ++i;
            continue;
        }
        // Gone from its node: played out (its follow-up told whoever waits), or cut short.
        if (!watch.action->isDone()) answers.push_back(watch.answer);
        m_busyWatches.erase(m_busyWatches.begin() + static_cast<long>(i));
    }
    if (answers.empty()) return;
    // Keeps this view retained while the answers run, in case one of them leads to its release.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    for (kvengine::SEL_CallFunc answer : answers)
        (this->*answer)();
}

// Builds an animation from frames sprite_word_NN.png, numbered first to last, shown `delay`
// seconds apart. When no frame is found, it returns false and stores nothing, so hasAnimation
// stays false for that key.
bool KVPawnV::storeFrameAnimation(AnimationDictionary* animations, const char* key, const std::string& sprite,
                                  const char* word, int first, int last, float delay, bool forever) {
    if (animations == nullptr) return false;
    kvengine::CCAnimate* animate = KVActorV::createFrameAnimation(sprite, word, first, last, delay);
    if (animate->getAnimation() == nullptr || animate->getAnimation()->getFrames()->count() == 0) {
        kvengine::logDebugMessage("pawn view: no frames \"%s_%s_NN.png\" for \"%s\"", sprite.c_str(), word,
                                  key);
        return false;
    }
    if (forever)
        animations->setObject(kvengine::CCRepeatForever::createWithAction(animate), key);
    else
        animations->setObject(animate, key);
    return true;
}

int KVPawnV::animationCount(const char* key) {
    return KVGameParameters::getInstance()->getAnimSettingInt(getAnimationSetName(), key);
}

// For example, a sprite name "X" gives "X_idle_01.png". A missing name gives "_idle_01.png", which
// initWithActor then rejects if no such frame exists.
std::string KVPawnV::getFirstFrameName() {
    KVPawn* pawn = getPawn();
    const std::string sprite =
        pawn != nullptr && pawn->getSpriteName() != nullptr ? pawn->getSpriteName()->text : "";
    return sprite + "_idle_01.png";
}

kvengine::CCString* KVPawnV::getSpriteSheetName() {
    KVPawn* pawn = getPawn();
    return pawn != nullptr ? pawn->getSpriteSheetName() : nullptr;
}

// ---- Life ----

void KVPawnV::cleanupBeforeDelete() {
    // Observers go first, so no notice reaches a handler while the parts are being dropped.
    CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    m_busyWatches.clear();
    for (kvengine::CCRetained<CCSprite>* sprite : {&m_turnCircle, &m_targetMarker, &m_shadow, &m_spawnSprite,
                                                   &m_hpBubble, &m_gaugeFill, &m_gaugeStroke}) {
        // Actions are stopped before each reset, because some of them hold calls back into this
        // view.
        if (*sprite != nullptr) (*sprite)->stopAllActions();
        sprite->reset();
    }
    if (m_hpLabel != nullptr) m_hpLabel->stopAllActions();
    m_hpLabel.reset();
    if (m_sprite != nullptr) m_sprite->stopAllActions();
    m_animations.reset();
    m_secondAnimations.reset();
    m_damageFeedback.reset();
    KVActorV::cleanupBeforeDelete();
}

bool KVPawnV::initWithActor(KVActor* model, KVActorViewHost* host) {
    // Refused before the base init, so getPawn's cast only ever sees a KVPawn.
    if (model == nullptr || !model->isKindOf("KVPawn")) {
        kvengine::logDebugMessage("KVPawnV::initWithActor: the model is not a pawn");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    KVPawn* pawn = getPawn();
    const std::string firstFrame = getFirstFrameName();
    // A pawn without its first idle frame gets no view. The body and shadow below are built from
    // that frame.
    if (frameNamed(firstFrame.c_str()) == nullptr) {
        kvengine::logDebugMessage("KVPawnV::initWithActor: no frame \"%s\"", firstFrame.c_str());
        return false;
    }
    m_animations.adopt(new AnimationDictionary());
    m_secondAnimations.adopt(new AnimationDictionary());

    CCSprite* body = CCSprite::createWithSpriteFrameName(firstFrame.c_str());
    setSprite(body);
    // Only player-driven or enemy pawns get a turn circle. For the others m_turnCircle stays null,
    // which update checks for.
    if (!pawn->isAIDriven() || pawn->isEnemy()) {
        m_turnCircle = spriteOfFrame("PlayingChar_CircleGrey.png");
        m_turnCircle->setOpacity(255);
        m_turnCircle->setVisible(false);
        addToSheet(m_turnCircle, kLowSheet, 100);
    }
    m_targetMarker = spriteOfFrame("target_enemy.png");
    m_targetMarker->setColor(kvengine::ccColor3B{255, 255, 0});
    m_targetMarker->setOpacity(255);
    m_targetMarker->setVisible(false);
    m_shadow = CCSprite::createWithSpriteFrameName(firstFrame.c_str());
    m_shadow->setColor(kvengine::ccColor3B{0, 0, 0});
    m_shadow->setOpacity(80);
    body->setPosition(
        CCPoint(pawn->positionX * kPawnViewPointsPerMetre, pawn->positionY * kPawnViewPointsPerMetre));

    addToSheet(m_targetMarker, kLowSheet, 150);
    kvengine::CCString* sheet = getSpriteSheetName();
    const std::string sheetName = sheet != nullptr ? sheet->text : "";
    addToSheet(body, sheetName.c_str(), 0);
    addToSheet(m_shadow, sheetName.c_str(), -5);
    // The spawn effect hides the body and shadow until m_spawnTimer runs out or the pawn moves.
    if (host != nullptr && host->showsPawnSpawnEffect()) playSpawnEffect();

    m_gaugePinned = false;
    m_hpLabel = kvengine::CCLabelTTF::createWithString("", HUD_FONT->c_str(), 16.0f);
    if (m_hpLabel != nullptr) {
        // The tap label goes on the host layer at z 1000, with the bubble at 999 just under it.
        addToLayer(m_hpLabel, 1000, 0);
        m_hpLabel->setAnchorPoint(CCPoint(0.5f, 0.5f));
        m_hpLabel->setScale(1.2f);
        m_hpLabel->setVisible(false);
    }
    m_hpBubble = spriteOfFrame("KV_DommageBulleBlanche1.png");
    m_hpBubble->setScale(2.0f);
    m_hpBubble->setVisible(false);
    m_hpBubble->setAnchorPoint(CCPoint(0.5f, 0.4f));
    addToLayer(m_hpBubble, 999);

    m_gaugeFill = spriteOfFrame(kGreenFill);
    addToSheet(m_gaugeFill, kTopSheet, 1000);
    // Anchored at its left edge, so scaling X by the health ratio shortens the fill from the
    // right.
    m_gaugeFill->setAnchorPoint(CCPoint(0.0f, 0.5f));
    m_gaugeFill->setVisible(false);
    m_gaugeFill->setScaleX(1.5f);
    m_gaugeFill->setScaleY(1.4f);
    m_gaugeStroke = spriteOfFrame("HP_GaugeSmall_Stroke.png");
    addToSheet(m_gaugeStroke, kTopSheet, 999);
    m_gaugeStroke->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_gaugeStroke->setVisible(false);
    m_gaugeStroke->setScale(1.5f);

    const float radius = pawn->getRadius();
    // Sized from the pawn's radius. For example, radius 14 gives scale 1 and radius 21 gives 1.5.
    if (m_turnCircle != nullptr) m_turnCircle->setScale(radius / 14.0f);
    m_targetMarker->setScale(radius / 14.0f);
    // Kept as the base that the marker's pulse in update adds to.
    m_markerBaseScale = m_targetMarker->getScale();

    m_highlighted = false;
    m_creatureFlag = false;
    m_inactivityTimer = 0.0f;
    m_state = kStateIdle;
    m_inactivityPosted = false;
    m_hpRatio = 1.0f;

    auto* feedback = new KVPawnDamageFeedback();
    if (!feedback->initWithPawn(pawn))
        kvengine::logDebugMessage("KVPawnV: the damage feedback could not be made");
    m_damageFeedback.adopt(feedback);
    addToLayer(m_damageFeedback, kDamageFeedbackZ);
    // Set after the shadow was built. Each update copies this scale onto the shadow with 5% more.
    body->setScale(1.25f);

    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // Observers marked as filtered receive only notices whose object is this pawn's model. The
    // others check the object themselves.
    struct Observer {
        kvengine::CCString* name;
        kvengine::SEL_Notification handler;
        bool filtered;
    } const observers[] = {
        {EVENT_KELVO_HIGHLIGHT_ON, notification_selector(KVPawnV::onKelvoHighlightOn), true},
        {EVENT_KELVO_HIGHLIGHT_OFF, notification_selector(KVPawnV::onKelvoHighlightOff), true},
        {EVENT_ACTION, notification_selector(KVPawnV::onAction), false},
        {EVENT_SIMPLE_TAP_ON_PAWN, notification_selector(KVPawnV::onSimpleTapOnPawn), false},
        {EVENT_PAWN_FALL, notification_selector(KVPawnV::onPawnFall), false},
        {EVENT_DEAD_PAWN, notification_selector(KVPawnV::onDeadPawn), false},
        {EVENT_MIDDLE_PUFF, notification_selector(KVPawnV::onMiddlePuff), false},
        {EVENT_PAWN_TAKE_DAMAGE, notification_selector(KVPawnV::onPawnTakeDamage), false},
        {EVENT_INACTIVITY, notification_selector(KVPawnV::onInactivity), false},
        {EVENT_ACTIVITY, notification_selector(KVPawnV::onActivity), false},
        {EVENT_MAKE_PAWN_INVISIBLE, notification_selector(KVPawnV::onMakePawnInvisible), true},
        {EVENT_MAKE_PAWN_VISIBLE, notification_selector(KVPawnV::onMakePawnVisible), true},
    };
    for (const Observer& observer : observers)
        centre->addObserver(this, observer.handler, observer.name, observer.filtered ? model : nullptr);
    return true;
}

void KVPawnV::onRemoveActor(kvengine::CCNotification* notification) {
    // Detaching parts and the base removal may release this view, so a local hold keeps it alive
    // for the whole method.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // Nobody waits on a pawn that left: its notices went with it, its controller heard of it.
    m_busyWatches.clear();
    // Each part is taken off its parent with cleanup, whether it sits in a sheet, on the layer or
    // over the scenery.
    for (kvengine::CCNode* node : std::initializer_list<kvengine::CCNode*>{
             m_turnCircle, m_targetMarker, m_hpLabel, m_hpBubble, m_gaugeFill, m_gaugeStroke, m_shadow,
             m_spawnSprite, m_damageFeedback})
        detach(node);
    // The base removal runs only while this view is attached.
    if (m_attached) KVActorV::onRemoveActor(notification);
}

// ---- Frame ----

void KVPawnV::cleanup() {
    // Dropping the watches before the base cleanup means no answer is called for actions that
    // cleanup stops.
    m_busyWatches.clear();
    KVActorV::cleanup();
}

void KVPawnV::update(float dt) {
    KVPawn* pawn = getPawn();
    if (pawn == nullptr || m_sprite == nullptr) return;
    // This runs before anything else in the frame, so a stopped busy animation is answered before
    // the state machine steps.
    settleBusyAnimations();
    KVActorV::update(dt);
    CCSprite* body = getBodySprite();
    CCSprite* helmet = getHelmetSprite();

    // The parts show when 0.8 s have passed, or earlier once the body moves at 0.5 or faster.
    if (m_spawnTimer > 0.0f) {
        m_spawnTimer -= dt;
        if (m_spawnTimer <= 0.0f) {
            m_spawnTimer = 0.0f;
            setPartsVisible(true);
        } else if (pawn->getBodySpeed() >= kSpawnRevealSpeed) {
            m_spawnTimer = 0.0f;
            setPartsVisible(true);
        }
    }

    const int maxHP = pawn->getMaxHP();
    // For example, 3 of 10 hit points gives 0.3. A maximum of 0 gives 0, so the gauge is treated
    // as empty.
    m_hpRatio = maxHP > 0 ? static_cast<float>(pawn->getHitPoints()) / static_cast<float>(maxHP) : 0.0f;

    const CCPoint at = body->getPosition();
    if (m_shadow != nullptr) {
        // A new shadow frame is made only when the body's texture or its frame's origin changed,
        // not on every frame.
        if (m_shadow->getTextureRectInPixels().origin.x != body->getTextureRectInPixels().origin.x ||
            m_shadow->getTextureRectInPixels().origin.y != body->getTextureRectInPixels().origin.y ||
            m_shadow->getTexture() != body->getTexture())
            m_shadow->setDisplayFrame(body->createDisplayedFrame());
        m_shadow->setAnchorPoint(body->getAnchorPoint());
        // The shadow sits 2 points right and 2 down from the body, 5% larger, with the same turn.
        m_shadow->setPosition(CCPoint(at.x + 2.0f, at.y - 2.0f));
        m_shadow->setRotation(body->getRotation());
        m_shadow->setScale(body->getScaleX() * 1.05f);
    }
    if (m_damageFeedback != nullptr) {
        liftOverScenery(m_damageFeedback, kDamageFeedbackZ);
        // The figures follow the body's position. Their own heights are relative to it.
        m_damageFeedback->setPosition(at);
    }

    // Idle on its own turn for long: the gauges of every pawn fade in.
    const bool idleOnTurn = pawn->isTurnActive() && (m_state == kStateIdle || m_state == kStateFidget ||
                                                     m_state == kStateAnchoredIdle);
    if (idleOnTurn) {
        // Posted once per idle stretch, after kInactivitySeconds. The timer stops counting until
        // the pawn leaves idle.
        if (!m_inactivityPosted) {
            m_inactivityTimer += dt;
            if (m_inactivityTimer > kInactivitySeconds) {
                m_inactivityTimer = 0.0f;
                m_inactivityPosted = true;
                post(EVENT_INACTIVITY, nullptr);
            }
        }
    } else if (m_inactivityPosted) {
        m_inactivityPosted = false;
        post(EVENT_ACTIVITY, nullptr);
    } else if (m_inactivityTimer > 0.0f) {
        m_inactivityTimer = 0.0f;
    }

    if (m_turnCircle != nullptr) {
        if (pawn->isSelected()) {
            m_turnCircle->setPosition(at);
            m_turnCircle->setVisible(true);
        } else {
            m_turnCircle->setVisible(false);
        }
    }

    if (m_targetMarker != nullptr) {
        m_targetMarker->setRotation(m_targetMarker->getRotation() + kMarkerTurnPerSecond * dt);
        const bool zoomedOut = m_host != nullptr && m_host->isCameraZoomedOutManually();
        if (!pawn->isBoss() && (m_highlighted || (pawn->isEnemy() && zoomedOut))) {
            // sin^8 stays between 0 and 1 and is near 0 most of the time, so the marker briefly
            // swells by up to 0.2. At 13 degrees per second, rotation/7 sweeps 2π in about 3.4 s,
            // so the peak at ±1 comes about every 1.7 s.
            const float pulse = std::pow(std::sin(m_targetMarker->getRotation() / 7.0f), 8.0f);
            m_targetMarker->setScale(m_markerBaseScale + 0.2f * pulse);
            m_targetMarker->setPosition(at);
            m_targetMarker->setVisible(true);
        } else {
            m_targetMarker->setVisible(false);
        }
    }

    // While the gauge is pinned or shown, its fill and place are refreshed every frame.
    if (m_gaugePinned || m_gaugeShown) {
        refreshHealthGauge();
        placeHealthDisplay();
    }
    // The pin holds for 0 < ratio ≤ 0.5. For example, 0.5 pins and 0.51 unpins. At ratio 0,
    // showHealthGauge shows only the stroke and fades it out, since the fill stays hidden.
    if (m_gaugePinned && (m_hpRatio > 0.5f || m_hpRatio == 0.0f)) {
        refreshHealthGauge();
        m_gaugePinned = false;
        m_gaugeStroke->setVisible(false);
        m_gaugeFill->setVisible(false);
        if (m_hpRatio == 0.0f) showHealthGauge(false);
    } else if (!m_gaugePinned && m_hpRatio > 0.0f && m_hpRatio <= 0.5f) {
        refreshHealthGauge();
        // Pinning stops any running fade and sets the gauge to full opacity, so a low-health gauge
        // stays fully shown until health changes.
        m_gaugeStroke->stopAllActions();
        m_gaugeFill->stopAllActions();
        m_gaugeStroke->setOpacity(255);
        m_gaugeFill->setOpacity(255);
        m_gaugePinned = true;
        m_gaugeStroke->setVisible(true);
        m_gaugeFill->setVisible(true);
        placeHealthDisplay();
    }

    stepAnimationState();

    // While a knock-out, victory or fall is under way, the helmet follows the body's place and
    // turn.
    if (helmet != nullptr && (m_koPending || m_state == kStateVictory || m_state == kStateKoPlaying ||
                              m_state == kStateFalling || m_victoryPending)) {
        helmet->setPosition(body->getPosition());
        helmet->setRotation(body->getRotation());
        if (m_state == kStateFalling) helmet->setScaleX(body->getScaleX());
    }
}

// The tap label sits radius + 35 above the body, the bubble 5 below that label, and the gauge at
// radius + 10.
void KVPawnV::placeHealthDisplay() {
    KVPawn* pawn = getPawn();
    const CCPoint at = m_sprite->getPosition();
    const float radius = pawn->getRadius();
    const CCPoint labelAt(at.x, at.y + radius + 35.0f);
    if (m_hpLabel != nullptr) m_hpLabel->setPosition(labelAt);
    m_hpBubble->setPosition(CCPoint(labelAt.x, labelAt.y - 5.0f));
    m_gaugeStroke->setPosition(CCPoint(at.x, at.y + radius + 10.0f));
    // The stroke is centred and drawn at scale 1.5, so half its width is 0.75 of its size. For
    // example, a 40-point stroke spans 60 points, and the fill starts at x − 30, its left edge.
    m_gaugeFill->setPosition(
        CCPoint(at.x - 0.75f * m_gaugeStroke->getContentSize().width, at.y + radius + 10.0f));
}

void KVPawnV::stepAnimationState() {
    KVPawn* pawn = getPawn();
    CCSprite* body = getBodySprite();
    CCSprite* helmet = getHelmetSprite();
    // While falling, only the helmet is kept on the body. The fall's own actions run to their end.
    if (m_state == kStateFalling) {
        if (helmet != nullptr) {
            helmet->setScaleX(body->getScaleX());
            helmet->setPosition(body->getPosition());
            helmet->setRotation(body->getRotation());
        }
        return;
    }
    if (m_state == kStateFallRequested) {
        body->stopAllActions();
        runAnimation(body, m_animations, "fall", 0, nullptr);
        // The shrink goes to 0.1 over 1 s, then calls onFallFinished. It is watched, so if it is
        // cut short the answer is still called from settleBusyAnimations.
        kvengine::CCAction* shrink = kvengine::CCSequence::createWithTwoActions(
            kvengine::CCScaleTo::createWithDurationScale(1.0f, 0.1f),
            kvengine::CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVPawnV::onFallFinished)));
        body->runAction(shrink);
        watchBusyAction(body, shrink, callfunc_selector(KVPawnV::onFallFinished));
        body->runAction(kvengine::CCFadeTo::createWithDurationOpacity(0.8f, 0));
        if (helmet != nullptr) {
            helmet->stopAllActions();
            runAnimation(helmet, m_secondAnimations, "fall", 0, nullptr);
            helmet->runAction(kvengine::CCFadeTo::createWithDurationOpacity(0.8f, 0));
        }
        // The state is set before the rest of this method runs. m_koPending was already cleared by
        // onPawnFall, so the knock-out branch is skipped.
        m_state = kStateFalling;
    }
    if (m_koPending) {
        // The knock-out waits until the pawn is upright and nearly still (speed ≤ 1), so it does
        // not play mid-flight.
        if (isModelUpright() && pawn->getBodySpeed() <= kPawnViewSlowSpeed) {
            post(EVENT_PAWN_PLAYS_KO, pawn->getVoice());
            body->stopAllActions();
            m_state = kStateKoPlaying;
            m_koPending = false;
            if (helmet != nullptr) {
                helmet->stopAllActions();
                runAnimation(helmet, m_secondAnimations, "ko", 1, nullptr);
            }
            // Cut short, the death goes on all the same: the puff still comes.
            runBusyAnimation(body, m_animations, "ko", 1, callfunc_selector(KVPawnV::onKoFinished),
                             callfunc_selector(KVPawnV::onKoFinished));
        }
    } else if (m_state == kStateKoPlaying) {
        // The knock-out plays to its end.
    } else if (m_victoryPending) {
        if (pawn->isSelected()) pawn->setSelected(false);
        // Victory also waits until the pawn is upright. A dying pawn clears the pending flag
        // without entering the victory state.
        if (isModelUpright()) {
            if (!isDying()) m_state = kStateVictory;
            m_victoryPending = false;
            if (hasAnimation(m_animations, "victory")) {
                body->stopAllActions();
                runAnimation(body, m_animations, "victory", 0, nullptr);
                if (helmet != nullptr) {
                    helmet->stopAllActions();
                    runAnimation(helmet, m_secondAnimations, "victory", 0, nullptr);
                }
            }
        }
    } else if (m_state == kStateVictory) {
        if (pawn->isSelected()) pawn->setSelected(false);
    } else if (m_state == kStateLaunched) {
        // A launched pawn goes back to idle once its body speed falls to 1 or less.
        if (pawn->getBodySpeed() <= kPawnViewSlowSpeed) playIdle();
    }
}

// ---- Health display ----

void KVPawnV::refreshHealthGauge() {
    if (m_gaugeFill == nullptr) return;
    // Above half health the fill is green; above 0 up to half it is red; at 0 it is hidden. For
    // example, a ratio of 0.4 gives a red fill at scale 0.6.
    if (m_hpRatio > 0.5f) {
        if (kvengine::CCSpriteFrame* frame = frameNamed(kGreenFill)) m_gaugeFill->setDisplayFrame(frame);
    } else if (m_hpRatio > 0.0f) {
        if (kvengine::CCSpriteFrame* frame = frameNamed(kRedFill)) m_gaugeFill->setDisplayFrame(frame);
    } else {
        m_gaugeFill->setVisible(false);
    }
    if (m_hpRatio > 0.0f) m_gaugeFill->setScaleX(1.5f * m_hpRatio);
}

void KVPawnV::showHealthGauge(bool fadeIn) {
    // Does nothing while the gauge is pinned, so a low-health gauge never starts fading.
    if (m_gaugePinned || m_gaugeFill == nullptr) return;
    m_gaugeShown = true;
    m_gaugeFill->stopAllActions();
    m_gaugeStroke->stopAllActions();
    refreshHealthGauge();
    m_gaugeStroke->setVisible(true);
    m_gaugeFill->setVisible(m_hpRatio > 0.0f);
    // The inactivity gauge fades in over 1 s and then stays shown until onActivity hides it. The
    // trailing 2 s delay ends without a fade.
    if (fadeIn) {
        for (CCSprite* sprite : {m_gaugeFill.get(), m_gaugeStroke.get()}) {
            sprite->setOpacity(0);
            sprite->runAction(
                kvengine::CCSequence::createWithTwoActions(kvengine::CCFadeIn::createWithDuration(1.0f),
                                                           kvengine::CCDelayTime::createWithDuration(2.0f)));
        }
        return;
    }
    m_gaugeFill->setOpacity(255);
    m_gaugeStroke->setOpacity(255);
    m_gaugeFill->runAction(delayThenFade());
    // Only the stroke's sequence ends in hideHealthDisplay. That call hides both gauge parts and
    // the tap label after the 2.4 s fade.
    m_gaugeStroke->runAction(kvengine::CCSequence::createWithTwoActions(
        delayThenFade(),
        kvengine::CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVPawnV::hideHealthDisplay))));
}

void KVPawnV::hideHealthDisplay() {
    m_gaugeShown = false;
    if (m_hpLabel != nullptr) m_hpLabel->setVisible(false);
    if (m_gaugeFill != nullptr) m_gaugeFill->setVisible(false);
    if (m_gaugeStroke != nullptr) m_gaugeStroke->setVisible(false);
}

// ---- Handlers ----

void KVPawnV::onKelvoHighlightOn(kvengine::CCNotification* notification) {
    (void)notification;
    m_highlighted = true;
}

void KVPawnV::onKelvoHighlightOff(kvengine::CCNotification* notification) {
    (void)notification;
    m_highlighted = false;
}

void KVPawnV::onAction(kvengine::CCNotification* notification) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    if (object == nullptr || !object->isKindOf("KVActionEvent") || m_model == nullptr) return;
    auto* event = static_cast<KVActionEvent*>(object);
    // This pawn is the target of a hit or of type 4, or it is the actor of type 5 or 6.
    const bool affected = event->target == m_model && (isDamageType(event->type) || event->type == 4);
    const bool acting = event->actor == m_model && (event->type == 5 || event->type == 6);
    if (!affected && !acting) return;
    refreshHealthGauge();
    showHealthGauge(false);
    // Also set here, because showHealthGauge returns before setting it while the gauge is pinned.
    m_gaugeShown = true;
}

void KVPawnV::onSimpleTapOnPawn(kvengine::CCNotification* notification) {
    if (!isAboutModel(notification)) return;
    KVPawn* pawn = getPawn();
    // The text takes the current and maximum hit points. Label and bubble both fade after 2 + 0.4
    // s.
    const std::string text =
        kvviewtext::formatLocalised("On touched pawn", {pawn->getHitPoints(), pawn->getMaxHP()});
    if (m_hpLabel != nullptr) {
        m_hpLabel->setColor(kvengine::ccColor3B{255, 255, 255});
        m_hpLabel->stopAllActions();
        m_hpLabel->setString(text.c_str());
        m_hpLabel->setVisible(true);
        m_hpLabel->setOpacity(255);
        m_hpLabel->runAction(delayThenFade());
    }
    m_hpBubble->stopAllActions();
    if (kvengine::CCSpriteFrame* frame = frameNamed("Kv_EncartHP_bleu.png"))
        m_hpBubble->setDisplayFrame(frame);
    m_hpBubble->setScale(2.0f);
    m_hpBubble->setVisible(true);
    m_hpBubble->setOpacity(255);
    m_hpBubble->runAction(delayThenFade());
    placeHealthDisplay();
    showHealthGauge(false);
}

void KVPawnV::onPawnFall(kvengine::CCNotification* notification) {
    if (!isAboutModel(notification)) return;
    // The busy answers below may lead to this view's release, so it is held for the whole method.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // The fall takes the place of a knock-out under way: no puff follows it.
    m_koPending = false;
    // Drops the knock-out watch and answers its reason, so a fall that replaces a knock-out still
    // ends the wait once.
    forgetBusyAction(callfunc_selector(KVPawnV::onKoFinished));
    KVBusyReason::answer(this, kKnockOutReason);
    getPawn()->removed = true;
    // Removing this observer makes any later fall notice for this pawn do nothing.
    CCNotificationCenter::getInstance()->removeObserver(this, EVENT_PAWN_FALL);
    if (hasAnimation(m_animations, "fall")) {
        KVBusyReason::announce(this, kFallReason, m_model);
        // The fall's actions start on the next update, in stepAnimationState.
        m_state = kStateFallRequested;
    } else {
        // Without a fall animation, the pawn is ready at once and nothing is announced.
        post(EVENT_DEAD_PAWN_READY, m_model);
    }
}

void KVPawnV::onDeadPawn(kvengine::CCNotification* notification) {
    if (!isAboutModel(notification)) return;
    // Handled once only. The knock-out then waits in stepAnimationState until the pawn is upright
    // and slow.
    CCNotificationCenter::getInstance()->removeObserver(this, EVENT_DEAD_PAWN);
    if (hasAnimation(m_animations, "ko")) {
        KVBusyReason::announce(this, kKnockOutReason, m_model);
        // The puff is created here. Its middle notice, handled in onMiddlePuff, answers the
        // knock-out reason.
        KVPuff::create(getPawn());
        m_koPending = true;
        m_state = kStateKoRequested;
    } else {
        post(EVENT_DEAD_PAWN_READY, m_model);
    }
}

void KVPawnV::onMiddlePuff(kvengine::CCNotification* notification) {
    if (!isAboutModel(notification)) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    KVBusyReason::answer(this, kKnockOutReason);
    post(EVENT_DEAD_PAWN_READY, m_model);
}

void KVPawnV::onPawnTakeDamage(kvengine::CCNotification* notification) {
    // A dying pawn keeps its knock-out or fall running: cutting it would keep the pawn (and the
    // turn) waiting for an end that never comes.
    if (!isAboutModel(notification) || isDying()) return;
    m_state = kStateHit;
    m_sprite->stopAllActions();
    if (CCSprite* helmet = getHelmetSprite()) {
        helmet->stopAllActions();
        runAnimation(helmet, m_secondAnimations, "hit", 10, nullptr);
    }
    // Plays the hit animation 10 times and then returns to idle. Without a hit animation,
    // onHitFinished runs at once, so the pawn goes straight to idle.
    runAnimation(m_sprite, m_animations, "hit", 10, callfunc_selector(KVPawnV::onHitFinished));
}

void KVPawnV::onInactivity(kvengine::CCNotification* notification) {
    (void)notification;
    showHealthGauge(true);
}

void KVPawnV::onActivity(kvengine::CCNotification* notification) {
    (void)notification;
    // A pinned low-health gauge stays shown. Otherwise the gauge is hidden at once with no fade.
    if (m_gaugePinned || m_gaugeFill == nullptr) return;
    m_gaugeFill->stopAllActions();
    m_gaugeStroke->stopAllActions();
    m_gaugeFill->setVisible(false);
    m_gaugeStroke->setVisible(false);
    m_gaugeShown = false;
}

void KVPawnV::onMakePawnInvisible(kvengine::CCNotification* notification) {
    (void)notification;
    setPartsVisible(false);
}

void KVPawnV::onMakePawnVisible(kvengine::CCNotification* notification) {
    (void)notification;
    setPartsVisible(true);
}

// ---- Animation ----

void KVPawnV::playIdle() {
    if (m_sprite == nullptr) return;
    m_sprite->stopAllActions();
    m_state = kStateIdle;
    // A times value of 0 makes the idle animation loop until another animation stops it.
    runAnimation(m_sprite, m_animations, "idle", 0, nullptr);
}

void KVPawnV::playLaunched() {
    if (m_sprite == nullptr) return;
    runAnimation(m_sprite, m_animations, "launched", 0, nullptr);
    // stepAnimationState switches back to idle once the body is slow.
    m_state = kStateLaunched;
}

void KVPawnV::onHitFinished() {
    playIdle();
}

void KVPawnV::setPartsVisible(bool visible) {
    // Only the body and its shadow change. The helmet, gauges and markers keep their own
    // visibility.
    if (m_sprite != nullptr) m_sprite->setVisible(visible);
    if (m_shadow != nullptr) m_shadow->setVisible(visible);
}

void KVPawnV::onKoFinished() {
    if (m_sprite != nullptr) m_sprite->stopAllActions();
    // The begin notice starts the puff. onMiddlePuff later answers the knock-out reason.
    post(EVENT_BEGIN_PUFF, m_model);
}

void KVPawnV::onFallFinished() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // The fall reason is answered before the ready notice is posted, so the wait is over by the
    // time the notice is handled.
    KVBusyReason::answer(this, kFallReason);
    post(EVENT_DEAD_PAWN_READY, m_model);
}

void KVPawnV::setSpawnSprite(CCSprite* sprite) {
    m_spawnSprite = sprite;
}

void KVPawnV::playSpawnEffect() {
    CCSprite* spawn = spriteOfFrame("spawn_pawn_01.png");
    setSpawnSprite(spawn);
    spawn->setScale(2.0f);
    spawn->setPosition(m_sprite->getPosition());
    // Thirteen frames at 0.1 s give a 1.3 s effect, which outlasts the 0.8 s the body stays
    // hidden.
    storeFrameAnimation(m_animations, "spawn_pawn", "spawn", "pawn", 1, 13, 0.1f);
    m_spawnTimer = kSpawnSeconds;
    setPartsVisible(false);
    addToSheet(spawn, kTopSheet, 150);
    // Plays once, then hides the spawn sprite. When the frames are missing, the sprite is hidden
    // at once.
    runAnimation(spawn, m_animations, "spawn_pawn", 1, callfunc_selector(KVPawnV::hideSpawnSprite));
}

void KVPawnV::hideSpawnSprite() {
    // The sprite is only hidden. It stays in its sheet until onRemoveActor detaches it.
    if (m_spawnSprite != nullptr) m_spawnSprite->setVisible(false);
}
