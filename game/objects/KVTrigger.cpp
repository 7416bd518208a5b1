/*
 * Builds a named circular sensor from tile-map properties and reacts to contacts and to enable and
 * disable notifications. initWithDictionary reads the properties, creates the sensor body,
 * observes EVENT_TRIGGER_ENABLE and EVENT_TRIGGER_DISABLE, and only then announces itself with
 * EVENT_NEW_ACTOR. While enabled, beginContact turns a living player pawn's touch into one
 * EVENT_TRIGGER_TRIGGERED post and then switches the trigger off until an enable notification
 * naming it arrives. A trigger with the hidden-character image stem also records its creature with
 * the running mission. cleanupBeforeDelete removes the observers and the body before the base
 * cleanup runs.
 */
#include "game/objects/KVTrigger.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVPhysWorld.h"
#include "game/world/KVRunningMission.h"
#include "game/world/KVTriggerEvent.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCString;

namespace {

// With an empty mask, Box2D's category/mask test never passes for this fixture, so it meets only
// fixtures that share the positive group index below.
constexpr std::uint16_t kTriggerCategory = 2;
constexpr std::uint16_t kTriggerMask = 0;
// The group of the pawns' probe fixtures: the only fixtures the sensor meets.
constexpr std::int16_t kTriggerGroup = 1;

// Gives the value under key only when it is a CCString; a null dictionary, an absent key or a
// value of another type all give null.
CCString* triggerTextProperty(kvobjects::Dict* properties, const char* key) {
    kvengine::CCObject* value = properties != nullptr ? properties->objectForKey(key) : nullptr;
    return dynamic_cast<CCString*>(value);
}

// A text value is converted with toBool; an absent or non-text value gives the fallback, so a
// missing "Enabled" leaves the trigger on.
bool boolProperty(kvobjects::Dict* properties, const char* key, bool fallback) {
    CCString* value = triggerTextProperty(properties, key);
    return value != nullptr ? value->toBool() : fallback;
}

// The event's name equals `name` (both present).
bool namesMatch(CCNotification* notification, CCString* name) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    // Any notification object other than a KVTriggerEvent gives false; names are compared by text,
    // so two distinct CCString objects with equal text match.
    auto* event = dynamic_cast<KVTriggerEvent*>(object);
    return event != nullptr && event->name != nullptr && name != nullptr && event->name->text == name->text;
}

} // namespace

// Observers come off first, so no enable or disable notification reaches this trigger after its
// name has been released below.
void KVTrigger::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    kvobjects::destroyBody(m_body, this);
    m_body = nullptr;
    m_name.reset();
    m_image.reset();
    KVActor::cleanupBeforeDelete();
}

bool KVTrigger::initWithDictionary(kvobjects::Dict* properties) {
    if (!KVActor::init()) return false;
    KVPhysWorld* physics = KVPhysWorld::existingInstance();
    b2World* world = physics != nullptr ? physics->getWorld() : nullptr;
    CCString* name = triggerTextProperty(properties, "Name");
    // An empty name is rejected like a missing one, because enable, disable and the triggered
    // event identify a trigger only by its name.
    if (properties == nullptr || world == nullptr || name == nullptr || name->text.empty()) {
        kvengine::logDebugMessage("KVTrigger: %s", properties == nullptr ? "no object dictionary"
                                                   : world == nullptr
                                                       ? "no physics world"
                                                       : "no \"Name\": a trigger nobody can name");
        return false;
    }
    const int width = kvobjects::intProperty(properties, "width");
    kvobjects::placeAtTileCentre(properties, this);
    m_enabled = boolProperty(properties, "Enabled", true);
    m_reachPoint = boolProperty(properties, "isReachPoint", false);
    m_name = name;
    m_image = triggerTextProperty(properties, "image");
    // Reach points ignore the width and always get 1.5625 m; any other trigger takes half its
    // pixel width converted to metres, so a 64-pixel-wide trigger gets the metre length of 32
    // pixels.
    m_radius =
        m_reachPoint ? kReachPointRadius : static_cast<float>(width) * 0.5f / kvobjects::kPixelsPerMetre;

    kvobjects::CircleFixture sensor;
    sensor.radius = m_radius;
    sensor.sensor = true;
    sensor.categoryBits = kTriggerCategory;
    sensor.maskBits = kTriggerMask;
    sensor.groupIndex = kTriggerGroup;
    m_body = kvobjects::createCircleBody(this, false, positionX, positionY, {sensor}, "KVTrigger");

    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVTrigger::onTriggerEnable), EVENT_TRIGGER_ENABLE);
    centre->addObserver(this, notification_selector(KVTrigger::onTriggerDisable), EVENT_TRIGGER_DISABLE);
    // Posted last, once the body and both observers exist, so whoever receives the new actor sees
    // a complete trigger.
    centre->postNotification(EVENT_NEW_ACTOR, this);
    return true;
}

