// The kelvo view's attacks and power-ups: the area and distance attacks, the spiky shell, the
// ninja log, the icon of a picked-up power-up and the sushi's red stamina bubbles. The attacks'
// logic (targets, damage) is the controllers' and the attack actors'; this side plays the frames
// and posts the notifications they wait on.
#include <cstdio>
#include <cstdlib>

#include "engine/actions/CCBlink.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "engine/director/CCDirector.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/attacks/KVProjectile.h"
#include "game/pawns/KVKelvo.h"
#include "game/pawns/KVTurnManagerBusy.h"
#include "game/powerups/KVPowerup.h"
#include "game/views/KVKelvoV.h"

using kvengine::CCNotificationCenter;
using kvengine::CCPoint;
using kvengine::CCSprite;

namespace {

// Multiplies a model position in metres into points when the ninja log is placed; a kelvo at x =
// 2.5 m puts the log at x = 80.
constexpr float kKelvoVEffectsPointsPerMetre = 32.0f;
// Seconds per frame of both area-attack strips, "aoe" and "aoeEnd".
constexpr float kAttackFrameDelay = 0.05f;
// Seconds per frame of the aim, the eight shoot strips and the distance recovery.
constexpr float kShotFrameDelay = 0.07f;
constexpr int kAimSectors = 8;
// A picked-up power-up whose kind equals this value turns the stamina bubbles red and starts the
// wait for its "EVENT_END_OF_SUSHI".
constexpr int kSushiKind = 1;
// The reason of the view's busy notice while the spiky shell drops and its dust settles.
constexpr const char* kShellReason = "spiky shell";

// A null sprite is ignored, and a frame missing from the cache is only logged, so the sprite keeps
// whatever frame it showed.
void showFrameOn(CCSprite* sprite, const char* name) {
    if (sprite == nullptr) return;
    if (kvengine::CCSpriteFrame* frame =
            kvengine::CCSpriteFrameCache::getInstance()->findSpriteFrameByName(name))
        sprite->setDisplayFrame(frame);
    else
        kvengine::logDebugMessage("KVKelvoV: no frame \"%s\"", name);
}

// The keys built here must match the ones buildAttackAnimations stores; sector 3 gives
// "distantAttackShoot3".
std::string shootKey(int sector) {
    return "distantAttackShoot" + std::to_string(sector);
}

// "%.2d" pads the number to at least two digits: 5 gives "<sprite>_attack_05.png" and 30 gives
// "<sprite>_attack_30.png".
std::string attackFrame(const std::string& sprite, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.2d", number);
    return sprite + "_attack_" + digits + ".png";
}

// Blinks `sprite` `times` over `seconds`, then calls `done` on `view`.
void blinkThen(CCSprite* sprite, float seconds, unsigned times, kvengine::CCObject* view,
               kvengine::SEL_CallFunc done) {
    // The callback comes only after the whole blink, so an action stopped early never reaches
    // `done`.
    sprite->runAction(kvengine::CCSequence::createWithTwoActions(
        kvengine::CCBlink::createWithDurationBlinks(seconds, times),
        kvengine::CCCallFunc::createWithTargetSelector(view, done)));
}

} // namespace

// y grows upwards here. Worked cases: (1, 0) fails every upper test after the first and gives 3;
// (0, 1) gives 1; (-1, 1) gives 0; (0, -1) gives 5; (1, -1) gives 4; (-1, 0) falls through to 7.
int KVKelvoV::aimSector(float x, float y) {
    // Points above the line y = -x/2 take the upper branch. A point on the line fails the strict
    // test and so goes to the lower branch.
    if (y > -x / 2.0f) {
        if (y < -2.0f * x) return 0;
        if (y > 2.0f * x) return 1;
        if (y > x / 2.0f) return 2;
        return 3;
    }
    // The lower branch mirrors the upper one, testing against the same two slopes in the opposite
    // turn.
    if (y > -2.0f * x) return 4;
    if (y < 2.0f * x) return 5;
    if (y < x / 2.0f) return 6;
    return 7;
}

