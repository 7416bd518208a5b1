// The layout check's rules about the window as a whole: what is meant to cover it (a dimmer, a
// shade, a backdrop), measured against all the window shows, which reaches past the design frame on
// a desktop wider or taller than the picture may stretch to.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "LayoutNodes.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCNode.h"
#include "engine/sprites/CCSprite.h"

using namespace kvengine;

namespace layouttest {
namespace {

// Points sampled across and up the window to find what a cover leaves uncovered.
constexpr int kAcross = 64;
constexpr int kUp = 16;

bool reaches(const Box& box, const Box& around, float slack) {
    return box.left <= around.left + slack && box.right >= around.right - slack &&
           box.bottom <= around.bottom + slack && box.top >= around.top - slack;
}

std::string points(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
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
            strips +=
                (strips.empty() ? "" : " and ") + std::string("x ") + points(runStart) + " to " + points(end);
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

} // namespace layouttest
