// The layout check's rules about pictures: what the window's edge cuts away, the carousels and the
// arrows that step them, tiles across the edge of a band, and the screen under a pop-up.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "LayoutCheck.h"
#include "LayoutNodes.h"
#include "engine/base/CCArray.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/nodes/CCNode.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"

using namespace kvengine;

namespace layouttest {
namespace {

// The frames of the arrows that step a carousel forward and back (the shop's and the equipment
// screen's pages use them too, on screens without a carousel).
constexpr const char* kNextArrow = "KV_Bt_FlecheDroite_Normal.png";
constexpr const char* kPreviousArrow = "KV_Bt_FlecheGauche_Normal.png";

// How many samples a side of a picture's rectangle gets when its drawing is measured.
constexpr int kSamples = 24;

float area(const Box& box) {
    return std::max(0.0f, box.width()) * std::max(0.0f, box.height());
}

Box intersection(const Box& a, const Box& b) {
    return Box{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
               std::min(a.top, b.top)};
}

Box unite(const Box& a, const Box& b) {
    return Box{std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
               std::max(a.top, b.top)};
}

// Samples along a side of `part` in proportion to its share of `whole`'s side, two at least.
int samplesFor(float part, float whole) {
    if (whole <= 0) return 2;
    return std::max(2, static_cast<int>(std::lround(kSamples * part / whole)));
}

// Whether the menu item shows the arrow `frame` as its normal picture.
bool isArrow(CCNode* item, const char* frame) {
    auto* sprite = dynamic_cast<CCMenuItemSprite*>(item);
    auto* picture = sprite != nullptr ? dynamic_cast<CCSprite*>(sprite->getNormalImage()) : nullptr;
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    return picture != nullptr && frames->hasSpriteFrame(frame) &&
           picture->isFrameDisplayed(frames->findSpriteFrameByName(frame));
}

std::string layoutCheckPicturesPoints(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

// A framed picture (a badge, a bubble, a card, a sticker) stands whole inside the window: where the
// window's edge cuts away a part of its drawing, the player sees it cut. A backdrop that covers the
// window is meant to reach past its edges, but evenly: the design's middle stays in the window's
// middle and no edge alone loses what was drawn near it. A band drawn across the whole window runs
// off both its ends by design.
void LayoutCheck::checkCutPictures() {
    const Box& v = m_visible;
    for (const Drawn& drawn : m_drawn) {
        CCNode* node = drawn.node;
        auto* sprite = dynamic_cast<CCSprite*>(node);
        if (sprite == nullptr || sprite->getTexture() == nullptr || isOrInLabel(node) || isTransparent(node))
            continue;
        // A picture that carries words is held to the rules of a text.
        if (showsPictureWithText(node)) continue;
        const Box b = worldBox(node);
        if (b.width() <= 0 || b.height() <= 0) continue;
        const float beyond[4] = {v.left - b.left, b.right - v.right, v.bottom - b.bottom, b.top - v.top};
        if (*std::max_element(std::begin(beyond), std::end(beyond)) <= kSlack) continue;
        // Wholly outside, it waits off stage for its entrance.
        if (b.right <= v.left || b.left >= v.right || b.top <= v.bottom || b.bottom >= v.top) continue;
        const bool acrossX = b.left <= v.left + kSlack && b.right >= v.right - kSlack;
        const bool acrossY = b.bottom <= v.bottom + kSlack && b.top >= v.top - kSlack;
        if (acrossX && acrossY) {
            // A shade, or a picture zoomed to show a part of it, is not drawn at the size it was
            // made for; a story's picture shows the band of it its step pans to.
            const CCSize size = node->getContentSize();
            if (size.width <= 0 || size.height <= 0 || std::abs(b.width() / size.width - 1) > 0.02f ||
                std::abs(b.height() / size.height - 1) > 0.02f || isStoryPicture(node))
                continue;
            const char* const sides[2][2] = {{"left", "right"}, {"bottom", "top"}};
            for (int axis = 0; axis < 2; ++axis) {
                const float one = std::max(0.0f, beyond[axis * 2]);
                const float other = std::max(0.0f, beyond[axis * 2 + 1]);
                if (std::abs(one - other) <= kBleedSpread) continue;
                fault("[backdrop] " + describe(node, m_root) + " " + format(b) + " reaches " +
                      layoutCheckPicturesPoints(one) + " points past the window's " + sides[axis][0] +
                      " edge and " + layoutCheckPicturesPoints(other) + " past its " + sides[axis][1] +
                      " edge " + format(v) + ": the window cuts its drawing on one side only");
            }
            continue;
        }
        if (acrossX || acrossY) continue;
        const float whole = opaqueShare(node, b, kSamples, kSamples);
        if (whole <= 0) continue;
        // The parts beyond each edge: the side strips whole, the top and bottom ones between them.
        const float insideLeft = std::max(b.left, v.left);
        const float insideRight = std::min(b.right, v.right);
        const Box strips[4] = {{b.left, b.bottom, std::min(v.left, b.right), b.top},
                               {std::max(v.right, b.left), b.bottom, b.right, b.top},
                               {insideLeft, b.bottom, insideRight, std::min(v.bottom, b.top)},
                               {insideLeft, std::max(v.top, b.bottom), insideRight, b.top}};
        const char* const edges[4] = {"left", "right", "bottom", "top"};
        float hidden = 0;
        std::string cutAt;
        for (int side = 0; side < 4; ++side) {
            const Box& strip = strips[side];
            if (beyond[side] <= 0 || strip.width() <= 0 || strip.height() <= 0) continue;
            const float share = opaqueShare(node, strip, samplesFor(strip.width(), b.width()),
                                            samplesFor(strip.height(), b.height()));
            if (share <= 0) continue;
            hidden += share * area(strip);
            cutAt += std::string(cutAt.empty() ? "" : " and ") + edges[side];
        }
        const float part = hidden / (whole * area(b));
        if (part < kCutShare) continue;
        char share[64];
        std::snprintf(share, sizeof share, ": %.0f %% of its drawing lies beyond it",
                      std::min(part, 1.0f) * 100);
        fault("[cut-picture] " + describe(node, m_root) + " " + format(b) + " is cut by the window's " +
              cutAt + " edge " + format(v) + share);
    }
}

// A carousel's arrow leads somewhere: a row of cards that keep their size (the troops) pages along
// while a card lies beyond the window's edge on the arrow's side, and never so far that the row's
// far end stands empty while cards wait beyond the other edge; a row that scales its entries around
// the current one at the middle (the world map's bubbles, the credits) steps to a neighbour, so an
// arrow needs an entry beyond the current one on its side, and at rest an entry stands at the
// middle.
void LayoutCheck::checkCarousels() {
    // The arrows pair with the one carousel of their screen.
    if (m_carousels.size() != 1) return;
    KVScrollScalableItem* carousel = m_carousels.front();
    CCMenu* menu = carousel->getMenu();
    CCArray* children = menu != nullptr ? menu->getChildren() : nullptr;
    // Every entry where the row has it now, shown or (a card the window's margin would cut) hidden.
    struct Entry {
        Box box;
        bool shown;
    };
    std::vector<Entry> entries;
    const Box& v = m_visible;
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        CCNode* entry = childAt(children, i);
        if (entry->getScaleX() == 0.0f) continue;
        // The entry as drawn: its box and its pictures' (a bubble may reach past its item).
        Box box = worldBox(entry);
        bool pictured = isPicture(entry);
        CCArray* parts = entry->getChildren();
        for (unsigned j = 0; parts != nullptr && j < parts->count(); ++j) {
            CCNode* part = childAt(parts, j);
            if (!part->isVisible() || !isPicture(part) || isTransparent(part)) continue;
            box = unite(box, worldBox(part));
            pictured = true;
        }
        if (!pictured) continue;
        const bool inView = box.right > v.left && box.left < v.right;
        entries.push_back(Entry{box, entry->isVisible() && inView});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.box.left < b.box.left; });
    std::vector<Box> shown;
    for (const Entry& entry : entries)
        if (entry.shown) shown.push_back(entry.box);
    if (shown.empty()) return;
    CCNode* next = nullptr;
    CCNode* previous = nullptr;
    for (CCNode* item : m_targets) {
        if (isArrow(item, kNextArrow)) next = item;
        if (isArrow(item, kPreviousArrow)) previous = item;
    }
    const std::string row = describe(carousel, m_root);
    const float pitch =
        entries.size() > 1 ? entries[1].box.left - entries[0].box.left : entries[0].box.width();
    if (carousel->getMode() == KVScrollScalableItem::kCreatureCards) {
        const float first = shown.front().left;
        const float last = shown.back().right;
        bool beforeFirst = false;
        bool afterLast = false;
        for (const Entry& entry : entries) {
            if (entry.shown) continue;
            beforeFirst = beforeFirst || entry.box.right <= first + kSlack;
            afterLast = afterLast || entry.box.left >= last - kSlack;
        }
        if (next != nullptr && !afterLast)
            fault("[carousel] " + describe(next, m_root) + " is offered, yet the last entry of " + row +
                  " is shown, ending at x " + layoutCheckPicturesPoints(last) + ": nothing lies beyond it");
        if (previous != nullptr && !beforeFirst)
            fault("[carousel] " + describe(previous, m_root) + " is offered, yet the first entry of " + row +
                  " is shown, starting at x " + layoutCheckPicturesPoints(first) +
                  ": nothing lies before it");
        if (beforeFirst && v.right - last > pitch)
            fault("[carousel] " + row + " has stepped past its end: its last entry ends at x " +
                  layoutCheckPicturesPoints(last) + " and " + layoutCheckPicturesPoints(v.right - last) +
                  " points of the row stand empty, while entries wait before"
                  " its first");
        if (afterLast && first - v.left > pitch)
            fault("[carousel] " + row + " has stepped past its start: its first entry starts at x " +
                  layoutCheckPicturesPoints(first) + " and " + layoutCheckPicturesPoints(first - v.left) +
                  " points of the row stand empty, while entries wait after its last");
        return;
    }
    const float middle = (v.left + v.right) / 2;
    auto centre = [](const Box& box) { return (box.left + box.right) / 2; };
    const Box* current = &shown.front();
    for (const Box& entry : shown)
        if (std::abs(centre(entry) - middle) < std::abs(centre(*current) - middle)) current = &entry;
    const bool after = centre(entries.back().box) > centre(*current) + kSlack;
    const bool before = centre(entries.front().box) < centre(*current) - kSlack;
    if (next != nullptr && !after)
        fault("[carousel] " + describe(next, m_root) + " is offered, yet no entry of " + row +
              " lies beyond the current one " + format(*current));
    if (previous != nullptr && !before)
        fault("[carousel] " + describe(previous, m_root) + " is offered, yet no entry of " + row +
              " lies before the current one " + format(*current));
    if (std::abs(centre(*current) - middle) > pitch / 2)
        fault("[carousel] " + row + " rests with no entry at the middle of the window: the nearest " +
              format(*current) + " stands " + layoutCheckPicturesPoints(centre(*current) - middle) +
              " points from it");
}

// The tiles of a row or a grid (items of one kind and size side by side) stand on one backdrop: a
// tile across the upper or lower edge of a band drawn under it (a strip across the whole window)
// stands half on the band and half on what lies beyond.
void LayoutCheck::checkTilesOnBands() {
    const Box& v = m_visible;
    // Items of one size in one menu are tiles (a row of tabs, a menu each, may sit on a panel's
    // edge as tabs do; a lone button may hang from a band's edge).
    std::map<std::tuple<CCNode*, int, int>, std::vector<const Drawn*>> groups;
    for (const Drawn& drawn : m_drawn) {
        if (dynamic_cast<CCMenuItem*>(drawn.node) == nullptr) continue;
        const Box b = worldBox(drawn.node);
        groups[{drawn.node->getParent(), static_cast<int>(std::lround(b.width())),
                static_cast<int>(std::lround(b.height()))}]
            .push_back(&drawn);
    }
    // A band as drawn: its rectangle may hold a clear margin or a shadow under its drawing.
    std::map<CCNode*, Box> drawnBands;
    for (const auto& [key, tiles] : groups) {
        if (tiles.size() < 2) continue;
        for (const Drawn* tile : tiles) {
            const Box t = worldBox(tile->node);
            if (t.width() <= 0 || t.height() <= 0) continue;
            const float depth = std::max(kSlack * 2, t.height() * 0.1f);
            for (const Drawn& drawn : m_drawn) {
                if (drawn.order >= tile->order) break;
                CCNode* band = drawn.node;
                if (!mayBackCaption(tile->node, band) || isAncestor(tile->node, band)) continue;
                const Box whole = worldBox(band);
                if (whole.width() < v.width() * 0.9f || whole.height() > m_window.height * 0.6f) continue;
                auto found = drawnBands.find(band);
                if (found == drawnBands.end()) found = drawnBands.emplace(band, drawnBox(band)).first;
                const Box& b = found->second;
                const float middle = (t.left + t.right) / 2;
                if (middle < b.left || middle > b.right) continue;
                for (const auto& [edge, name] :
                     {std::make_pair(b.top, "upper"), std::make_pair(b.bottom, "lower")}) {
                    if (t.top - edge <= depth || edge - t.bottom <= depth) continue;
                    fault("[across-band] " + describe(tile->node, m_root) + " " + format(t) +
                          " stands across the " + name + " edge of " + describe(band, m_root) +
                          ", drawn under it over " + format(b));
                }
            }
        }
    }
}

// A pop-up hides the screen under it, or leaves it in view beside its frame: a panel of that screen
// that lies mostly under the pop-up's frame but stands out past one of its sides reads as part of
// the pop-up that does not belong to it (the troops panel's title tab above the squad pop-up).
void LayoutCheck::checkScreenBelow() {
    if (m_below == nullptr) return;
    // The pop-up's frame: its largest picture that does not cover the window (its shade does).
    const Drawn* frame = nullptr;
    for (const Drawn& drawn : m_drawn) {
        if (!isPicture(drawn.node) || isLabel(drawn.node) || isTransparent(drawn.node)) continue;
        const Box b = worldBox(drawn.node);
        if (b.width() >= m_window.width * 0.9f && b.height() >= m_window.height * 0.9f) continue;
        if (frame == nullptr || area(b) > area(worldBox(frame->node))) frame = &drawn;
    }
    if (frame == nullptr) return;
    // The frame as drawn: a picture's rectangle may hold a clear margin around its drawing.
    const Box f = drawnBox(frame->node);
    const std::string frameName = describe(frame->node, m_root) + " drawn over " + format(f);
    std::function<void(CCNode*)> walk = [&](CCNode* node) {
        if (node == m_root || !node->isVisible() || node->getScaleX() == 0.0f || node->getScaleY() == 0.0f)
            return;
        if (node != m_below &&
            std::find(m_ignoredTags.begin(), m_ignoredTags.end(), node->getTag()) != m_ignoredTags.end())
            return;
        CCArray* children = node->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
            walk(childAt(children, i));
        // A label's shadow or outline copy goes with the label.
        if (!isPicture(node) || isTransparent(node) ||
            (node->getParent() != nullptr && isOrInLabel(node->getParent())))
            return;
        const Box b = worldBox(node);
        if (b.width() <= 0 || b.height() <= 0) return;
        if (b.width() >= m_window.width * 0.9f && b.height() >= m_window.height * 0.9f) return;
        // A panel, not a speck of the scene (a grain of the level) nor a passer-by (a fish
        // swimming, a bubble rising) near the frame.
        if (area(b) < area(f) * kPanelShare || node->numberOfRunningActions() > 0) return;
        if (area(intersection(b, f)) < area(b) * 0.5f) return;
        const Box strips[4] = {{b.left, b.bottom, std::min(f.left, b.right), b.top},
                               {std::max(f.right, b.left), b.bottom, b.right, b.top},
                               {b.left, b.bottom, b.right, std::min(f.bottom, b.top)},
                               {b.left, std::max(f.top, b.bottom), b.right, b.top}};
        const float out[4] = {f.left - b.left, b.right - f.right, f.bottom - b.bottom, b.top - f.top};
        const char* const sides[4] = {"left of", "right of", "below", "above"};
        for (int side = 0; side < 4; ++side) {
            if (out[side] <= kSlack * 2) continue;
            const Box& strip = strips[side];
            const float share = opaqueShare(node, strip, samplesFor(strip.width(), b.width()),
                                            samplesFor(strip.height(), b.height()));
            // A colour layer or a label draws its whole rectangle.
            if (share >= 0 && share < 0.1f) continue;
            fault("[stands-out] " + describe(node, m_below) + " " + format(b) +
                  " of the screen under the pop-up stands " + layoutCheckPicturesPoints(out[side]) +
                  " points out " + sides[side] + " its frame " + frameName);
        }
    };
    walk(m_below);
}

Box LayoutCheck::drawnBox(CCNode* picture) {
    const Box box = worldBox(picture);
    constexpr int kCells = 48;
    const float w = box.width() / kCells;
    const float h = box.height() / kCells;
    Box drawn{box.right, box.top, box.left, box.bottom};
    bool any = false;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const Box cell{box.left + w * static_cast<float>(i), box.bottom + h * static_cast<float>(j),
                           box.left + w * static_cast<float>(i + 1),
                           box.bottom + h * static_cast<float>(j + 1)};
            const float share = opaqueShare(picture, cell, 1, 1);
            if (share < 0) return box;
            if (share == 0) continue;
            drawn = unite(any ? drawn : cell, cell);
            any = true;
        }
    return any ? drawn : box;
}

} // namespace layouttest
