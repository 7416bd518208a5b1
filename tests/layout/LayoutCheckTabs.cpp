// The layout check's rule about a row of tabs and the bar drawn under it: the tabs lead into what
// the bar holds (the shop's Kelvos, Helmets and Stuff over its class bar), so the row stands
// centred over the bar; a row set off its middle reads as belonging to something else.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "LayoutNodes.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/nodes/CCNode.h"

using namespace kvengine;

namespace layouttest {

// Each row of at least two tabs (buttons of one height side by side, less than half a tab apart,
// their middles on one line, as checkRows finds them: a menu each may make the row) and the bar
// under it: the nearest picture whose drawn upper edge lies between the row's middle and one row's
// height below it, that reaches further down than the row and shares most of the row's width. The
// row's middle stands within kOffCentre of the bar's drawn middle.
void LayoutCheck::checkTabsOverBars() {
    std::map<CCNode*, std::vector<CCNode*>> groups;
    for (CCNode* item : m_rowItems) {
        CCNode* menu = item->getParent();
        groups[menu != nullptr && menu->getParent() != nullptr ? menu->getParent() : menu].push_back(item);
    }
    for (const auto& [holder, items] : groups) {
        std::vector<std::vector<Box>> rows;
        for (CCNode* item : items) {
            const Box box = worldBox(item);
            if (box.width() <= 0 || box.height() <= 0) continue;
            auto row = std::find_if(rows.begin(), rows.end(), [&box](const std::vector<Box>& r) {
                const Box& first = r.front();
                return std::abs((first.bottom + first.top) / 2 - (box.bottom + box.top) / 2) <= kSlack * 4 &&
                       std::abs(first.height() - box.height()) <=
                           0.25f * std::max(first.height(), box.height());
            });
            if (row == rows.end())
                rows.push_back({box});
            else
                row->push_back(box);
        }
        for (std::vector<Box>& row : rows) {
            if (row.size() < 2) continue;
            // Tabs stand side by side, less than half a tab apart: a pair of arrows either side of
            // a name is no row of tabs.
            std::sort(row.begin(), row.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
            bool adjacent = true;
            for (size_t i = 1; i < row.size(); ++i)
                adjacent = adjacent && row[i].left - row[i - 1].right <
                                           0.5f * std::min(row[i].width(), row[i - 1].width());
            if (!adjacent) continue;
            Box span = row.front();
            for (const Box& b : row)
                span = Box{std::min(span.left, b.left), std::min(span.bottom, b.bottom),
                           std::max(span.right, b.right), std::max(span.top, b.top)};
            const float rowMiddleY = (span.bottom + span.top) / 2;
            const Drawn* bar = nullptr;
            Box barBox;
            for (const Drawn& drawn : m_drawn) {
                CCNode* node = drawn.node;
                if (!isPicture(node) || isLabel(node) || isTransparent(node) || isDecoration(node) ||
                    isOrInLabel(node) || dynamic_cast<CCMenuItem*>(node) != nullptr)
                    continue;
                // Part of a tab (its picture, its caption's plate) is no bar under the row.
                bool inRow = false;
                for (CCNode* item : items)
                    inRow = inRow || item == node || isAncestor(item, node);
                if (inRow) continue;
                const Box whole = worldBox(node);
                if (whole.bottom >= span.bottom || whole.top < span.bottom - span.height() ||
                    overlap(whole.left, whole.right, span.left, span.right) < 0.5f * span.width())
                    continue;
                const Box b = drawnBox(node);
                if (b.top > rowMiddleY || b.top < span.bottom - span.height() || b.bottom >= span.bottom ||
                    overlap(b.left, b.right, span.left, span.right) <
                        0.5f * std::min(span.width(), b.width()))
                    continue;
                if (bar == nullptr || b.top > barBox.top) {
                    bar = &drawn;
                    barBox = b;
                }
            }
            if (bar == nullptr) continue;
            const float off = (span.left + span.right) / 2 - (barBox.left + barBox.right) / 2;
            if (std::abs(off) <= kOffCentre) continue;
            char text[160];
            std::snprintf(text, sizeof text, " over %s stands %.1f points %s of the middle of ",
                          format(span).c_str(), std::abs(off), off > 0 ? "right" : "left");
            fault("[tabs-off-bar] the row of " + std::to_string(row.size()) + " tabs of " +
                  describe(holder, m_root) + text + describe(bar->node, m_root) + ", drawn under it over " +
                  format(barBox));
        }
    }
}

} // namespace layouttest
