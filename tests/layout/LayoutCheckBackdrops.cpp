// The layout check's rules about a screen's backdrop: where it ends inside the window, and whether
// the window cuts its key art.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "LayoutCheck.h"
#include "LayoutNodes.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCNode.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"

using namespace kvengine;

namespace layouttest {
namespace {

// How many samples the rule takes up a backdrop's edge.
constexpr int kRimSamples = 24;

std::string layoutCheckBackdropsPoints(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A picture that fills the window as the screen's backdrop: drawn fully opaque, at least as high as
// all the window shows (a dialogue's story picture, zoomed to show a part of its height, and the
// splash as much as a menu's sea), across the design frame's middle and three quarters as wide as
// the frame at least. A shade drawn see-through is no backdrop.
bool isBackdrop(CCNode* node, const Box& b, const Box& v) {
    auto* sprite = dynamic_cast<CCSprite*>(node);
    if (sprite == nullptr || sprite->getTexture() == nullptr || isOrInLabel(node) ||
        sprite->getOpacity() < 255)
        return false;
    const CCSize frame = CCDirector::getInstance()->getWinSize();
    const float slack = LayoutCheck::kSlack;
    return b.bottom <= v.bottom + slack && b.top >= v.top - slack && b.left <= frame.width / 2 &&
           b.right >= frame.width / 2 && b.width() >= 0.75f * frame.width;
}

// A backdrop's outermost column stretched past its end: a sprite one texel wide or less (it carries
// no drawing across, so it shows no join; of any sheet, as a living backdrop's pictures change
// sheets under a column taken from the first) that reaches from `edge` outward to the window's
// edge.
bool continuesAsColumn(CCNode* node, CCSprite* backdrop, float edge, bool leftward, const Box& v,
                       const Box& b) {
    auto* column = dynamic_cast<CCSprite*>(node);
    if (column == nullptr || column == backdrop || column->getTexture() == nullptr || isTransparent(node) ||
        column->getTextureRectInPixels().size.width > 1.0f)
        return false;
    const Box c = worldBox(node);
    const float slack = LayoutCheck::kSlack;
    const bool tall = c.bottom <= b.bottom + slack && c.top >= b.top - slack;
    return tall && (leftward ? c.right >= edge - slack && c.left <= v.left + slack
                             : c.left <= edge + slack && c.right >= v.right - slack);
}

// The key art of each backdrop drawing: its rectangle as shares of the drawing (x from the left, y
// from the top), from the "data-key-art" attribute (x y width height in the drawing's viewBox) that
// the drawings of content/art/sheets carry beside their viewBox.
struct KeyArt {
    float left, top, right, bottom;
};
const std::map<std::string, KeyArt>& keyArtOfDrawings() {
    static const std::map<std::string, KeyArt> table = [] {
        namespace fs = std::filesystem;
        std::map<std::string, KeyArt> found;
        const fs::path root = fs::path(KELVOS_TEST_DATA_DIR) / ".." / ".." / "content" / "art" / "sheets";
        std::error_code error;
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() != ".svg") continue;
            std::ifstream in(it->path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string svg = text.str();
            auto attribute = [&svg](const std::string& name) {
                const size_t at = svg.find(" " + name + "=\"");
                if (at == std::string::npos) return std::string();
                const size_t from = at + name.size() + 3;
                return svg.substr(from, svg.find('"', from) - from);
            };
            float kx = 0, ky = 0, kw = 0, kh = 0, vx = 0, vy = 0, vw = 0, vh = 0;
            std::istringstream key(attribute("data-key-art"));
            std::istringstream view(attribute("viewBox"));
            if (!(key >> kx >> ky >> kw >> kh) || !(view >> vx >> vy >> vw >> vh) || vw <= 0 || vh <= 0)
                continue;
            found[it->path().stem().string() + ".png"] =
                KeyArt{(kx - vx) / vw, (ky - vy) / vh, (kx + kw - vx) / vw, (ky + kh - vy) / vh};
        }
        return found;
    }();
    return table;
}

} // namespace

// A backdrop covers the window to its edges with its own drawing: one that ends inside the window
// shows the band beside it, or a copy of itself (a mirrored join, the drawing's dunes meeting in a
// V); past its drawn width only its outermost column, stretched, may carry it on.
void LayoutCheck::checkBackdropEdges() {
    const Box& v = m_visible;
    for (const Drawn& drawn : m_drawn) {
        const Box b = worldBox(drawn.node);
        if (!isBackdrop(drawn.node, b, v)) continue;
        auto* backdrop = static_cast<CCSprite*>(drawn.node);
        for (const bool leftward : {true, false}) {
            const float edge = leftward ? b.left : b.right;
            if (leftward ? edge <= v.left + kSlack : edge >= v.right - kSlack) continue;
            // An edge shows where the picture's own drawing reaches it (not a figure's clear
            // surroundings).
            const Box rim = leftward ? Box{b.left, v.bottom, b.left + 2, v.top}
                                     : Box{b.right - 2, v.bottom, b.right, v.top};
            if (opaqueShare(drawn.node, rim, 2, kRimSamples) < 0.9f) continue;
            const bool continued = std::any_of(m_drawn.begin(), m_drawn.end(), [&](const Drawn& other) {
                return continuesAsColumn(other.node, backdrop, edge, leftward, v, b);
            });
            if (continued) continue;
            fault("[hard-edge] " + describe(drawn.node, m_root) + " " + format(b) + " ends at x " +
                  layoutCheckBackdropsPoints(edge) + ", " +
                  layoutCheckBackdropsPoints(leftward ? edge - v.left : v.right - edge) +
                  " points inside the window's " + (leftward ? "left" : "right") + " edge " + format(v) +
                  ": a seam or the band beside it shows there");
        }
    }
}

// The key art of a backdrop (the tiki screen's sun and totems) lies wholly inside the window, at
// whatever scale and place the screen gives the backdrop.
void LayoutCheck::checkBackdropKeyArt() {
    const Box& v = m_visible;
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    for (const Drawn& drawn : m_drawn) {
        auto* sprite = dynamic_cast<CCSprite*>(drawn.node);
        if (sprite == nullptr || sprite->getTexture() == nullptr || isTransparent(sprite)) continue;
        for (const auto& [name, key] : keyArtOfDrawings()) {
            if (!frames->hasSpriteFrame(name.c_str()) ||
                !sprite->isFrameDisplayed(frames->findSpriteFrameByName(name.c_str())))
                continue;
            const CCSize size = sprite->getContentSize();
            const CCPoint low =
                sprite->convertToWorldSpace(CCPoint(key.left * size.width, (1 - key.bottom) * size.height));
            const CCPoint high =
                sprite->convertToWorldSpace(CCPoint(key.right * size.width, (1 - key.top) * size.height));
            const Box art{std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x),
                          std::max(low.y, high.y)};
            std::string cut;
            const char* const edges[4] = {"left", "right", "bottom", "top"};
            const float beyond[4] = {v.left - art.left, art.right - v.right, v.bottom - art.bottom,
                                     art.top - v.top};
            for (int side = 0; side < 4; ++side)
                if (beyond[side] > kSlack) cut += std::string(cut.empty() ? "" : " and ") + edges[side];
            if (!cut.empty())
                fault("[key-art] " + describe(sprite, m_root) + " shows its key art at " + format(art) +
                      ", cut by the window's " + cut + " edge " + format(v));
        }
    }
}

} // namespace layouttest
