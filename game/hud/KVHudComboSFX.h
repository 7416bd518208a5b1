#pragma once

#include "engine/base/CCRetained.h"
#include "game/menu/KVLayer.h"

namespace kvengine {
class CCFiniteTimeAction;
struct CCPoint;
class CCSprite;
class CCString;
} // namespace kvengine
class KVLabelWithStroke;

/// The combo sticker in the top-right corner of the HUD: when a combo fires, a sticker band slides
/// in from the right and stands whole a margin inside the window's corner, the combo's picture
/// drops onto it beside a pearl badge that pops, and the pearls won slide in under them
/// ("<points> <PEARL>!", drawn smaller where it would not fit the band). A further combo while the sticker
/// shows replaces the picture and the text and restarts the wait; one second after the last combo's animation
/// everything slides out again (leave, then end 0.4 s later).
///
/// Posts "EVENT_COMBO_START" when a sticker appears and "EVENT_COMBO_END" when it has gone, once
/// each however many combos it showed in between. Everything moves through actions, so it follows
/// the action manager's clock.
///
///     auto* combo = new KVHudComboSFX();
///     combo->init();             // builds the four children, hidden
///     hud->addChild(combo);      // the owner keeps it (the HUD autoreleases its reference)
///     combo->showCombo(10, frameName);
///
/// The frames "combo_pearls.png", "combo_sticker.png" and every sticker frame must be loaded; a
/// missing one is logged and leaves an empty sprite in its place.
class KVHudComboSFX : public KVLayer {
public:
    CC_DECLARE_CLASS_NAME(KVHudComboSFX, KVLayer)

    /// Colours of the points text and its outline.
    static constexpr unsigned char kTextColour[3] = {177, 75, 0};
    static constexpr unsigned char kOutlineColour[3] = {243, 220, 63};
    static constexpr float kStrokeSize = 2.0f;
    static constexpr float kFontSize = 18.0f;

    KVHudComboSFX() = default;
    /// Builds the badge, the band, the picture and the label, all out of sight. False when the
    /// layer itself cannot be made.
    [[nodiscard]] bool init() override;
    /// Takes the four children off the layer and releases them.
    void cleanupBeforeDelete() override;

    /// Shows a combo worth `points` pearls with the sticker frame `frameName` (null keeps the
    /// current picture), or refreshes the sticker already showing.
    void showCombo(int points, kvengine::CCString* frameName);
    /// First exit step: the picture and the text slide out to the right.
    void leave();
    /// Second exit step: the band slides out, the badge fades; posts "EVENT_COMBO_END".
    void end();

    bool isShowing() const { return m_showing; }
    kvengine::CCSprite* getPicture() const { return m_picture; }
    kvengine::CCSprite* getBadge() const { return m_badge; }
    kvengine::CCSprite* getBand() const { return m_band; }
    KVLabelWithStroke* getPointsLabel() const { return m_points; }

private:
    /// The band's right end and top edge at rest: a margin in from the window's corner.
    static float bandRight();
    static float bandTop();
    /// Where the badge, the picture (centres) and the text (right end, middle) rest on the band.
    kvengine::CCPoint badgePlace() const;
    kvengine::CCPoint picturePlace() const;
    kvengine::CCPoint textPlace() const;
    /// Writes the text, drawn smaller when it would not fit the band.
    void setPointsText(const char* text);
    kvengine::CCFiniteTimeAction* squashText(float seconds) const;
    /// A sprite of `frame`, or an empty one (logged) when the frame is not loaded.
    static kvengine::CCSprite* spriteOf(const char* frame);
    void showFrame(kvengine::CCString* frameName);

    kvengine::CCRetained<kvengine::CCSprite> m_picture;
    kvengine::CCRetained<kvengine::CCSprite> m_badge;
    kvengine::CCRetained<kvengine::CCSprite> m_band;
    kvengine::CCRetained<KVLabelWithStroke> m_points;
    bool m_showing = false;
    float m_textScale = 1.0f;
};
