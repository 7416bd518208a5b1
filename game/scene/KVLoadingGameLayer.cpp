/*
 * Builds the loading screen's artwork. It loads both loading sheets' frames into the sprite-frame
 * cache, makes the three pictures, the banner and the caption from them, and lays them on the
 * colour layer. While the layer is on stage it claims every touch at priority 0, and lifting a
 * touch reaches the parent scene's startGame only when tapToStart is set. Each frame tick moves
 * the pictures back to the layer's centre. On release the layer drops its children and removes
 * both sheets' frames and textures from the caches.
 */
#include "game/scene/KVLoadingGameLayer.h"

#include <algorithm>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/scene/KVGameplayScene.h"

using namespace kvengine;

namespace {

// The same list drives both loading in buildArtwork and unloading in cleanupBeforeDelete, so a
// sheet added here is also released.
const char* const kLoadingGameLayerSheets[] = {"loading_screen_pvrtc2_ss", "loading_screen_pvrtc4_ss"};

// The full path of a resource, or "" (logged) when the index has no such file.
std::string resourcePath(const std::string& fileName) {
    CCResourceIndex* index = CCResourceIndex::getInstance();
    if (!index->containsFileName(fileName)) {
        logDebugMessage("KVLoadingGameLayer: no resource %s", fileName.c_str());
        return "";
    }
    return index->pathForFileName(fileName);
}

// A missing frame makes buildArtwork return false, so create yields null rather than a layer with
// a gap in it.
CCSprite* frameSprite(const char* frame) {
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) {
        logDebugMessage("KVLoadingGameLayer: no frame %s", frame);
        return nullptr;
    }
    return sprite;
}

} // namespace

KVLoadingGameLayer* KVLoadingGameLayer::create(const ccColor4B& color) {
    return ccCreate<KVLoadingGameLayer>([&](KVLoadingGameLayer* layer) {
        // The size given here is zero; buildArtwork reads the layer's content size for the centre
        // and the banner width, so it has to run after coverWindow.
        if (!layer->initWithColorAndSize(color, 0, 0)) return false;
        layer->coverWindow();
        return layer->buildArtwork();
    });
}

bool KVLoadingGameLayer::buildArtwork() {
    m_centre = CCPoint(getContentSize().width / 2.0f, getContentSize().height / 2.0f);
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    for (const char* sheet : kLoadingGameLayerSheets) {
        const std::string plist = resourcePath(std::string(sheet) + ".plist");
        // A sheet the index lacks is only logged here; its frames then fail below and the build
        // stops.
        if (!plist.empty()) frames->addSpriteFramesWithFile(plist.c_str());
    }
    m_background = frameSprite("Loading_layer_background.png");
    m_middle = frameSprite("Loading_layer_middle.png");
    m_foreground = frameSprite("Loading_layer_foreground.png");
    m_banner = frameSprite("KV_Loading_Banner.png");
    if (m_background == nullptr || m_middle == nullptr || m_foreground == nullptr || m_banner == nullptr)
        return false;

    const bool wide = CCDirector::wideScreen != 0;
    // The offset places the pictures only until the first tick, which moves each one to m_centre.
    const CCPoint offset = wide ? CCPoint(240.0f, 140.0f) : CCPoint(176.0f, 172.0f);
    int z = 0;
    for (CCSprite* picture : {m_background.get(), m_middle.get(), m_foreground.get()}) {
        // Each drawn kPictureHeight high whatever its texels: the water and the sand are drawn
        // wide, at one texel a point, so that a desktop up to 32:9 shows them to its edges.
        const float high = picture->getContentSize().height;
        // Example: a picture 320 texels high gets scale 640 / 320 = 2; a zero height keeps scale 1
        // instead of dividing by zero.
        picture->setScale(high > 0 ? kPictureHeight / high : 1.0f);
        picture->setAnchorPoint(CCPoint(0.5f, 0.5f));
        picture->setPosition(CCPoint(m_centre.x + offset.x, m_centre.y + offset.y));
        // Background, middle and foreground take z 0, 1 and 2, so they stack in that order below
        // the banner at 78.
        addChildAtZ(picture, z++);
    }
    m_banner->setAnchorPoint(CCPoint(0.5f, 0.0f));
    // A plain band, the same all along: laid across the whole layer, whatever the desktop's width.
    const float across = m_banner->getContentSize().width;
    // Example: a band 1024 points wide on a layer 1136 points wide gets 1136 / 1024 ≈ 1.11; on a
    // narrower layer the floor holds instead, 1.0 when wide and 1.07 otherwise.
    m_banner->setScaleX(across > 0 ? std::max(wide ? 1.0f : 1.07f, getContentSize().width / across) : 1.0f);
    m_banner->setPosition(CCPoint(m_centre.x, 0.0f));
    addChildAtZ(m_banner, 78);

    CCString* prepping = getLocalizedString("Prepping");
    // The localized text is shown as a wide string when there is one; otherwise the key itself is
    // shown.
    const char16_t* text = prepping != nullptr ? prepping->makeWideString() : nullptr;
    m_caption = text != nullptr ? CCLabelTTF::createWithWideString(text, PRODUCT_FONT_NAME, kCaptionSize)
                                : CCLabelTTF::createWithString("Prepping", PRODUCT_FONT_NAME, kCaptionSize);
    if (m_caption == nullptr) {
        logDebugMessage("KVLoadingGameLayer: the caption cannot be made");
        return false;
    }
    m_caption->setPosition(CCPoint(m_centre.x, 37.0f));
    // The tag doubles as the z, which is above the banner's 78, so the caption is drawn on the
    // banner.
    addChildAtZWithTag(m_caption, kCaptionTag, kCaptionTag);

    tapToStart = false;
    // An interval of 0 runs tick every frame.
    schedule(schedule_selector(KVLoadingGameLayer::tick), 0.0f);
    return true;
}

