/*
 * Runs a dialogue image step by turning a step dictionary into a picture layer. The constructor
 * resolves the picture file and adds the skip button and the image item. Where the window shows
 * past the design frame it also adds a gradient under the picture. If the step has a duration it
 * starts the item's animation. After that, `update` runs each frame: it keeps the gradient's
 * opacity on the picture's and turns touches on after a short delay. Once `m_finished` is set it
 * asks the manager for the next step, exactly once. `onItemFinished` only sets that flag, from the
 * item or from `touchBegan`, so the step always moves on in the next `update`, never inside the
 * call that ended it.
 */
#include "game/chatter/KVChatterImageView.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/nodes/CCLayerGradient.h"
#include "engine/nodes/CCMenu.h"
#include "engine/platform/CCEGLView.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterImageItem.h"
#include "game/chatter/KVChatterLayout.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"

using namespace kvengine;

namespace {

// Seconds that `update` counts down before touches are turned on. A 60 fps frame (dt about 0.0167)
// already passes it, so touches open on the first update after construction, never during it.
constexpr float kTouchDelay = 0.01f;

using Dict = KVChatterImageView::Dict;

// A (start, end) pair from the dictionary form {"start_value", "end_value"}; false when absent.
bool pairAt(Dict* step, const char* key, float& start, float& end) {
    // The nested form needs both keys. On false, `start` and `end` are left as they were, so the
    // caller's defaults survive.
    Dict* pair = kvdata::dictAt(step, key);
    if (pair == nullptr || !kvdata::hasKey(pair, "start_value") || !kvdata::hasKey(pair, "end_value"))
        return false;
    start = kvdata::floatAt(pair, "start_value");
    end = kvdata::floatAt(pair, "end_value");
    return true;
}

// The flat form: both keys are needed.
bool flatAt(Dict* step, const char* startKey, const char* endKey, float& start, float& end) {
    // As with `pairAt`, the outputs are untouched when either key is missing.
    if (!kvdata::hasKey(step, startKey) || !kvdata::hasKey(step, endKey)) return false;
    start = kvdata::floatAt(step, startKey);
    end = kvdata::floatAt(step, endKey);
    return true;
}

// Prefers the nested "move" form with x and y inside each side. If "move" exists but one side is
// missing, it falls back to the flat keys instead of failing.
bool moveAt(Dict* step, float& sx, float& sy, float& ex, float& ey) {
    if (Dict* move = kvdata::dictAt(step, "move")) {
        Dict* from = kvdata::dictAt(move, "start_value");
        Dict* to = kvdata::dictAt(move, "end_value");
        if (from != nullptr && to != nullptr) {
            sx = kvdata::floatAt(from, "x");
            sy = kvdata::floatAt(from, "y");
            ex = kvdata::floatAt(to, "x");
            ey = kvdata::floatAt(to, "y");
            return true;
        }
    }
    // Every one of the four flat keys is required; any missing one returns false with the outputs
    // unchanged, so the caller's zeros stay.
    for (const char* key : {"move_start_x", "move_start_y", "move_end_x", "move_end_y"})
        if (!kvdata::hasKey(step, key)) return false;
    sx = kvdata::floatAt(step, "move_start_x");
    sy = kvdata::floatAt(step, "move_start_y");
    ex = kvdata::floatAt(step, "move_end_x");
    ey = kvdata::floatAt(step, "move_end_y");
    return true;
}

} // namespace

// For "sea": gives "sea" when "sea.pvr.ccz" is indexed, else "sea_960". The fallback's file is not
// checked here; the constructor checks it.
std::string KVChatterImageView::pictureName(const std::string& background) {
    if (background.empty()) return "";
    if (CCResourceIndex::getInstance()->containsFileName(background + ".pvr.ccz")) return background;
    return background + "_960";
}

