/*
 * Builds and drives the world map's central panel: a carousel of mission bubbles, the current
 * mission's title, and a zone holding three stars with captions. initWithMissions creates each
 * child under a tag from the Tag enum and keeps the missions dictionary for later lookups. On each
 * carousel change, showMission reads the mission at the shown position and fills in the title. It
 * also shows each star as earned or missing, writes the speed figure into its caption and records
 * the mission as the last played one. fitStarCaptions rescales the captions whenever their text
 * changes, setStarsShown hides or shows the star zone, and missionActivated passes an activated
 * mission's name on to the parent world map.
 */
#include "game/screens/KVInteractivePictureItem.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/actions/CCCallFunc.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "engine/base/CCWideFormat.h"
#include "engine/director/CCDirector.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVWorldMapScreenView.h"

using namespace kvengine;

namespace {

constexpr float kInteractivePictureItemTitleSize = 20.0f;
// The star captions stand a quarter of the zone apart: each keeps this much of its quarter free,
// and two neighbours keep kNeighbourGap between them (with less they read as one caption).
constexpr float kCaptionGap = 6.0f;
constexpr float kNeighbourGap = 14.0f;
constexpr float kCaptionSize = 16.0f;
constexpr float kInteractivePictureItemCarouselTop = 335.0f;

// Returns the key itself as the text when the localization manager has no string for it.
CCString* interactivePictureItemLocalised(const char* key) {
    CCString* text = CCLocalizationManager::getInstance()->stringForKey(key);
    return text != nullptr ? text : kvdata::newString(key);
}

// Makes a centred white label at kCaptionSize; used for the three star captions.
KVLabelWithShadow* interactivePictureItemCaption(const char* key) {
    KVLabelWithShadow* label = KVLabelWithShadow::createWithString(interactivePictureItemLocalised(key),
                                                                   PRODUCT_FONT_NAME, kCaptionSize);
    label->setAnchorPoint(CCPoint(0.5f, 0.5f));
    label->setColor(ccColor3B{255, 255, 255});
    return label;
}

} // namespace

KVInteractivePictureItem* KVInteractivePictureItem::createWithMissions(kvdata::Dict* missions) {
    return ccCreate<KVInteractivePictureItem>(&KVInteractivePictureItem::initWithMissions, missions);
}

bool KVInteractivePictureItem::initWithMissions(kvdata::Dict* missions) {
    if (!init()) return false;
    m_missions = missions;
    const CCSize win = CCDirector::getInstance()->getWinSize();

    m_carousel =
        KVScrollScalableItem::createWithItems(missions, kScanCount, KVScrollScalableItem::kMissionBubbles);
    if (m_carousel != nullptr) {
        // y lowers the fixed top value by the carousel's anchor share of its height: anchor y 0.5
        // and height 100 give y = 285. x is one sixteenth of the panel's width.
        const float y = kInteractivePictureItemCarouselTop -
                        m_carousel->getAnchorPoint().y * m_carousel->getContentSize().height;
        m_carousel->setPosition(CCPoint(getContentSize().width * 0.0625f, y));
        addChildAtZWithTag(m_carousel, 1, m_carousel->getTag());
    }

    // The title starts empty; showMission fills it in.
    KVLabelWithShadow* title =
        KVLabelWithShadow::createWithStdString("", PRODUCT_FONT_NAME, kInteractivePictureItemTitleSize);
    title->setAnchorPoint(CCPoint(0.5f, 0.5f));
    title->setColor(ccColor3B{255, 255, 255});
    title->setOpacity(255);
    title->setPosition(CCPoint(win.width / 2, win.height / 3 + 10));
    addChildAtZWithTag(title, 2, kTitleTag);

    CCSprite* zone = CCSprite::createWithSpriteFrameName("KV_ZoneStarFound.png");
    if (zone == nullptr) return true; // logged by the frame cache; the panel shows no stars
    zone->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The title sits 10 above a third of the window's height and the zone 60 below it: a 768-high
    // window gives 266 and 196.
    const CCPoint zoneAt(win.width / 2, win.height / 3 - 60);
    zone->setPosition(zoneAt);
    addChildAtZWithTag(zone, 0, kZoneTag);
    // Stars sit a quarter of the zone's width either side of its centre and 10 above it. A
    // 200-wide zone puts them at centre - 50, centre and centre + 50.
    const float quarter = zone->getContentSize().width / 4;
    const CCPoint starAt[3] = {CCPoint(zoneAt.x - quarter, zoneAt.y + 10),
                               CCPoint(win.width / 2, zoneAt.y + 10),
                               CCPoint(zoneAt.x + quarter, zoneAt.y + 10)};
    // A star's three tags are consecutive in the Tag enum: missing, then earned (+1), then caption
    // (+2). The loop below and showMission both rely on this.
    const int firstTag[3] = {kSecretMissingTag, kSurvivalMissingTag, kSpeedMissingTag};
    const char* const captions[3] = {"WorldMap_Screen_Secret_label", "WorldMap_Screen_Survival_label",
                                     "WorldMap_Screen_Speed_label"};
    for (int i = 0; i < 3; ++i) {
        // Both sprites of a star share one position, with the earned one at the higher z.
        // showMission later gives them opposite visibility.
        if (CCSprite* missing = CCSprite::createWithSpriteFrameName("KV_StarNotFound.png")) {
            missing->setPosition(starAt[i]);
            addChildAtZWithTag(missing, 1, firstTag[i]);
        }
        if (CCSprite* earned = CCSprite::createWithSpriteFrameName("KV_StarFound.png")) {
            earned->setPosition(starAt[i]);
            addChildAtZWithTag(earned, 2, firstTag[i] + 1);
        }
        KVLabelWithShadow* label = interactivePictureItemCaption(captions[i]);
        // Captions hang 23 below their star.
        label->setPosition(CCPoint(starAt[i].x, starAt[i].y - 23));
        addChildAtZWithTag(label, 2, firstTag[i] + 2);
    }
    // Runs once here so the captions fit before any mission is shown.
    fitStarCaptions();
    return true;
}