void KVLoadingGameLayer::tick(float) {
    for (CCSprite* picture : {m_background.get(), m_middle.get(), m_foreground.get()})
        if (picture != nullptr) picture->setPosition(m_centre);
}

void KVLoadingGameLayer::setCaptionWide(const char16_t* text) {
    if (m_caption != nullptr && text != nullptr) m_caption->setWideString(text);
}

void KVLoadingGameLayer::setCaption(const char* text) {
    if (m_caption != nullptr && text != nullptr) m_caption->setString(text);
}

void KVLoadingGameLayer::onEnter() {
    // The delegate is registered with swallowing on, so touches on the loading screen do not reach
    // the layers beneath it.
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, 0, true);
    CCLayerColor::onEnter();
}

void KVLoadingGameLayer::onExit() {
    // The delegate is removed on exit, so the dispatcher keeps none for a layer that is off stage.
    CCTouchDispatcher::getInstance()->removeDelegate(this);
    CCLayerColor::onExit();
}

bool KVLoadingGameLayer::touchBegan(CCTouch*, CCEvent*) {
    // Claiming every touch is what lets touchEnded arrive here.
    return true;
}

void KVLoadingGameLayer::touchEnded(CCTouch*, CCEvent*) {
    if (!tapToStart) return;
    // Only a KVGameplayScene parent is asked; under any other parent the tap does nothing.
    if (auto* scene = dynamic_cast<KVGameplayScene*>(getParent())) scene->startGame();
}

void KVLoadingGameLayer::cleanupBeforeDelete() {
    m_caption.reset();
    m_background.reset();
    m_middle.reset();
    m_foreground.reset();
    m_banner.reset();
    CCResourceIndex* index = CCResourceIndex::getInstance();
    for (const char* sheet : kLoadingGameLayerSheets) {
        const std::string plist = std::string(sheet) + ".plist";
        // Only files the index knows are removed, matching the load, which also skipped sheets the
        // index lacks.
        if (index->containsFileName(plist))
            CCSpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
                index->pathForFileName(plist).c_str());
        const std::string texture = std::string(sheet) + ".pvr.ccz";
        if (index->containsFileName(texture))
            CCTextureCache::getInstance()->removeTextureForKey(index->pathForFileName(texture).c_str());
    }
    CCLayerColor::cleanupBeforeDelete();
}