// Every strip is built from one numbered frame run of the body sprite. When the helmet shows, a
// twin is built from the helmet sheet with the same numbers and delay, so both stay frame for
// frame in step.
void KVKelvoV::buildAttackAnimations(bool helmetVisible) {
    KVKelvo* kelvo = getKelvo();
    const std::string body = spriteName();
    const std::string hat = helmetName();
    auto build = [&](const std::string& key, const char* word, int first, int last, float delay) {
        storeFrameAnimation(m_animations, key.c_str(), body, word, first, last, delay);
        if (helmetVisible)
            storeFrameAnimation(m_secondAnimations, key.c_str(), hat, word, first, last, delay);
    };
    // "aoe" holds frames 1 to the "aoe_start" count, and "aoeEnd" holds the frames after it. If
    // that count is under 30, the impact frame never plays in "aoe", and the strike waits for the
    // strip's end.
    if (kelvo->hasAOEAttack()) {
        // One strip split in two: the wind-up with the impact frame, then the recovery.
        const int start = animationCount("aoe_start");
        build("aoe", "attack", 1, start, kAttackFrameDelay);
        build("aoeEnd", "attack", start + 1, start + animationCount("aoe_end"), kAttackFrameDelay);
    }
    // The strips follow one another in a single frame run. With shoot_start 5 and shoot_middle 4,
    // the aim is 1 to 5, sector 0 is 6 to 9, sector 7 is 34 to 37, and the recovery starts at 38.
    if (kelvo->hasDistanceAttack()) {
        // The aim, then eight shoot strips (one a sector), then the recovery.
        const int s = animationCount("shoot_start");
        const int m = animationCount("shoot_middle");
        build("distantAttackBeginning", "attack_distant", 1, s, kShotFrameDelay);
        for (int k = 0; k < kAimSectors; ++k)
            build(shootKey(k), "attack_distant", s + k * m + 1, s + (k + 1) * m, kShotFrameDelay);
        build("distantAttackEnd", "attack_distant", s + kAimSectors * m + 1,
              s + kAimSectors * m + animationCount("shoot_end"), kShotFrameDelay);
    }
}

// Keys with no stored animation are skipped, so a chain may hold only some of the strips, or none
// of them.
kvengine::CCAction* KVKelvoV::runAnimationChain(kvengine::CCNode* target, AnimationDictionary* animations,
                                                std::initializer_list<const char*> keys,
                                                kvengine::SEL_CallFunc followUp) {
    std::vector<kvengine::CCFiniteTimeAction*> steps;
    if (target != nullptr)
        for (const char* key : keys)
            if (hasAnimation(animations, key))
                steps.push_back(static_cast<kvengine::CCFiniteTimeAction*>(animations->objectForKey(key)));
    // The follow-up is the last step, so it runs only after every found strip has played.
    if (followUp != nullptr) steps.push_back(kvengine::CCCallFunc::createWithTargetSelector(this, followUp));
    // An empty list here means a null target and no follow-up, or no strips and no follow-up.
    // Nothing runs then.
    if (steps.empty()) return nullptr;
    // With no target, the only step is the follow-up, and it is called at once, so the caller's
    // continuation still happens without frames.
    if (target == nullptr) {
        (this->*followUp)();
        return nullptr;
    }
    kvengine::CCAction* chain = kvengine::CCSequence::createWithActionList(steps.data(), steps.size());
    target->runAction(chain);
    return chain;
}

// Runs once an update. Its parts only read the body's position and frame, so it depends on the
// body sprite existing.
void KVKelvoV::updateEffects() {
    KVKelvo* kelvo = getKelvo();
    CCSprite* body = getBodySprite();
    if (kelvo == nullptr || body == nullptr) return;
    // The strike comes with the impact frame; onAoeAnimEnd covers a strip without one.
    if (m_aoeOverOwed &&
        body->isFrameDisplayed(kvengine::CCSpriteFrameCache::getInstance()->findSpriteFrameByName(
            attackFrame(spriteName(), kAoeImpactFrame).c_str()))) {
        // Clearing the flag before posting means neither onAoeAnimEnd nor strikeAreaAttack posts
        // the strike again for this attack.
        m_waitCounter = 0;
        m_aoeOverOwed = false;
        post(EVENT_AOE_ANIM_OVER, m_model);
    }
    if (m_shellOn && m_spikyShell != nullptr) {
        m_spikyShell->setPosition(body->getPosition());
        // A blink starts when the random value's remainder is 0 or 1, so 2 of the 300 remainders
        // start one.
        const bool start = kvengine::CCRandom::next() % 300 <= 1;
        if (start || m_shellBlinkCounter > 0) {
            // Timing: the update that starts a blink shows the blink frame and sets 1. The next 19
            // updates count up to 20, and the update after that restores the active frame. The
            // blink frame therefore shows for 20 updates.
            if (m_shellBlinkCounter == 0) {
                showFrameOn(m_spikyShell, "spikyshell_blink.png");
                m_shellBlinkCounter = 1;
            } else if (m_shellBlinkCounter < kShellBlinkUpdates) {
                ++m_shellBlinkCounter;
            } else {
                showFrameOn(m_spikyShell, "spikyshell_active.png");
                m_shellBlinkCounter = 0;
            }
        }
        // Re-hidden every update while the shell is on, so anything that shows the shadow again is
        // undone at once.
        if (m_shadow != nullptr) m_shadow->setVisible(false);
    }
    // The icon follows the body at radius + 15 points above it. With radius 10 that is 25, or 35
    // once the shell has doubled the radius to 20.
    if (m_powerupIcon != nullptr)
        m_powerupIcon->setPosition(
            CCPoint(body->getPosition().x, body->getPosition().y + kelvo->getRadius() + 15.0f));
}

