// The sound tab of the options screen: the effects and music sliders and the soundtrack button.
#include <algorithm>
#include <cmath>

#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/screens/KVOptionsScreenView.h"
#include "game/sound/KVSoundManager.h"

using namespace kvengine;

namespace {

// Font of the tab's row labels and of the soundtrack link.
constexpr const char* kOptionsSoundTabFont = "fonts/Kelvos-Kelvos.ttf";
constexpr float kOptionsSoundTabFontSize = 24;
// Time the knob takes to slide to the touch point when a drag starts on a track.
constexpr float kKnobMoveSeconds = 0.1f;
// The least room between a row's label and the knob at the left end of its track.
constexpr float kLabelGap = 6.0f;
// The distance between two rows of the tab.
constexpr float kSoundRowPitch = 60.0f;
// Colour the soundtrack link takes once its button is pressed.
constexpr ccColor3B kPressedLinkColour{255, 162, 0};

// Makes a sprite from a frame name, centred on the given point. Null passes through, so callers
// skip adding a missing picture.
CCSprite* frameSprite(const char* name, CCPoint at) {
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(name);
    if (sprite == nullptr) return nullptr;
    sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    sprite->setPosition(at);
    return sprite;
}

// Makes a localised shadowed label with the tab's font at the given anchor and point, or returns
// null.
KVLabelWithShadow* optionsSoundTabLabel(const char* key, CCPoint anchor, CCPoint at) {
    KVLabelWithShadow* text = KVLabelWithShadow::createWithString(
        localizeString(kvdata::newString(key)), kOptionsSoundTabFont, kOptionsSoundTabFontSize);
    if (text == nullptr) return nullptr;
    text->setAnchorPoint(anchor);
    text->setPosition(at);
    return text;
}

} // namespace

// Maps x to a share of a track centred on trackX. With trackX 500 and width 200: x 400 gives 0,
// 500 gives 0.5 and 600 gives 1. The result is not clamped, so callers clamp it. A width of zero
// or less returns 0 and avoids dividing by zero.
float KVOptionsScreenView::sliderValue(float x, float trackX, float trackWidth) {
    if (trackWidth <= 0) return 0;
    return (x - trackX + trackWidth / 2) / trackWidth;
}

// The inverse of sliderValue: value 0.25 on a track at 500, 200 wide, gives x 450.
float KVOptionsScreenView::knobX(float value, float trackX, float trackWidth) {
    return trackX + (value - 0.5f) * trackWidth;
}