// Content widths are unscaled, so each call starts again from a scale of 1.0, and the captions can
// grow back when a shorter text arrives.
void KVInteractivePictureItem::fitStarCaptions() {
    CCNode* zone = getChildByTag(kZoneTag);
    if (zone == nullptr) return;
    // One size for the row: the one at which the widest caption keeps its room under its star and
    // every two neighbours keep their gap.
    const float quarter = zone->getContentSize().width / 4;
    const float room = quarter - kCaptionGap;
    // Example: a 240-wide zone gives quarter 60 and room 54. Widths 50, 90 and 70 give 54/90 = 0.6
    // from the room test, then the speed pair gives 46*2/160 = 0.575. All three captions get
    // 0.575.
    float scale = 1.0f;
    // -1 marks that no caption has been seen yet, so the first one found skips the neighbour test.
    float previous = -1.0f;
    for (int tag : {kSecretCaptionTag, kSurvivalCaptionTag, kSpeedCaptionTag})
        if (CCNode* label = getChildByTag(tag)) {
            const float wide = label->getContentSize().width;
            if (wide > room) scale = std::min(scale, room / wide);
            // Centres a quarter apart: the halves of two neighbours and the gap fill that quarter.
            if (previous > 0.0f && (previous + wide) / 2 > quarter - kNeighbourGap)
                scale = std::min(scale, (quarter - kNeighbourGap) * 2 / (previous + wide));
            previous = wide;
        }
    // A second pass applies the single scale, so all three captions share it.
    for (int tag : {kSecretCaptionTag, kSurvivalCaptionTag, kSpeedCaptionTag})
        if (CCNode* label = getChildByTag(tag)) label->setScale(scale);
}

void KVInteractivePictureItem::setStarsShown(bool shown) {
    // The flag is also read by showMission: while it is false, each refresh hides the star
    // children again, so a mission change cannot bring them back.
    m_starsShown = shown;
    for (int tag :
         {kZoneTag, kSecretMissingTag, kSecretEarnedTag, kSecretCaptionTag, kSurvivalMissingTag,
          kSurvivalEarnedTag, kSurvivalCaptionTag, kSpeedMissingTag, kSpeedEarnedTag, kSpeedCaptionTag})
        if (CCNode* child = getChildByTag(tag)) child->setVisible(shown);
}

void KVInteractivePictureItem::cleanupBeforeDelete() {
    // Drops the missions reference and forgets the carousel, which is held as a child, before the
    // base cleanup runs.
    m_missions.reset();
    m_carousel = nullptr;
    KVMenuItem::cleanupBeforeDelete();
}