// ---- Area attack ----

void KVKelvoV::onAoeAnimStart(kvengine::CCNotification* notification) {
    (void)notification;
    // The flag is raised before the strip starts, so the impact frame seen by updateEffects is
    // known to belong to this attack.
    if (m_sprite == nullptr) return;
    m_sprite->stopAllActions();
    m_state = kStateAttack;
    m_aoeOverOwed = true;
    if (m_helmet != nullptr) {
        m_helmet->stopAllActions();
        runAnimation(m_helmet, m_secondAnimations, "aoe", 1, nullptr);
    }
    // strikeAreaAttack is given as the second selector, beside the end callback. Whichever comes
    // first of the impact frame, that selector or onAoeAnimEnd posts the strike; the flag lets
    // only the first one post.
    runBusyAnimation(m_sprite, m_animations, "aoe", 1, callfunc_selector(KVKelvoV::onAoeAnimEnd),
                     callfunc_selector(KVKelvoV::strikeAreaAttack));
}

void KVKelvoV::strikeAreaAttack() {
    if (!m_aoeOverOwed) return;
    m_aoeOverOwed = false;
    post(EVENT_AOE_ANIM_OVER, m_model);
}

void KVKelvoV::onAoeAnimEnd() {
    // Keeps this view retained until the method returns, because the post and the animation calls
    // run other code while the view is still in use.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    strikeAreaAttack();
    if (m_helmet != nullptr) {
        m_helmet->stopAllActions();
        runAnimation(m_helmet, m_secondAnimations, "aoeEnd", 1, nullptr);
    }
    if (m_sprite != nullptr)
        runAnimation(m_sprite, m_animations, "aoeEnd", 1, callfunc_selector(KVKelvoV::onAttackEnd));
}

// onAnchorStart gets a null notification here, so it must not rely on one.
void KVKelvoV::onAttackEnd() {
    KVKelvo* kelvo = getKelvo();
    if (kelvo != nullptr && kelvo->isAnchored())
        onAnchorStart(nullptr);
    else
        playIdle();
}

// ---- Distance attack ----

bool KVKelvoV::readTarget(kvengine::CCArray* payload, float* x, float* y) {
    // The payload needs at least two entries, and both must be CCString. Any other payload is
    // refused before anything is parsed.
    if (payload == nullptr || payload->count() < 2) return false;
    auto* textX = dynamic_cast<kvengine::CCString*>(payload->objectAtIndex(0));
    auto* textY = dynamic_cast<kvengine::CCString*>(payload->objectAtIndex(1));
    if (textX == nullptr || textY == nullptr) return false;
    *x = static_cast<float>(std::atof(textX->text.c_str()));
    *y = static_cast<float>(std::atof(textY->text.c_str()));
    return true;
}