KVChatterImageView::KVChatterImageView(Dict* step) {
    if (!init()) logDebugMessage("dialogue image view: the layer could not be set up");
    if (step == nullptr) return;
    const std::string name = pictureName(kvdata::textAt(step, "background"));
    // The resolved name is checked again, so a missing "_960" variant also ends the step.
    if (name.empty() || !CCResourceIndex::getInstance()->containsFileName(name + ".pvr.ccz")) {
        // Nothing to show or touch would wait for ever: the step ends at the next update.
        logDebugMessage("chatter: an image step has no usable background (\"%s\")",
                        kvdata::textAt(step, "background").c_str());
        // `m_touchDelay` stays 0 here, so touches are never turned on, and the first `update`
        // calls `nextStep`.
        m_finished = true;
        scheduleUpdate();
        return;
    }
    const bool wide = kvchatter::isWide();
    if (CCMenu* skip = kvchatter::makeSkipButton("Kv_Bt_SkipBigChatterUp.png", "Kv_Bt_SkipBigChatterDown.png",
                                                 0.81f, CCPoint(0, 0))) {
        skip->setAnchorPoint(CCPoint(0.5f, 0.5f));
        skip->setPosition(kvchatter::skipButtonCorner(skip, this));
        // Z 1000 keeps the button above the item (z 1) and the water (z 0).
        addChildAtZWithTag(skip, 1000, kSkipTag);
    }
    auto* pictureFile = new CCString(name);
    m_item.adopt(new KVChatterImageItem(pictureFile));
    pictureFile->release();
    // Lets the item report its end back through `onItemFinished`. `cleanupBeforeDelete` clears it
    // again.
    m_item->setView(this);
    m_item->setAnchorPoint(CCPoint(0, 0));
    // The wide design size puts the picture 8 points up; the other one puts it 40 points down.
    m_item->setPosition(wide ? CCPoint(0, 8) : CCPoint(0, -40));
    addChildAtZWithTag(m_item, 1, kItemTag);
    addSideWater();
    m_touchDelay = kTouchDelay;
    // Without "during_number" the picture stays still. The item is then not animating, so the
    // first touch ends the step.
    if (kvdata::hasKey(step, "during_number")) startAnimation(step);
    scheduleUpdate();
}

void KVChatterImageView::addSideWater() {
    CCDirector* director = CCDirector::getInstance();
    const CCRect shown = director->getVisibleRect();
    const CCSize frame = director->getWinSize();
    constexpr float kSlack = 0.5f;
    // Half a point of slack: a visible width of 960.3 in a 960 window adds no water.
    if (shown.size.width <= frame.width + kSlack && shown.size.height <= frame.height + kSlack) return;
    const CCEGLView* view = director->getOpenGLView();
    if (view == nullptr) return;
    // Rounds each 0..1 channel to a byte: 0.5 gives 0.5 * 255 + 0.5 = 128.
    auto colour = [](const float rgb[3]) {
        return ccColor4B{static_cast<uint8_t>(rgb[0] * 255 + 0.5f), static_cast<uint8_t>(rgb[1] * 255 + 0.5f),
                         static_cast<uint8_t>(rgb[2] * 255 + 0.5f), 255};
    };
    CCLayerGradient* water = CCLayerGradient::createWithColors(colour(view->getBandTopColour()),
                                                               colour(view->getBandBottomColour()));
    if (water == nullptr) return;
    water->coverWindow();
    // Under the picture, which it follows as it fades (update).
    addChildAtZWithTag(water, 0, kSideWaterTag);
}

