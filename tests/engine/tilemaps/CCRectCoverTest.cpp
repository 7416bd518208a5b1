#include <gtest/gtest.h>

#include "engine/tilemaps/CCRectCover.h"

#include <string>
#include <vector>

using namespace kvengine;

namespace {

bool rectCoverInside(const CCRect& rect, float x, float y) {
    return x > rect.origin.x && x < rect.origin.x + rect.size.width && y > rect.origin.y &&
           y < rect.origin.y + rect.size.height;
}

// Grid cells of `cells` (rows from the top, '#' filled) as unit rectangles, row 0 on top.
std::vector<CCRect> rectCoverTiles(const std::vector<std::string>& cells) {
    std::vector<CCRect> rects;
    for (std::size_t row = 0; row < cells.size(); ++row)
        for (std::size_t column = 0; column < cells[row].size(); ++column)
            if (cells[row][column] == '#')
                rects.emplace_back(float(column), float(cells.size() - 1 - row), 1.0f, 1.0f);
    return rects;
}

TEST(RectCover, CoversTheUnionExactlyOnceWithFewRectangles) {
    struct Case {
        const char* name;
        std::vector<CCRect> rects;
        std::size_t most; // rectangles the cover may take
        std::vector<CCRect> holes = {};
    } cases[] = {
        {"nothing", {}, 0},
        {"no area", {CCRect(0, 0, 0, 5), CCRect(1, 1, 3, 0)}, 0},
        {"one", {CCRect(2, 3, 4, 5)}, 1},
        {"a full grid", rectCoverTiles({"######", "######", "######"}), 1},
        {"a ragged floor", rectCoverTiles({"..#...", ".###.#", "######"}), 4},
        {"holes", rectCoverTiles({"#.#.#", "#####", "#.#.#"}), 7},
        {"an L", rectCoverTiles({"#...", "#...", "####"}), 2},
        {"apart", rectCoverTiles({"##..##", "......", "##..##"}), 4},
        {"overlapping", {CCRect(0, 0, 4, 4), CCRect(2, 2, 4, 4), CCRect(1, 1, 2, 2)}, 3},
        {"uneven", {CCRect(0.5f, 0, 1.25f, 3), CCRect(1.75f, 1, 2, 1), CCRect(-3, -2, 1, 1)}, 4},
        {"a hole inside", {CCRect(0, 0, 6, 6)}, 4, {CCRect(2, 2, 2, 2)}},
        {"holes over the edges and beyond",
         rectCoverTiles({"######", "######", "######"}),
         4,
         {CCRect(-5, 1.5f, 7, 0.5f), CCRect(4.25f, -1, 0.5f, 20), CCRect(50, 50, 1, 1)}},
        {"holes that overlap and have no area",
         rectCoverTiles({"#####", "#####"}),
         3,
         {CCRect(1, 0, 2, 1), CCRect(2, 0, 2, 1), CCRect(0, 0, 0, 2)}},
        {"all hidden", rectCoverTiles({"..#", "###"}), 0, {CCRect(-1, -1, 9, 9)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CCRect> cover =
            c.holes.empty() ? disjointCover(c.rects) : disjointCoverWithout(c.rects, c.holes).value();
        EXPECT_LE(cover.size(), c.most);
        // Every point of a fine grid (off the edges) is in the cover as often as it is in the union
        // outside the holes: once or never.
        for (float y = -3.9f; y < 9; y += 0.125f) {
            for (float x = -3.9f; x < 9; x += 0.125f) {
                bool inUnion = false;
                for (const CCRect& rect : c.rects)
                    inUnion = inUnion || rectCoverInside(rect, x, y);
                for (const CCRect& hole : c.holes)
                    inUnion = inUnion && !rectCoverInside(hole, x, y);
                int inCover = 0;
                for (const CCRect& rect : cover)
                    inCover += rectCoverInside(rect, x, y);
                ASSERT_EQ(inCover, inUnion ? 1 : 0) << "at " << x << "," << y;
            }
        }
    }
}

TEST(RectCover, TooManyCellsGiveNoCover) {
    const std::vector<CCRect> stairs = {CCRect(0, 0, 1, 1), CCRect(1, 1, 1, 1), CCRect(2, 2, 1, 1)};
    EXPECT_TRUE(disjointCover(stairs, 8).empty()) << "3 x 3 cells over a bound of 8";
    EXPECT_EQ(disjointCover(stairs, 9).size(), 3u);
    EXPECT_FALSE(disjointCoverWithout(stairs, {CCRect(0, 0, 9, 9)}, 8).has_value())
        << "too many cells is not the same as all hidden";
    EXPECT_TRUE(disjointCoverWithout(stairs, {CCRect(0, 0, 9, 9)}, 9).value().empty());
}

} // namespace