std::string KVTrigger::getImageStem() const {
    return m_image != nullptr ? m_image->text : std::string(kDefaultImage);
}

// Triggers that are not reach points return an empty class name instead of a view class name.
std::string KVTrigger::viewClassName() {
    return m_reachPoint ? "KVTriggerV" : "";
}

void KVTrigger::onTriggerEnable(CCNotification* notification) {
    if (namesMatch(notification, m_name)) m_enabled = true;
}

void KVTrigger::onTriggerDisable(CCNotification* notification) {
    if (namesMatch(notification, m_name)) m_enabled = false;
}

bool KVTrigger::beginContact(KVContactInfo* contact) {
    if (!m_enabled || contact == nullptr) return false;
    KVActor* other = contact->other;
    // The cast to KVPawn happens only after the "KVKelvoPlayer" kind check; a dead player pawn, a
    // missing actor or any other actor gives false.
    if (other == nullptr || !other->isKindOf("KVKelvoPlayer") || static_cast<KVPawn*>(other)->isDead())
        return false;
    auto* event = new KVTriggerEvent(m_name, other, m_reachPoint);
    kvobjects::post(EVENT_TRIGGER_TRIGGERED, event);
    // The local reference taken by new is released once the event has been posted.
    event->release();
    if (getImageStem() == kHiddenCharacterImage) recordHiddenCharacter();
    // The trigger fires once; later contacts, including the same pawn coming back, are ignored
    // until an enable notification naming it arrives.
    m_enabled = false;
    return true;
}

void KVTrigger::recordHiddenCharacter() {
    // The profile is keyed by the lower-cased trigger name: a trigger named "Bobo" looks up
    // "bobo".
    std::string kelvo = m_name->text;
    std::transform(kelvo.begin(), kelvo.end(), kelvo.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* record = profile->getKelvoRecord(kelvo);
    // Nothing is recorded unless the creature's "status_locked" text parses to exactly 1; a
    // missing record or text that does not parse gives 0 and stops here.
    if (record == nullptr || std::atoi(kvdata::textAt(record, "status_locked").c_str()) != 1) return;
    std::string helmet = kvdata::textAt(record, "helmet_name");
    kvdata::Dict* helmetRecord = helmet.empty() ? nullptr : profile->getHelmetRecord(helmet);
    // The helmet is passed on only when it is named and its own record is also locked; otherwise
    // the empty text records the creature without a helmet.
    if (helmetRecord == nullptr || std::atoi(kvdata::textAt(helmetRecord, "status_locked").c_str()) != 1)
        helmet.clear();
    auto* mission = dynamic_cast<KVRunningMission*>(KVGameSetup::getInstance()->getCurrentGameModel());
    // When the current game model is not a KVRunningMission, or the mission declines the record,
    // only a log line results.
    if (mission == nullptr || !mission->recordHiddenCharacter(kelvo, helmet))
        kvengine::logDebugMessage("KVTrigger: hidden character \"%s\" found where no mission records it",
                                  kelvo.c_str());
}
