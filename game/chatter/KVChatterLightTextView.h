#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCMutableDictionary.h"
#include "engine/base/CCRetained.h"
#include "game/menu/KVLayer.h"

class KVChatterLightTextItem;

/// The light dialogue box of a "Dialog" step: a small text box with the speaking kelvo's portrait,
/// the text shown a page at a time and a blinking arrow button. The portrait, at the box's left end,
/// is the step's animated one when it plays, else the still picture "<kelvo>_chatterLight.png":
/// never both.
///
/// Touches (priority -999, or -1001 when raised): a touch on the box, a portrait, the button or its
/// blinking arrow shows the next page ("EVENT_CHATTER_NEXT" posted, the touch swallowed); after the
/// last page the box asks the dialogue manager for the next step. A light box is a hint beside
/// the play, not a scene of its own: a touch elsewhere is meant for what lies below (the kelvo the
/// hint asks to pull, the button or card it names), so it goes on to them, and the dialogue is put
/// aside (hidden, without the input cooldown) until the last finger beside the box is lifted; it
/// then shows again at the page the player had not read. A watch child registered before every
/// other handler (priority -1002, not swallowing) follows those touches to their end.
///
/// The box never lies over a button of the screen below (a pop-up's OK, a card), nor, over a
/// mission, over the player's kelvo that awaits its move (the move the hint asks for must stay
/// within reach of the mouse): each frame it keeps its place when that is clear, else it moves up
/// or down as little as clears them.
///
/// The animated portrait's sheet ("<animation name in lower case>_ss") is loaded by the box and
/// unloaded when the box goes.
///
/// Children by tag: 2 text box, 3 still portrait, 6 text item, 7 animated portrait, 8 button, 9 arrow,
/// 10 the watch of the touches beside the box.
class KVChatterLightTextView : public KVLayer {
public:
    CC_DECLARE_CLASS_NAME(KVChatterLightTextView, KVLayer)

    using Dict = kvengine::CCMutableDictionary<std::string, kvengine::CCObject*>;
    enum Tag {
        kBoxTag = 2,
        kPortraitTag = 3,
        kTextTag = 6,
        kAnimatedTag = 7,
        kSkipTag = 8,
        kArrowTag = 9,
        kBesideWatchTag = 10
    };
    static constexpr int kTouchPriority = -999;
    static constexpr int kRaisedTouchPriority = -1001;
    /// The watch of the touches beside the box comes before the box and every screen's handler.
    static constexpr int kBesideWatchPriority = kRaisedTouchPriority - 1;

    /// Builds the box for a step; a null step gives an empty layer.
    explicit KVChatterLightTextView(Dict* step);

    void cleanupBeforeDelete() override;
    void update(float dt) override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    /// Asks the dialogue manager for the next step.
    void proceed(kvengine::CCObject* sender, int count) override;
    bool touchBegan(kvengine::CCTouch* touch, kvengine::CCEvent* event) override;

    /// Registers the touches above the menus of the shop screen (takes effect at registration).
    void setRaisedTouchPriority(bool raised) { m_raisedPriority = raised; }
    bool hasRaisedTouchPriority() const { return m_raisedPriority; }
    KVChatterLightTextItem* getTextItem() const { return m_textItem; }
    bool isAnimatedPortraitShown() const { return m_animatedShown; }

    /// The watch's report of a touch that begins: true (the watch follows it) when it is a touch
    /// beside the box, or any touch while the dialogue is put aside; the first one puts it aside.
    bool beginsTouchBeside(kvengine::CCTouch* touch);
    /// The watch's report of the end of a touch it follows: the last one brings the dialogue back.
    void endsTouchBeside();

private:
    /// Moves the box up or down as little as keeps it off every button shown on the screen below
    /// and off the kelvo awaiting its move.
    void keepClearOfButtons();
    /// Whether a touch at `at` (GL points) is one for the box itself.
    bool isOnBox(const kvengine::CCPoint& at);
    void showAnimatedPortrait(const std::string& animation, int opacity);
    void unloadSheets();

    bool m_raisedPriority = false;
    kvengine::CCRetained<KVChatterLightTextItem> m_textItem;
    bool m_animatedShown = false;
    kvengine::CCRetained<kvengine::CCMutableDictionary<std::string, kvengine::CCObject*>> m_loadedSheets;
    float m_touchDelay = 0.0f;
    int m_touchesBeside = 0;
};
