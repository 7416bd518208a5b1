#include "game/chatter/KVChatterLightTextView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCBlink.h"
#include "engine/actions/CCRepeat.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelBMFont.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterLayout.h"
#include "game/chatter/KVChatterLightTextItem.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"
#include "game/model/KVGameController.h"
#include "game/pawns/KVPawn.h"
#include "game/scene/KVGameplayLayer.h"
#include "game/scene/KVGameplayScene.h"

using namespace kvengine;

namespace {

constexpr float kChatterLightTextViewTouchDelay = 0.01f;
constexpr float kPortraitFrameDelay = 1.0f;
constexpr ccColor3B kHighlight{255, 0, 0};

// The speaker's place at the box's left end, beside the text: the still portrait's, and the
// animated one's, which stands in for it.
CCPoint portraitPlace() {
    return kvchatter::isWide() ? CCPoint(252, 175.5f) : CCPoint(188, 207.5f);
}

// Follows the touches made beside the box without taking them from anyone: registered before every
// other handler and not swallowing, it sees each touch begin and, for those it claims, end.
class BesideWatch : public CCLayer {
public:
    void registerWithTouchDispatcher() override {
        m_registered = true;
        CCTouchDispatcher::getInstance()->addTargetedDelegate(
            this, KVChatterLightTextView::kBesideWatchPriority, false);
    }
    bool touchBegan(CCTouch* touch, CCEvent* event) override {
        (void)event;
        KVChatterLightTextView* owner = box();
        return owner != nullptr && owner->beginsTouchBeside(touch);
    }
    void touchEnded(CCTouch* touch, CCEvent* event) override {
        (void)touch;
        (void)event;
        lifted();
    }
    void touchCancelled(CCTouch* touch, CCEvent* event) override {
        (void)touch;
        (void)event;
        lifted();
    }

private:
    KVChatterLightTextView* box() const { return dynamic_cast<KVChatterLightTextView*>(getParent()); }
    void lifted() {
        if (KVChatterLightTextView* owner = box()) owner->endsTouchBeside();
    }
};

} // namespace

KVChatterLightTextView::KVChatterLightTextView(Dict* step) {
    if (!init()) logDebugMessage("dialogue light text view: the layer could not be set up");
    m_loadedSheets.adopt(new CCMutableDictionary<std::string, CCObject*>());
    if (step == nullptr) return;
    using namespace kvchatter;
    const bool wide = isWide();
    const float s = contentScale();

    CCString* text = localisedText(kvdata::stringAt(step, "text_name"));
    const int opacity = std::clamp(kvdata::intAt(step, "opacity_value"), 0, 255);
    const std::string kelvo = kvdata::textAt(step, "kelvo_name");
    const std::string animation = kvdata::textAt(step, "animation_name");
    if (!animation.empty()) showAnimatedPortrait(animation, opacity);

    CCPoint boxOrigin(wide ? 252 : 188, wide ? 151.5f : 183.5f);
    CCSize box;
    if (CCSprite* frame = kvchatter::frameSprite("TextBox_chatterLight.png")) {
        frame->setAnchorPoint(CCPoint(0, 0));
        frame->setPosition(boxOrigin);
        box = frame->getContentSize();
        addChildAtZWithTag(frame, 1, kBoxTag);
    }
    // The animated portrait is the speaker's picture when it plays; the still one stands in for it
    // only when it cannot, so that the speaker is never shown twice.
    CCSprite* portrait =
        m_animatedShown ? nullptr : kvchatter::frameSprite(lowerCase(kelvo) + "_chatterLight.png");
    if (portrait != nullptr) {
        portrait->setAnchorPoint(CCPoint(0, 0));
        portrait->setPosition(portraitPlace());
        addChildAtZWithTag(portrait, 2, kPortraitTag);
    }

    m_textItem.adopt(new KVChatterLightTextItem(text, static_cast<int>(567 * s * 0.5f),
                                                static_cast<int>(72 * s * 0.5f), static_cast<int>(10 * s),
                                                kHighlight, "junction12.fnt", 1.0f));
    m_textItem->setDelegate(this);
    m_textItem->setAnchorPoint(CCPoint(0, 0));
    // The lines' middle (the label's, anchored on its left middle) on the box's middle.
    CCNode* label = m_textItem->getLabel();
    const float labelMiddle = label != nullptr ? label->getPosition().y : 0.0f;
    m_textItem->setPosition(CCPoint(wide ? 325.5f : 261.5f, boxOrigin.y + box.height * 0.5f - labelMiddle));
    addChildAtZWithTag(m_textItem, 2, kTextTag);

    // The button sits on the box's right edge, two fifths of its height up.
    const CCPoint buttonAt(boxOrigin.x + box.width, boxOrigin.y + box.height * 0.4f);
    if (CCMenu* skip = makeSkipButton("Kv_Bt_SkipMiniChatterUp.png", "Kv_Bt_SkipMiniChatterDown.png", 1.0f,
                                      CCPoint(0.5f, 0.5f))) {
        skip->setPosition(buttonAt);
        addChildAtZWithTag(skip, 3000, kSkipTag);
    }
    if (CCSprite* arrow = kvchatter::frameSprite("Kv_Bt_SkipMiniChatterFleche.png")) {
        arrow->setPosition(buttonAt);
        arrow->runAction(CCRepeatForever::createWithAction(CCBlink::createWithDurationBlinks(1.0f, 2)));
        addChildAtZWithTag(arrow, 3001, kArrowTag);
    }

    auto* watch = new BesideWatch();
    if (!watch->init()) logDebugMessage("dialogue light text view: the watch of touches could not be set up");
    watch->autorelease();
    addChildAtZWithTag(watch, 0, kBesideWatchTag);

    m_touchDelay = kChatterLightTextViewTouchDelay;
    scheduleUpdate();
}