void KVKelvoV::onDistanceAttackAnimStart(kvengine::CCNotification* notification) {
    KVKelvo* kelvo = getKelvo();
    // Every view hears every shot; only the kelvo whose turn runs takes it.
    if (kelvo == nullptr || !kelvo->isTurnActive() || m_sprite == nullptr) return;
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    auto* payload = dynamic_cast<kvengine::CCArray*>(object);
    float x = 0.0f, y = 0.0f;
    if (!readTarget(payload, &x, &y)) {
        kvengine::logDebugMessage("KVKelvoV: a distance attack without its target");
        return;
    }
    // Kept in a retained member so the target outlives the notification until the shot leaves.
    m_distanceTarget = payload;
    // The payload is the target's place: the aim is the way from the kelvo to it.
    m_aimSector = aimSector(x - kelvo->positionX, y - kelvo->positionY);
    const std::string shoot = shootKey(m_aimSector);
    m_sprite->stopAllActions();
    kvengine::CCAction* aim =
        runAnimationChain(m_sprite, m_animations, {"distantAttackBeginning", shoot.c_str()},
                          callfunc_selector(KVKelvoV::fireDistanceAttack));
    // Cut short, the shot still leaves: the attack was paid for and the turn waits for it.
    watchBusyAction(m_sprite, aim, callfunc_selector(KVKelvoV::shootDistanceAttack));
    // The helmet chain has no follow-up, so only the body's chain fires the shot and answers the
    // notice.
    m_state = kStateAttack;
    if (m_helmet != nullptr) {
        m_helmet->stopAllActions();
        runAnimationChain(m_helmet, m_secondAnimations, {"distantAttackBeginning", shoot.c_str()}, nullptr);
    }
}

// Returns true whenever the kept target can be read. A projectile whose launch fails is only
// logged, and "EVENT_DISTANCE_ATTACK_TRIGGERED" is still posted.
bool KVKelvoV::launchDistanceShot() {
    KVKelvo* kelvo = getKelvo();
    float x = 0.0f, y = 0.0f;
    if (kelvo == nullptr || !readTarget(m_distanceTarget, &x, &y)) return false;
    auto* shot = new KVDistanceAttackProjectile();
    if (!shot->launch(kelvo->positionX, kelvo->positionY, x - kelvo->positionX, y - kelvo->positionY, kelvo))
        kvengine::logDebugMessage("KVKelvoV: the shot could not be launched");
    // The view keeps no pointer to the projectile after launching it.
    shot->autorelease();
    post(EVENT_DISTANCE_ATTACK_TRIGGERED, m_model);
    return true;
}

void KVKelvoV::shootDistanceAttack() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    launchDistanceShot();
    m_distanceTarget.reset();
    // Answered even when no shot could be made, so the turn is not left waiting.
    KVBusyReason::answer(m_model, KVBusyReason::kDistanceAttack);
}

void KVKelvoV::fireDistanceAttack() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    // Without a readable target there are no recovery frames, but the busy notice is still
    // answered.
    if (!launchDistanceShot()) {
        m_distanceTarget.reset();
        KVBusyReason::answer(m_model, KVBusyReason::kDistanceAttack);
        return;
    }
    if (m_sprite != nullptr) {
        m_sprite->stopAllActions();
        // The recovery's follow-up is idle, so the body ends in its idle loop after every fired
        // shot.
        runAnimation(m_sprite, m_animations, "distantAttackEnd", 1, callfunc_selector(KVPawnV::playIdle));
    }
    if (m_helmet != nullptr) {
        m_helmet->stopAllActions();
        runAnimation(m_helmet, m_secondAnimations, "distantAttackEnd", 1, nullptr);
    }
    m_distanceTarget.reset();
    // Answered after the recovery has started, so the turn may go on while those frames still
    // play.
    KVBusyReason::answer(m_model, KVBusyReason::kDistanceAttack);
}

// ---- Spiky shell ----

void KVKelvoV::onSpikyShellEquip(kvengine::CCNotification* notification) {
    (void)notification;
    CCSprite* body = getBodySprite();
    if (m_spikyShell == nullptr || body == nullptr) return;
    // The shell starts one window height above the body and moves down by the same height, so it
    // lands on the body in 0.5 s. The 720-degree rotation runs over the same 0.5 s.
    const float h = kvengine::CCDirector::getInstance()->getWinSize().height;
    m_spikyShell->stopAllActions();
    m_spikyShell->setPosition(CCPoint(body->getPosition().x, body->getPosition().y + h));
    m_spikyShell->setVisible(true);
    kvengine::CCAction* drop = kvengine::CCSpawn::createWithTwoActions(
        kvengine::CCRotateBy::createWithDurationAngle(0.5f, 720.0f),
        kvengine::CCSequence::createWithTwoActions(
            kvengine::CCMoveBy::createWithDurationPosition(0.5f, CCPoint(0.0f, -h)),
            kvengine::CCCallFunc::createWithTargetSelector(this,
                                                           callfunc_selector(KVKelvoV::activateSpikyShell))));
    m_spikyShell->runAction(drop);
    // Cut short, the drop (or its dust, below) lets the turn go on all the same.
    watchBusyAction(m_spikyShell, drop, callfunc_selector(KVKelvoV::onDirtPuffEnd));
    // The shell's busy notice is answered exactly once: by onDirtPuffEnd at the dust's end, by the
    // cut-short answer, or by onSpikyShellUnequip when it forgets a pending drop.
    KVBusyReason::announce(this, kShellReason, m_model);
}