void KVOptionsScreenView::showSoundTab() {
    switchTab(kSoundMode);
    CCLayer* layer = newTabLayer();
    if (layer == nullptr) return;

    // Three rows a row's pitch apart, centred on the panel: effects, music, the soundtrack.
    const float middle = panelCentre().y;
    // Only the x of these places is used; each row's y comes from the panel's middle.
    const float trackX = placeFor(529.5f, middle).x;
    const float labelX = placeFor(336.5f, middle).x;
    const float effectsY = middle + kSoundRowPitch;
    const float musicY = middle;
    const float soundtrackY = middle - kSoundRowPitch;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // One slider row. The tags let the touch handlers find the track and knob again inside the tab
    // layer.
    struct Row {
        const char* track;
        int trackTag;
        int knobTag;
        const char* key;
        float y;
        float value;
    };
    for (const Row& row : {Row{"KV_Track_SFX.png", kEffectsTrackTag, kEffectsKnobTag, "OPTION SOUND SFX",
                               effectsY, profile->getSfxVolume()},
                           Row{"KV_Track_Music.png", kMusicTrackTag, kMusicKnobTag, "OPTION SOUND MUSIC",
                               musicY, profile->getMusicVolume()}}) {
        // The label ends before the track, clear of the knob at the track's left end (volume 0),
        // however long its word; a short word keeps its place centred under the panel's column.
        float labelRight = labelX;
        // A row whose track frame is missing also gets no knob, and its label keeps labelRight at
        // labelX.
        if (CCSprite* track = frameSprite(row.track, CCPoint(trackX, row.y))) {
            layer->addChildAtZWithTag(track, 2, row.trackTag);
            // A stored volume outside 0..1 puts the knob at the track's nearer end.
            const float value = std::clamp(row.value, 0.0f, 1.0f);
            const float x = knobX(value, trackX, track->getContentSize().width);
            // The label's right limit is the track's left end, less the gap and half the knob. A
            // track at 530, 200 wide, with a knob 40 wide gives 430 - 6 - 20 = 404.
            labelRight = knobX(0.0f, trackX, track->getContentSize().width) - kLabelGap;
            if (CCSprite* knob = frameSprite("KV_BT_Slider_UP.png", CCPoint(x, row.y))) {
                layer->addChildAtZWithTag(knob, 3, row.knobTag);
                labelRight -= knob->getContentSize().width / 2;
            }
        }
        if (KVLabelWithShadow* text =
                optionsSoundTabLabel(row.key, CCPoint(0.5f, 0.5f), CCPoint(labelX, row.y))) {
            const float half = text->getContentSize().width / 2;
            // Only a label that would pass the limit moves left so that its right edge meets it. A
            // label 160 wide centred at 337 reaches 417, so with a limit of 404 it is centred at
            // 324.
            if (labelX + half > labelRight) text->setPosition(CCPoint(labelRight - half, row.y));
            layer->addChildAtZ(text, 0);
        }
    }

    // Both states use the same frame, so pressing does not change the picture.
    CCSprite* normal = CCSprite::createWithSpriteFrameName("Bt_OST.png");
    CCSprite* pressed = CCSprite::createWithSpriteFrameName("Bt_OST.png");
    // The item needs both sprites, and the menu needs the item; anything missing leaves the
    // soundtrack row without a button.
    CCMenuItemSprite* item =
        normal != nullptr && pressed != nullptr
            ? CCMenuItemSprite::createWithSpritesAndTarget(
                  normal, pressed, this, menu_selector(KVOptionsScreenView::openSoundtrackPage))
            : nullptr;
    CCMenu* menu = item != nullptr ? CCMenu::createWithItems(item, nullptr) : nullptr;
    if (menu != nullptr) {
        item->setAnchorPoint(CCPoint(0.5f, 0.5f));
        menu->setPosition(CCPoint(labelX, soundtrackY));
        layer->addChildAtZWithTag(menu, 3, kSoundtrackButtonTag);
    }
    // The link is left-anchored, so longer words grow to the right from its place.
    KVLabelWithShadow* link = optionsSoundTabLabel("DOWNLOAD_SOUNDTRACK", CCPoint(0, 0.5f),
                                                   CCPoint(placeFor(395, soundtrackY).x, soundtrackY));
    if (link != nullptr) layer->addChildAtZWithTag(link, 3, kSoundtrackLabelTag);
    if (menu != nullptr && link != nullptr) {
        // The button also covers its label.
        const CCSize image = normal->getContentSize();
        const float labelWidth = link->getContentSize().width;
        // The item is widened to reach over the link: a 40-wide image and a 120-wide label give
        // 219. The menu is then moved to link.x + 60 - 29.
        item->setContentSize(CCSize(image.width + labelWidth + 59, image.height));
        menu->setPosition(CCPoint(link->getPosition().x + labelWidth / 2 - 29, link->getPosition().y));
    }
    // The layer carries kTabLayerTag; the touch handlers find the track and knob tags inside the
    // layer that getTabLayer returns.
    addChildAtZWithTag(layer, 3, kTabLayerTag);
    m_mode = kSoundMode;
}

void KVOptionsScreenView::openSoundtrackPage(CCObject* sender) {
    (void)sender;
    // The link was added under kSoundtrackLabelTag in showSoundTab, which the cast relies on.
    if (CCNode* layer = getTabLayer()) {
        if (auto* link = static_cast<KVLabelWithShadow*>(layer->getChildByTag(kSoundtrackLabelTag)))
            link->setColor(kPressedLinkColour);
    }
    openPage(kSoundtrackPage);
}