void KVChatterLightTextView::showAnimatedPortrait(const std::string& animation, int opacity) {
    CCResourceIndex* index = CCResourceIndex::getInstance();
    const std::string sheet = kvchatter::lowerCase(animation) + "_ss";
    if (m_loadedSheets->objectForKey(sheet) == nullptr) {
        const std::string plist = sheet + ".plist";
        const std::string texture = sheet + ".pvr.ccz";
        if (!index->containsFileName(plist) || !index->containsFileName(texture)) {
            logDebugMessage("chatter: no portrait sheet %s", sheet.c_str());
        } else {
            CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(index->pathForFileName(plist).c_str());
            if (CCSpriteBatchNode* batch =
                    CCSpriteBatchNode::createWithFile(index->pathForFileName(texture).c_str()))
                addChildAtZ(batch, 100);
            auto* mark = new CCString(sheet);
            m_loadedSheets->setObject(mark, sheet);
            mark->release();
        }
    }
    CCSpriteFrameCache* cache = CCSpriteFrameCache::getInstance();
    auto* frames = new CCMutableArray<CCSpriteFrame*>();
    for (int number = 1;; ++number) {
        char name[256];
        std::snprintf(name, sizeof name, "%s%.2d.png", animation.c_str(), number);
        if (!cache->hasSpriteFrame(name)) break;
        CCSpriteFrame* frame = cache->findSpriteFrameByName(name);
        if (frame == nullptr) break;
        frames->addObject(frame);
    }
    removeChildByTag(kAnimatedTag, true);
    if (frames->count() == 0) {
        logDebugMessage("chatter: no frames of the animated portrait %s", animation.c_str());
        frames->release();
        return;
    }
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frames->objectAtIndex(0));
    CCAnimation* cycle = CCAnimation::createWithFramesDelay(frames, kPortraitFrameDelay);
    frames->release();
    if (sprite == nullptr || cycle == nullptr) return;
    sprite->setAnchorPoint(CCPoint(0, 0));
    sprite->setPosition(portraitPlace());
    addChildAtZWithTag(sprite, 2, kAnimatedTag);
    sprite->runAction(CCRepeatForever::createWithAction(CCAnimate::createWithAnimation(cycle)));
    sprite->setOpacity(static_cast<uint8_t>(opacity));
    m_animatedShown = true;
}