void KVKelvoV::activateSpikyShell() {
    KVKelvo* kelvo = getKelvo();
    if (kelvo == nullptr || m_spikyShell == nullptr) return;
    showFrameOn(m_spikyShell, "spikyshell_active.png");
    // The guard keeps the radius from doubling twice if the shell closes again before it is taken
    // off. A radius of 10 becomes 20, and unequipping halves it back to 10.
    if (!m_shellOn) {
        m_shellOn = true;
        kelvo->setProtected(true);
        kelvo->setRadius(kelvo->getRadius() * 2.0f);
    }
    m_shellBlinkCounter = 0;
    if (m_sprite != nullptr) m_sprite->setVisible(false);
    if (m_helmet != nullptr) m_helmet->setVisible(false);
    if (m_shadow != nullptr) m_shadow->setVisible(false);
    // Without a dirt puff sprite there is nothing to wait for, so the busy notice is answered at
    // once.
    if (m_dirtPuff == nullptr) {
        onDirtPuffEnd();
        return;
    }
    m_dirtPuff->stopAllActions();
    m_dirtPuff->setPosition(m_spikyShell->getPosition());
    m_dirtPuff->setVisible(true);
    // The dust's end and its cut-short answer both go to onDirtPuffEnd, so the notice is answered
    // either way.
    runBusyAnimation(m_dirtPuff, m_animations, "dirtyPuff", 1, callfunc_selector(KVKelvoV::onDirtPuffEnd),
                     callfunc_selector(KVKelvoV::onDirtPuffEnd));
}

void KVKelvoV::onDirtPuffEnd() {
    if (m_dirtPuff != nullptr) m_dirtPuff->setVisible(false);
    KVBusyReason::answer(this, kShellReason);
}

void KVKelvoV::onSpikyShellUnequip(kvengine::CCNotification* notification) {
    (void)notification;
    KVKelvo* kelvo = getKelvo();
    if (kelvo == nullptr) return;
    // A drop or its dust cut short here never reaches its end: the notice is answered below.
    const bool owing = forgetBusyAction(callfunc_selector(KVKelvoV::onDirtPuffEnd));
    if (m_spikyShell != nullptr) m_spikyShell->stopAllActions();
    if (m_dirtPuff != nullptr) {
        m_dirtPuff->stopAllActions();
        m_dirtPuff->setVisible(false);
    }
    // The shell is set back to its plain frame before it is hidden, so the next drop starts from
    // that frame and not from the active or blink one.
    showFrameOn(m_spikyShell, "spikyshell.png");
    // Only a shell that closed has doubled the radius; one taken off while still dropping has not.
    if (m_shellOn) {
        m_shellOn = false;
        kelvo->setProtected(false);
        kelvo->setRadius(kelvo->getRadius() / 2.0f);
    }
    if (m_spikyShell != nullptr) m_spikyShell->setVisible(false);
    if (m_sprite != nullptr) m_sprite->setVisible(true);
    if (m_helmet != nullptr) m_helmet->setVisible(true);
    if (m_shadow != nullptr) m_shadow->setVisible(true);
    if (owing) KVBusyReason::answer(this, kShellReason);
}

void KVKelvoV::onSpikyShellSpike(kvengine::CCNotification* notification) {
    (void)notification;
}

// Only visibility changes here: m_shellOn, the protection and the doubled radius are left as they
// are before the pawn view handles the fall.
void KVKelvoV::onPawnFall(kvengine::CCNotification* notification) {
    if (isAboutModel(notification) && m_shellOn) {
        if (m_spikyShell != nullptr) m_spikyShell->setVisible(false);
        if (m_sprite != nullptr) m_sprite->setVisible(true);
        if (m_helmet != nullptr) m_helmet->setVisible(true);
    }
    KVPawnV::onPawnFall(notification);
}

// ---- Ninja log, power-up icon, sushi ----