// A touch hits a track when it lies strictly within half its width horizontally and within three
// track heights vertically. A 200 × 10 track at (530, 400) takes (600, 420). The effects track is
// tried first. Music changes as soon as the touch begins, while effects only change on release. An
// unmatched touch resets the drag state and is not claimed.
bool KVOptionsScreenView::sliderTouchBegan(const CCPoint& point) {
    CCNode* layer = getTabLayer();
    const struct {
        int trackTag;
        int knobTag;
        int dragState;
    } sliders[] = {{kEffectsTrackTag, kEffectsKnobTag, kDraggingEffects},
                   {kMusicTrackTag, kMusicKnobTag, kDraggingMusic}};
    for (const auto& slider : sliders) {
        CCNode* track = layer != nullptr ? layer->getChildByTag(slider.trackTag) : nullptr;
        if (track == nullptr) continue;
        const CCSize size = track->getContentSize();
        const CCPoint at = track->getPosition();
        if (std::abs(point.x - at.x) >= size.width / 2 || std::abs(point.y - at.y) >= 3 * size.height)
            continue;
        m_dragState = slider.dragState;
        if (CCNode* knob = layer->getChildByTag(slider.knobTag))
            knob->runAction(CCMoveBy::createWithDurationPosition(
                kKnobMoveSeconds, CCPoint(point.x - knob->getPosition().x, 0)));
        if (slider.dragState == kDraggingMusic)
            applyMusicValue(std::clamp(sliderValue(point.x, at.x, size.width), 0.0f, 1.0f));
        return true;
    }
    m_dragState = kIdle;
    return false;
}

// Returns the clamped value for the touch, or -1 when the layer or the track is missing; callers
// test for this sign.
float KVOptionsScreenView::placeKnob(int trackTag, int knobTag, const CCPoint& point) {
    CCNode* layer = getTabLayer();
    CCNode* track = layer != nullptr ? layer->getChildByTag(trackTag) : nullptr;
    if (track == nullptr) return -1;
    const float width = track->getContentSize().width;
    const float value = std::clamp(sliderValue(point.x, track->getPosition().x, width), 0.0f, 1.0f);
    if (CCNode* knob = layer->getChildByTag(knobTag)) {
        // Stops the slide started at touch-begin, so it does not keep moving the knob after it is
        // placed here.
        knob->stopAllActions();
        knob->setPosition(CCPoint(knobX(value, track->getPosition().x, width), knob->getPosition().y));
    }
    return value;
}

// The sound manager gets the square of the slider value (0.5 gives 0.25), while the profile keeps
// the linear value the knob is placed from. Nothing is saved here; saving happens on release.
void KVOptionsScreenView::applyMusicValue(float value) {
    KVSoundManager* sound = KVSoundManager::getInstance();
    sound->musicVolume = value * value;
    KVPlayerParameters::getInstance()->setMusicVolume(value);
    sound->applyCategoryVolumes();
}

void KVOptionsScreenView::sliderTouchMoved(const CCPoint& point) {
    // An effects drag only moves its knob until release. Every other drag state takes the music
    // path and applies the volume live.
    if (m_dragState == kDraggingEffects) {
        (void)placeKnob(kEffectsTrackTag, kEffectsKnobTag, point);
        return;
    }
    const float value = placeKnob(kMusicTrackTag, kMusicKnobTag, point);
    if (value >= 0) applyMusicValue(value);
}

void KVOptionsScreenView::sliderTouchEnded(const CCPoint& point) {
    KVSoundManager* sound = KVSoundManager::getInstance();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    if (m_dragState == kDraggingEffects) {
        const float value = placeKnob(kEffectsTrackTag, kEffectsKnobTag, point);
        if (value < 0) return;
        sound->effectsVolume = value * value;
        profile->setSfxVolume(value);
        // A failed save is only logged; the new volume still applies for this session.
        if (!profile->saveProfile()) logDebugMessage("options: the effects volume could not be saved");
        sound->applyCategoryVolumes();
        // Plays a sound effect at the new level once it is applied.
        sound->playPawnHitPawn();
        return;
    }
    const float value = placeKnob(kMusicTrackTag, kMusicKnobTag, point);
    if (value < 0) return;
    sound->musicVolume = value * value;
    profile->setMusicVolume(value);
    if (!profile->saveProfile()) logDebugMessage("options: the music volume could not be saved");
    sound->applyCategoryVolumes();
}
