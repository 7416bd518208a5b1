#pragma once

#include <string>

#include "engine/base/CCMutableDictionary.h"
#include "engine/base/CCRetained.h"
#include "game/menu/KVLayer.h"

class KVChatterTextItem;

/// The full dialogue box of a "Dialog" step: a large text box along the bottom of the window, the
/// speaking kelvo's portrait (left, or mirrored on the right), its name on a banner, the typed-out
/// text and a skip button that ends the whole dialogue.
///
/// Touches (priority -999, swallowed): on the skip button the dialogue manager is asked to end the
/// dialogue at the next frame ("EVENT_CHATTER_NEXT" is posted and the touch goes on to the button);
/// anywhere else the text advances. After the last page the box asks the manager for the next step,
/// once. Touches are taken from the first update on (a touch delay of 0.01 s).
///
/// Children by tag: 1 grey layer, 2 text box, 3 portrait, 4 name banner, 6 text item, 7 skip button.
class KVChatterTextView : public KVLayer {
public:
    CC_DECLARE_CLASS_NAME(KVChatterTextView, KVLayer)

    using Dict = kvengine::CCMutableDictionary<std::string, kvengine::CCObject*>;
    enum Tag { kGreyTag = 1, kBoxTag = 2, kPortraitTag = 3, kNameTag = 4, kTextTag = 6, kSkipTag = 7 };
    static constexpr int kTouchPriority = -999;
    /// The box and its portrait stand this far above the window's bottom edge.
    static constexpr float kBottomMargin = 12.0f;
    /// The width the text's lines may take, in points. Each page's lines stand centred as a block
    /// in the part of the box the portrait leaves free.
    static constexpr float kTextWidth = 290.0f;

    /// Builds the box for a step; a null step gives an empty layer.
    explicit KVChatterTextView(Dict* step);

    /// Whether a "Dialog" step can be shown in a box, full or light: without its "text_name" the
    /// box would be empty, and the step is refused with a line naming `where` (file and step). A
    /// step without "reset_background" is shown as if it were false, with a line.
    static bool acceptsStep(Dict* step, const std::string& where);

    void cleanupBeforeDelete() override;
    void update(float dt) override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    /// Asks the dialogue manager for the next step, the first time only.
    void proceed(kvengine::CCObject* sender, int count) override;
    /// A new page: its lines centred in the box's free part.
    void onTextProgress(kvengine::CCObject* sender, int page) override;
    bool touchBegan(kvengine::CCTouch* touch, kvengine::CCEvent* event) override;

    KVChatterTextItem* getTextItem() const { return m_textItem; }
    bool hasProceeded() const { return m_proceeded; }

private:
    /// Places the text item so that its page's widest line is centred between m_freeLeft and
    /// m_freeRight.
    void centreText();

    float m_touchDelay = 0.0f;
    /// The part of the box, across, that the portrait leaves free for the text.
    float m_freeLeft = 0.0f;
    float m_freeRight = 0.0f;
    bool m_proceeded = false;
    kvengine::CCRetained<KVChatterTextItem> m_textItem;
};