// Walks the missions in the order keysOf gives. atoi reads text that does not begin with digits as
// 0, so such an entry matches number 0.
CCString* KVInteractivePictureItem::keyForItemNumber(int number) {
    for (const std::string& key : kvdata::keysOf(m_missions)) {
        kvdata::Dict* entry = kvdata::dictAt(m_missions, key);
        if (entry != nullptr && std::atoi(kvdata::textAt(entry, "item_number").c_str()) == number)
            return kvdata::newString(key);
    }
    return nullptr;
}

void KVInteractivePictureItem::showMission(CCNode* node, void* data) {
    (void)node;
    // With no position to read, the panel stays as it was.
    if (data == nullptr) return;
    const int index = static_cast<CCValue<int>*>(data)->value;
    // The bubble at that display position names its mission: positions skip the hidden missions,
    // so they are not item numbers.
    CCString* key = m_carousel != nullptr ? m_carousel->keyAtPosition(index) : nullptr;
    // If the carousel, key or entry is missing, entry stays null. The title then goes empty, all
    // stars show missing, the speed figure is 0 and the last played mission is left unchanged.
    kvdata::Dict* entry = key != nullptr ? kvdata::dictAt(m_missions, key->c_str()) : nullptr;
    std::string title;
    bool secret = false, survival = false, speed = false, hide = false;
    int speedFigure = 0;
    if (entry != nullptr) {
        CCString* text = CCLocalizationManager::getInstance()->stringForKey(key->c_str());
        title = text != nullptr ? text->c_str() : key->c_str();
        // A star counts as earned only when its _locked value is 0; an absent value defaults to 1
        // and counts as locked.
        secret = kvdata::intAt(entry, "hidden_locked", 1) == 0;
        survival = kvdata::intAt(entry, "surviva_locked", 1) == 0;
        speed = kvdata::intAt(entry, "speed_locked", 1) == 0;
        speedFigure = kvdata::intAt(entry, "speed_number");
        // Only a found mission becomes the profile's last played one.
        KVPlayerParameters::getInstance()->setLastPlayedMission(key);
        hide = kvdata::boolAt(entry, "hideStarPanel", false);
    }
    if (CCNode* label = getChildByTag(kTitleTag))
        static_cast<KVLabelWithShadow*>(label)->setString(title.c_str());
    const bool earned[3] = {secret, survival, speed};
    const int firstTag[3] = {kSecretMissingTag, kSurvivalMissingTag, kSpeedMissingTag};
    for (int i = 0; i < 3; ++i) {
        if (CCNode* missing = getChildByTag(firstTag[i])) missing->setVisible(!earned[i]);
        if (CCNode* got = getChildByTag(firstTag[i] + 1)) got->setVisible(earned[i]);
    }
    // The speed caption becomes the localised label followed by the figure in brackets, as "label
    // (12)". Its width changes, so the captions are fitted again.
    if (CCNode* label = getChildByTag(kSpeedCaptionTag)) {
        CCString* speedCaption = interactivePictureItemLocalised("WorldMap_Screen_Speed_label");
        char16_t buffer[256];
        // The length passed is the buffer's count of char16_t, 256, not its size in bytes.
        formatWideString(buffer, sizeof buffer / sizeof buffer[0], u"%s (%i)", speedCaption->makeWideString(),
                         speedFigure);
        static_cast<KVLabelWithShadow*>(label)->setWideString(buffer);
        fitStarCaptions();
    }
    if (hide || !m_starsShown) {
        // Hides, by Tag enum value, the six star sprites (12, 13, 15, 16, 18, 19), the three
        // captions (20, 14, 17) and the zone (1).
        for (int tag : {12, 13, 15, 16, 18, 19, 20, 14, 17, 1})
            if (CCNode* child = getChildByTag(tag)) child->setVisible(false);
    } else {
        // Shows the captions and the zone again; the star sprites keep the visibility set just
        // above.
        for (int tag : {20, 14, 17, 1})
            if (CCNode* child = getChildByTag(tag)) child->setVisible(true);
    }
}

void KVInteractivePictureItem::missionActivated(CCNode* node, void* missionName) {
    (void)node;
    // Acts only when the parent is the world map screen; otherwise the activation is dropped.
    CCNode* map = getParent();
    if (map == nullptr || !map->isKindOf("KVWorldMapScreenView")) return;
    // missionChosen is called on the map with missionName as its data, through a call action run
    // on this item rather than a direct call.
    runAction(CCCallFuncND::createWithTargetSelectorData(
        map, callfuncND_selector(KVWorldMapScreenView::missionChosen), missionName));
}