void KVKelvoV::onNinjaLogFx(kvengine::CCNotification* notification) {
    (void)notification;
    KVKelvo* kelvo = getKelvo();
    if (kelvo == nullptr) return;
    // Any earlier log is removed first, so at most one log is shown.
    removeNinjaLog();
    CCSprite* log = spriteOfFrame("NinjaLog.png");
    if (log == nullptr) return;
    m_ninjaLog = log;
    m_ninjaLog->setPosition(CCPoint(kelvo->positionX * kKelvoVEffectsPointsPerMetre,
                                    kelvo->positionY * kKelvoVEffectsPointsPerMetre));
    // Drawn from the sheet that holds its frame.
    addToSheet(m_ninjaLog, "low_sfx_51_ss", 10);
    // The log blinks 4 times over 2 s and is then removed by the blink's callback.
    blinkThen(m_ninjaLog, 2.0f, 4, this, callfunc_selector(KVKelvoV::removeNinjaLog));
}

// When no log is held, the call does nothing, so repeated calls are harmless.
void KVKelvoV::removeNinjaLog() {
    if (m_ninjaLog == nullptr) return;
    // take() gives this method the held reference. The reference is dropped with release only
    // after the sprite is stopped and detached.
    CCSprite* log = m_ninjaLog.take();
    log->stopAllActions();
    detach(log);
    log->release();
}

void KVKelvoV::onPowerupPickedUp(kvengine::CCNotification* notification) {
    (void)notification;
    KVKelvo* kelvo = getKelvo();
    CCSprite* body = getBodySprite();
    if (kelvo == nullptr || body == nullptr) return;
    removePowerupIcon();
    kvengine::CCMutableArray<KVPowerup*>* modifiers = kelvo->getModifiers();
    // The newest modifier is taken to be the last one in the kelvo's list, and its icon is the one
    // shown.
    KVPowerup* newest = modifiers != nullptr ? modifiers->lastObject() : nullptr;
    if (newest == nullptr) {
        kvengine::logDebugMessage("KVKelvoV: a power-up picked up but none carried");
        return;
    }
    kvengine::CCString* icon = newest->getIconName();
    CCSprite* sprite = icon != nullptr ? spriteOfFrame(icon->text.c_str()) : nullptr;
    if (sprite != nullptr) {
        m_powerupIcon = sprite;
        m_powerupIcon->setPosition(
            CCPoint(body->getPosition().x, body->getPosition().y + kelvo->getRadius() + 15.0f));
        m_powerupIcon->setScale(1.5f);
        addToSheet(m_powerupIcon, "top_sfx_51_ss", 20);
        blinkThen(m_powerupIcon, 2.0f, 4, this, callfunc_selector(KVKelvoV::removePowerupIcon));
    } else {
        kvengine::logDebugMessage("KVKelvoV: power-up kind %d has no icon to show", newest->kind);
    }
    if (newest->kind == kSushiKind) {
        showBubbleFrame("PlayingChar_BubbleRed.png");
        // The flag keeps the observer from being added twice when a second sushi is picked up
        // before the first one ends.
        if (!m_sushiWatched) {
            m_sushiWatched = true;
            CCNotificationCenter::getInstance()->addObserver(
                this, notification_selector(KVKelvoV::onEndOfSushi), EVENT_END_OF_SUSHI);
        }
    }
}

// Undoes onPowerupPickedUp's icon in the same way removeNinjaLog undoes the log.
void KVKelvoV::removePowerupIcon() {
    if (m_powerupIcon == nullptr) return;
    CCSprite* icon = m_powerupIcon.take();
    icon->stopAllActions();
    detach(icon);
    icon->release();
}

void KVKelvoV::onEndOfSushi(kvengine::CCNotification* notification) {
    // Every view hears every end of a sushi. Only the one about this view's model restores the
    // plain bubbles and stops observing.
    if (!isAboutModel(notification)) return;
    showBubbleFrame("PlayingChar_Bubble.png");
    m_sushiWatched = false;
    CCNotificationCenter::getInstance()->removeObserver(this, EVENT_END_OF_SUSHI);
}

// Changes the frame of every bubble, shown or hidden, so bubbles shown later already wear the
// current colour.
void KVKelvoV::showBubbleFrame(const char* frame) {
    if (m_bubbles == nullptr) return;
    for (unsigned i = 0; i < m_bubbles->count(); ++i)
        showFrameOn(m_bubbles->objectAtIndex(i), frame);
}