void KVChatterImageView::startAnimation(Dict* step) {
    const float duration = kvdata::floatAt(step, "during_number");
    // Both scale ends are multiplied by the item's base factor. A step without a scale therefore
    // still animates from k to k, for example 0.8 to 0.8.
    const float k = m_item->baseFactor();
    float scaleStart = 1, scaleEnd = 1, fadeStart = 255, fadeEnd = 255, sx = 0, sy = 0, ex = 0, ey = 0;
    const bool scale = pairAt(step, "scale", scaleStart, scaleEnd) ||
                       flatAt(step, "scale_start", "scale_end", scaleStart, scaleEnd);
    const bool fade = pairAt(step, "fade", fadeStart, fadeEnd) ||
                      flatAt(step, "fade_start", "fade_end", fadeStart, fadeEnd);
    const bool move = moveAt(step, sx, sy, ex, ey);
    if (!scale) scaleStart = scaleEnd = 1;
    scaleStart *= k;
    scaleEnd *= k;
    // Absent kinds pass their defaults: scale k to k, fade 255 to 255, move (0, 0) to (0, 0).
    m_item->setAnimation(duration, scaleStart, scaleEnd, sx, sy, ex, ey, fadeStart, fadeEnd);

    // The item builds each kind with its ordinal among those present. With scale and fade only,
    // kinds is 2, scale gets 1 and fade gets 2.
    const int kinds = (scale ? 1 : 0) + (move ? 1 : 0) + (fade ? 1 : 0);
    // The kinds' keys interleave: with all three, scale 1, 4, 7 ..., move 2, 5, 8 ..., fade 3, 6, 9 ...
    int used = 0;
    if (scale) m_item->buildKind(KVChatterImageItem::kScale, ++used, kinds);
    if (move) m_item->buildKind(KVChatterImageItem::kMove, ++used, kinds);
    if (fade) m_item->buildKind(KVChatterImageItem::kFade, ++used, kinds);
    // With no kind the item is never marked animating, so a touch ends the step. A view already
    // finished skips the run as well.
    if (kinds == 0 || m_finished) return;
    m_item->setAnimating(true);
    // With "radius_value" the picture is first put in its end state, then shaken for the duration
    // instead of running the step's actions.
    if (kvdata::hasKey(step, "radius_value")) {
        m_item->placePicture(scaleEnd, fadeEnd, ex, ey);
        m_item->shake(duration, kvdata::floatAt(step, "radius_value"));
    } else {
        m_item->runStepActions();
    }
}

void KVChatterImageView::cleanupBeforeDelete() {
    // The item is detached before it is released, so it cannot call back into a view that is being
    // deleted.
    if (m_item != nullptr) m_item->setView(nullptr);
    m_item.reset();
    removeAllChildren(true);
    KVLayer::cleanupBeforeDelete();
}

void KVChatterImageView::update(float dt) {
    // The water follows the picture's opacity as it fades; with no picture it is fully opaque.
    if (auto* water = static_cast<CCLayerGradient*>(getChildByTag(kSideWaterTag))) {
        CCSprite* picture = m_item != nullptr ? m_item->getPicture() : nullptr;
        const uint8_t opacity = picture != nullptr ? picture->getOpacity() : 255;
        water->setStartOpacity(opacity);
        water->setEndOpacity(opacity);
    }
    if (m_finished) {
        // The view stays in the scene after its step, so `update` keeps running. `m_proceeded`
        // makes `nextStep` happen only once.
        if (!m_proceeded) {
            m_proceeded = true;
            KVChatterManager::getInstance()->nextStep();
        }
        return;
    }
    // Counts down to zero, then turns touches on; the delay is not reset later.
    if (m_touchDelay > 0) {
        m_touchDelay -= dt;
        if (m_touchDelay <= 0) {
            m_touchDelay = 0;
            setTouchEnabled(true);
        }
    }
}

void KVChatterImageView::onExit() {
    setTouchEnabled(false);
    KVLayer::onExit();
}

void KVChatterImageView::registerWithTouchDispatcher() {
    m_registered = true;
    // Priority -999 and swallowing: each touch this view claims stops here.
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

void KVChatterImageView::onItemFinished(CCObject* item, int mode) {
    (void)item;
    (void)mode;
    m_finished = true;
}

bool KVChatterImageView::touchBegan(CCTouch* touch, CCEvent* event) {
    (void)event;
    // Once its step is over the view is only a background: the skip button of the text box above it
    // lies on its own, and one press must not ask twice.
    if (m_proceeded) return false;
    // The skip button ends the whole dialogue. Returning false leaves the touch unclaimed.
    if (kvchatter::holds(getChildByTag(kSkipTag), kvchatter::glLocation(touch))) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_CHATTER_NEXT, this);
        KVChatterManager::getInstance()->requestEnd();
        return false;
    }
    // During an animation a touch asks the item to finish now. The step ends only if the item
    // reports that it has; the touch is claimed either way.
    if (m_item != nullptr && m_item->isAnimating()) {
        if (m_item->finishNow()) onItemFinished(m_item, m_item->getMode());
        return true;
    }
    // A still picture ends on any touch. Mode 1 is used when there is no item.
    onItemFinished(m_item, m_item != nullptr ? m_item->getMode() : 1);
    return true;
}
