/*
 * Shows a trigger as a looping animated sprite whose frames are named "<stem>_NN.png".
 * initWithActor checks that the model is a trigger, builds the sprite from frame 01, places and
 * scales it, starts the animation or hides it depending on whether the trigger is enabled, and
 * puts it in a sprite sheet taken from the host. Afterwards it observes EVENT_TRIGGER_ENABLE,
 * which restarts the animation, and EVENT_TRIGGER_TRIGGERED, which stops and hides the sprite.
 * Both handlers react only when the event's name matches the model's name.
 */
#include "game/objects/KVTriggerV.h"

#include <cstdio>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/objects/KVTrigger.h"
#include "game/world/KVTriggerEvent.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCSprite;

namespace {

// Converts model metres to view points: a trigger at 2.5 m is drawn at 80 points.
constexpr float kTriggerViewPointsPerMetre = 32.0f;

std::string triggerViewFrameName(const std::string& stem, int number) {
    char name[128];
    // "%.2d" pads the number to two digits, so stem "reachpoint" and number 3 give
    // "reachpoint_03.png"; snprintf truncates any name longer than the buffer.
    std::snprintf(name, sizeof name, "%s_%.2d.png", stem.c_str(), number);
    return name;
}

} // namespace

void KVTriggerV::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    // Stopping the looping action before the base cleanup keeps it from running on a sprite whose
    // view is being torn down.
    if (m_sprite != nullptr) m_sprite->stopAllActions();
    KVActorV::cleanupBeforeDelete();
}

bool KVTriggerV::initWithActor(KVActor* model, KVActorViewHost* host) {
    // The kind check guards the static_cast to KVTrigger below.
    if (model == nullptr || !model->isKindOf("KVTrigger")) {
        kvengine::logDebugMessage("KVTriggerV::initWithActor: the model is no trigger");
        return false;
    }
    if (!KVActorV::initWithActor(model, host)) return false;
    auto* trigger = static_cast<KVTrigger*>(model);
    m_stem = trigger->getImageStem();
    const bool hidden = m_stem == KVTrigger::kHiddenCharacterImage;
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(triggerViewFrameName(m_stem, 1).c_str());
    if (sprite == nullptr) return false; // the frame cache logs the missing frame
    sprite->setPosition(kvengine::CCPoint(model->positionX * kTriggerViewPointsPerMetre,
                                          model->positionY * kTriggerViewPointsPerMetre));
    // Other stems are scaled by the radius in metres, so a reach point of 1.5625 m shows 1.5625
    // times its frame size; a hidden character keeps its natural size.
    sprite->setScale(hidden ? 1.0f : trigger->getRadius());
    setSprite(sprite);
    // A disabled trigger starts invisible, and startAnimation makes it visible again when an
    // enable notification naming it arrives.
    if (trigger->isEnabled())
        startAnimation();
    else
        sprite->setVisible(false);
    // Only these two stems have a known sheet; any other stem leaves the name empty, and the
    // sprite is then added to no sheet and is never drawn.
    if (m_stem == KVTrigger::kDefaultImage)
        m_sheetName = "low_sfx_88_ss";
    else if (hidden)
        m_sheetName = "hidden_char1_TC2_ss";
    kvengine::CCNode* sheet =
        !m_sheetName.empty() && host != nullptr ? host->viewSheet(m_sheetName) : nullptr;
    if (sheet != nullptr) {
        sheet->addChildAtZ(sprite, kSpriteZ);
    } else {
        if (!m_sheetName.empty())
            kvengine::logDebugMessage(
                "KVTriggerV: sheet %s is not loaded; trigger \"%s\" unseen", m_sheetName.c_str(),
                (trigger->getName() != nullptr ? trigger->getName()->text.c_str() : ""));
        // Cleared so that a non-empty sheet name always means the sprite really sits in that
        // sheet.
        m_sheetName.clear();
    }
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVTriggerV::onTriggerEnable), EVENT_TRIGGER_ENABLE);
    centre->addObserver(this, notification_selector(KVTriggerV::onTriggerTriggered), EVENT_TRIGGER_TRIGGERED);
    return true;
}

void KVTriggerV::startAnimation() {
    if (m_sprite == nullptr) return;
    kvengine::CCSpriteFrameCache* cache = kvengine::CCSpriteFrameCache::getInstance();
    auto* frames = new kvengine::CCMutableArray<kvengine::CCSpriteFrame*>();
    // Collects consecutive frames from 01 until the first missing number, so frames _01 to _06
    // give a six-frame animation; frame 01 exists, because the sprite was created from it.
    for (int number = 1; cache->hasSpriteFrame(triggerViewFrameName(m_stem, number).c_str()); ++number)
        frames->addObject(cache->findSpriteFrameByName(triggerViewFrameName(m_stem, number).c_str()));
    kvengine::CCAnimation* animation = kvengine::CCAnimation::createWithFramesDelay(frames, kFrameDelay);
    frames->release();
    // With restore set to false, each cycle ends on its last frame; a hidden character also gets a
    // pause after every cycle.
    kvengine::CCFiniteTimeAction* once = kvengine::CCAnimate::createWithAnimationRestore(animation, false);
    if (m_stem == KVTrigger::kHiddenCharacterImage)
        once = kvengine::CCSequence::createWithTwoActions(
            once, kvengine::CCDelayTime::createWithDuration(kHiddenCharacterPause));
    // Stopping first keeps repeated enable notifications from stacking several loops on the
    // sprite.
    m_sprite->stopAllActions();
    m_sprite->runAction(
        kvengine::CCRepeatForever::createWithAction(static_cast<kvengine::CCActionInterval*>(once)));
    m_sprite->setVisible(true);
}

bool KVTriggerV::matchesModel(CCNotification* notification) const {
    auto* event =
        dynamic_cast<KVTriggerEvent*>(notification != nullptr ? notification->getObject() : nullptr);
    auto* trigger = static_cast<KVTrigger*>(m_model.get());
    // The model's name is compared by text with the event's name, so a missing name on either side
    // never matches.
    return event != nullptr && trigger != nullptr && event->name != nullptr &&
           trigger->getName() != nullptr && event->name->text == trigger->getName()->text;
}

void KVTriggerV::onTriggerEnable(CCNotification* notification) {
    if (matchesModel(notification)) startAnimation();
}

void KVTriggerV::onTriggerTriggered(CCNotification* notification) {
    if (!matchesModel(notification) || m_sprite == nullptr) return;
    m_sprite->stopAllActions();
    m_sprite->setVisible(false);
}
