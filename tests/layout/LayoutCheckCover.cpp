// The layout check's rules about the window as a whole: what is meant to cover it (a dimmer, a
// shade, a backdrop) and what stands in its corners (Back, the pearl counter, the HUD's buttons).
// Both are measured against all the window shows, which reaches past the design frame on a desktop
// wider or taller than the picture may stretch to.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "LayoutNodes.h"
#include "engine/base/CCArray.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCNode.h"
#include "engine/sprites/CCSprite.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVScreenGrid.h"

using namespace kvengine;

namespace layouttest {
namespace {

// How near a corner's two edges a control's outer edges lie for it to be one of the corner's
// controls: the width of a round button and its margin.
constexpr float kCornerReach = 60.0f;
// Points sampled across and up the window to find what a cover leaves uncovered.
constexpr int kAcross = 64;
constexpr int kUp = 16;

bool reaches(const Box& box, const Box& around, float slack) {
    return box.left <= around.left + slack && box.right >= around.right - slack &&
           box.bottom <= around.bottom + slack && box.top >= around.top - slack;
}

std::string layoutCheckCoverPoints(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The Back button's item, or null when `node` is none.
bool isBackItem(CCNode* node) {
    auto* button = dynamic_cast<KVButton*>(node->getParent());
    return button != nullptr && button->getKind() == KVScreenGrid::kBackButtonKind &&
           static_cast<CCNode*>(button->getItem()) == node;
}

} // namespace

// A colour layer or a picture that reaches across the whole design frame is meant to cover all the
// window shows: a dimmer, a shade, a screen's backdrop. On a desktop that shows the plane past the
// frame it must reach there too, by itself or with the others beside it (a backdrop's mirrored
// copies, the water beside a dialogue's picture); where none does, that strip of the window stays
// lit while the rest is dimmed, or shows the bare band beside the picture.
void LayoutCheck::checkCovering() {
    const CCSize frameSize = CCDirector::getInstance()->getWinSize();
    const Box frame{0, 0, frameSize.width, frameSize.height};
    const Box& v = m_visible;
    // Every colour layer and picture drawn: a cover may be helped by any of them (a backdrop's
    // copies stand beside the frame, not over it).
    std::vector<std::pair<CCNode*, Box>> pictures;
    std::vector<std::pair<CCNode*, Box>> covers;
    for (const Drawn& drawn : m_drawn) {
        CCNode* node = drawn.node;
        auto* sprite = dynamic_cast<CCSprite*>(node);
        const bool colour = dynamic_cast<CCLayerColor*>(node) != nullptr;
        if (!colour && (sprite == nullptr || sprite->getTexture() == nullptr)) continue;
        if (isTransparent(node) || isOrInLabel(node)) continue;
        const Box box = contentBox(node);
        pictures.emplace_back(node, box);
        if (reaches(box, frame, kSlack)) covers.emplace_back(node, box);
    }
    if (covers.empty()) return;
    // The columns of the window with a point no picture covers, as runs across.
    std::string strips;
    float runStart = 0;
    bool inRun = false;
    for (int i = 0; i <= kAcross; ++i) {
        const float x = v.left + (i + 0.5f) * v.width() / kAcross;
        bool open = false;
        for (int j = 0; i < kAcross && j < kUp && !open; ++j) {
            const float y = v.bottom + (j + 0.5f) * v.height() / kUp;
            open = std::none_of(pictures.begin(), pictures.end(), [&](const auto& picture) {
                const Box& b = picture.second;
                return x >= b.left - kSlack && x <= b.right + kSlack && y >= b.bottom - kSlack &&
                       y <= b.top + kSlack;
            });
        }
        if (open && !inRun) runStart = x;
        if (!open && inRun) {
            const float end = x - v.width() / kAcross;
            strips += (strips.empty() ? "" : " and ") + std::string("x ") + layoutCheckCoverPoints(runStart) +
                      " to " + layoutCheckCoverPoints(end);
        }
        inRun = open;
    }
    if (strips.empty()) return;
    for (const auto& [node, box] : covers) {
        if (reaches(box, v, kSlack)) continue;
        fault("[uncovered] " + describe(node, m_root) + " " + format(box) +
              " covers the design frame but not all the window " + format(v) + ": nothing covers " + strips);
    }
}

// The controls of the window's corners (Back, the pearl counter, a screen's forward button, the
// HUD's pause button and consumables' toggle, the main menu's round buttons) stand kMargin points in
// from the corner of all the window shows, on the top row at the top, their bottom edge kMargin up
// at the bottom: one rule for every screen, so that a control stays where the player last saw it.
// A control is taken for one of a corner's when it is the Back button or a pearl counter, or a lone
// button whose outer edges lie near that corner of the window or of the design frame (where a
// control placed for the frame alone stands on a wider desktop).
void LayoutCheck::checkCorners() {
    const CCSize frameSize = CCDirector::getInstance()->getWinSize();
    const Box frame{0, 0, frameSize.width, frameSize.height};
    const Box& v = m_visible;
    std::vector<CCNode*> controls;
    for (const Drawn& drawn : m_drawn)
        if (dynamic_cast<KVPearlCountItem*>(drawn.node) != nullptr || isBackItem(drawn.node))
            controls.push_back(drawn.node);
    auto nearCorner = [](const Box& b, const Box& r) {
        const float across = std::min(b.left - r.left, r.right - b.right);
        const float up = std::min(b.bottom - r.bottom, r.top - b.top);
        return across >= -kSlack && across <= kCornerReach && up >= -kSlack && up <= kCornerReach;
    };
    for (CCNode* target : m_targets) {
        // A corner control is a button of its own, alone in its menu: an entry of a row or a
        // carousel that reaches a corner is placed with its row.
        CCNode* menu = target->getParent();
        if (menu == nullptr || menu->getChildren() == nullptr || menu->getChildren()->count() != 1) continue;
        const Box b = worldBox(target);
        if (std::find(controls.begin(), controls.end(), target) == controls.end() &&
            (nearCorner(b, v) || nearCorner(b, frame)))
            controls.push_back(target);
    }
    const float rowY = v.top - KVScreenGrid::kMargin - KVScreenGrid::kTopRowHeight / 2;
    for (CCNode* control : controls) {
        const Box b = worldBox(control);
        if (b.width() <= 0 || b.height() <= 0) continue;
        const bool left = (b.left + b.right) / 2 < (v.left + v.right) / 2;
        const bool top = (b.bottom + b.top) / 2 > (v.bottom + v.top) / 2;
        const float side = left ? b.left - v.left : v.right - b.right;
        const float height = top ? rowY - (b.bottom + b.top) / 2 : b.bottom - v.bottom;
        const bool sideOff = std::abs(side - KVScreenGrid::kMargin) > kSlack;
        const bool heightOff =
            std::abs(height) > kSlack && (top || std::abs(height - KVScreenGrid::kMargin) > kSlack);
        if (!sideOff && !heightOff) continue;
        const std::string corner = std::string(top ? "top" : "bottom") + (left ? "-left" : "-right");
        std::string off = layoutCheckCoverPoints(side) + " points in from the window's " +
                          (left ? "left" : "right") + " edge";
        off += top ? ", its middle " + layoutCheckCoverPoints(-height) + " points off the top row"
                   : ", its bottom " + layoutCheckCoverPoints(height) + " points up";
        fault("[corner] " + describe(control, m_root) + " " + format(b) + " stands " + off +
              " of the window " + format(v) + ": a control of its " + corner + " corner stands " +
              layoutCheckCoverPoints(KVScreenGrid::kMargin) + " points in from the window's corner");
    }
}

} // namespace layouttest