void KVChatterLightTextView::unloadSheets() {
    if (m_loadedSheets == nullptr) return;
    CCResourceIndex* index = CCResourceIndex::getInstance();
    for (const std::string& sheet : m_loadedSheets->allKeys()) {
        CCSpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
            index->pathForFileName(sheet + ".plist").c_str());
        CCTextureCache::getInstance()->removeTextureForKey(
            index->pathForFileName(sheet + ".pvr.ccz").c_str());
    }
    m_loadedSheets.reset();
}

void KVChatterLightTextView::cleanupBeforeDelete() {
    // The animated portrait's sprite goes before its sheet's texture leaves the cache.
    removeAllChildren(true);
    unloadSheets();
    if (m_textItem != nullptr) m_textItem->setDelegate(nullptr);
    m_textItem.reset();
    KVLayer::cleanupBeforeDelete();
}

namespace {

// A rectangle of the window (GL points) from its corners.
struct Span {
    float left, bottom, right, top;
    bool overlaps(const Span& other) const {
        return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
};

Span worldSpan(CCNode* node) {
    const CCSize size = node->getContentSize();
    const CCPoint a = node->convertToWorldSpace(CCPoint(0, 0));
    const CCPoint b = node->convertToWorldSpace(CCPoint(size.width, size.height));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The buttons shown in the tree of `node` (menu items drawn and enabled), but for `skipped`'s.
void collectButtons(CCNode* node, CCNode* skipped, std::vector<Span>& out) {
    if (node == nullptr || node == skipped || !node->isVisible()) return;
    if (auto* item = dynamic_cast<CCMenuItem*>(node)) {
        if (item->isEnabled()) out.push_back(worldSpan(node));
        return;
    }
    CCArray* children = node->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
        collectButtons(static_cast<CCNode*>(children->objectAtIndex(i)), skipped, out);
}

// Over a mission, the player's kelvo that awaits its move, as far as a press takes it (GL points).
void collectAwaitedKelvo(CCNode* scene, std::vector<Span>& out) {
    auto* mission = dynamic_cast<KVGameplayScene*>(scene);
    KVGameController* controller = mission != nullptr ? mission->getGameController() : nullptr;
    KVGameplayLayer* layer = mission != nullptr ? mission->getGameplayLayer() : nullptr;
    KVPawn* pawn = controller != nullptr ? controller->getCurrentPawn() : nullptr;
    if (pawn == nullptr || layer == nullptr || pawn->isAIDriven() || !pawn->isSelected()) return;
    float x = 0.0f;
    float y = 0.0f;
    pawn->getPosition(&x, &y);
    constexpr float kPointsPerMetre = 32.0f;
    const CCPoint centre = layer->convertToWorldSpace(CCPoint(x * kPointsPerMetre, y * kPointsPerMetre));
    const CCPoint edge = layer->convertToWorldSpace(
        CCPoint((x + KVPawn::kTouchRadius) * kPointsPerMetre, y * kPointsPerMetre));
    const float radius = std::fabs(edge.x - centre.x);
    out.push_back({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
}

} // namespace

void KVChatterLightTextView::keepClearOfButtons() {
    // The box speaks of what the player does next, often pressing a button of the screen below (a
    // pop-up's OK, the troops' cards): it never lies over one. It keeps its place when it can and
    // otherwise moves up or down as little as clears them all, inside the window.
    CCDirector* director = CCDirector::getInstance();
    CCNode* scene = director->getRunningScene();
    CCNode* box = getChildByTag(kBoxTag);
    if (scene == nullptr || box == nullptr) return;
    std::vector<Span> buttons;
    collectButtons(scene, getParent() != nullptr ? getParent() : this, buttons);
    collectAwaitedKelvo(scene, buttons);
    const float shift = getPosition().y;
    Span own = worldSpan(box);
    for (int tag : {kPortraitTag, kAnimatedTag, kSkipTag}) {
        CCNode* part = getChildByTag(tag);
        if (part == nullptr || !part->isVisible()) continue;
        const Span span = tag == kSkipTag
                              ? worldSpan(static_cast<CCNode*>(part->getChildren()->objectAtIndex(0)))
                              : worldSpan(part);
        own = {std::min(own.left, span.left), std::min(own.bottom, span.bottom),
               std::max(own.right, span.right), std::max(own.top, span.top)};
    }
    // Where the box stands without a shift.
    own.bottom -= shift;
    own.top -= shift;
    const float height = own.top - own.bottom;
    const float windowTop = director->getWinSize().height;
    constexpr float kMargin = 4.0f;
    std::vector<float> shifts{0.0f};
    for (const Span& button : buttons) {
        shifts.push_back(button.top + kMargin - own.bottom);
        shifts.push_back(button.bottom - kMargin - height - own.bottom);
    }
    std::sort(shifts.begin(), shifts.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    for (float candidate : shifts) {
        const Span moved{own.left, own.bottom + candidate, own.right, own.top + candidate};
        if (moved.bottom < 0 || moved.top > windowTop) continue;
        if (std::none_of(buttons.begin(), buttons.end(),
                         [&moved](const Span& b) { return b.overlaps(moved); })) {
            if (candidate != shift) setPosition(CCPoint(getPosition().x, candidate));
            return;
        }
    }
}

void KVChatterLightTextView::update(float dt) {
    keepClearOfButtons();
    if (m_touchDelay > 0) {
        m_touchDelay -= dt;
        if (m_touchDelay <= 0) {
            m_touchDelay = 0;
            setTouchEnabled(true);
            if (auto* watch = dynamic_cast<CCLayer*>(getChildByTag(kBesideWatchTag)))
                watch->setTouchEnabled(true);
        }
    }
    if (m_textItem != nullptr) m_textItem->update(dt);
}

void KVChatterLightTextView::onExit() {
    if (m_textItem != nullptr) m_textItem->setDelegate(nullptr);
    setTouchEnabled(false);
    KVLayer::onExit();
}

void KVChatterLightTextView::registerWithTouchDispatcher() {
    m_registered = true;
    CCTouchDispatcher::getInstance()->addTargetedDelegate(
        this, m_raisedPriority ? kRaisedTouchPriority : kTouchPriority, true);
}

void KVChatterLightTextView::proceed(CCObject* sender, int count) {
    (void)sender;
    (void)count;
    KVChatterManager::getInstance()->nextStep();
}

bool KVChatterLightTextView::isOnBox(const CCPoint& at) {
    // The arrow blinks over the button: a click on it counts whether it is lit at that moment or not.
    bool onArrow = false;
    if (CCNode* arrow = getChildByTag(kArrowTag)) {
        const bool lit = arrow->isVisible();
        arrow->setVisible(true);
        onArrow = kvchatter::holds(arrow, at);
        arrow->setVisible(lit);
    }
    return onArrow || kvchatter::holds(getChildByTag(kBoxTag), at) ||
           kvchatter::holds(getChildByTag(kPortraitTag), at) ||
           kvchatter::holds(getChildByTag(kSkipTag), at) ||
           (m_animatedShown && kvchatter::holds(getChildByTag(kAnimatedTag), at));
}

bool KVChatterLightTextView::beginsTouchBeside(CCTouch* touch) {
    KVChatterManager* chatter = KVChatterManager::getInstance();
    if (!chatter->isAside() && isOnBox(kvchatter::glLocation(touch))) return false;
    // Beside the box the player acts on what lies below: the kelvo the hint asks to pull, the
    // button or card it names. The hint steps aside for as long as the gesture lasts; ending it
    // would lose the pages the player has not read.
    if (m_touchesBeside++ == 0) chatter->stepAside();
    return true;
}

void KVChatterLightTextView::endsTouchBeside() {
    if (m_touchesBeside > 0 && --m_touchesBeside == 0) KVChatterManager::getInstance()->comeBack();
}

bool KVChatterLightTextView::touchBegan(CCTouch* touch, CCEvent* event) {
    (void)event;
    // The touches of a gesture beside the box go on to the game; the watch follows them.
    if (KVChatterManager::getInstance()->isAside() || !isOnBox(kvchatter::glLocation(touch))) return false;
    // Posted before the advance: the last page's advance removes this box.
    CCNotificationCenter::getInstance()->postNotification(EVENT_CHATTER_NEXT, this);
    if (m_textItem != nullptr) m_textItem->advance();
    return true;
}
