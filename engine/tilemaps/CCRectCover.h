#pragma once

#include <optional>
#include <vector>

#include "engine/base/CCGeometry.h"

namespace kvengine {

/// Rectangles that cover exactly the union of `rects` without overlapping one another, as few as
/// joining runs allows: each row of the union, cut at every rectangle's edges, is joined along x,
/// and equal runs of neighbouring rows are joined along y. A grid of tiles with holes gives a
/// handful. Rectangles of no area are left out. Empty when the rectangles' edges would cut the
/// plane into more than `maxCells` cells (the caller then keeps the rectangles it has).
std::vector<CCRect> disjointCover(const std::vector<CCRect>& rects, std::size_t maxCells = 1u << 22);
/// The same for what `rects` cover and no rectangle of `holes` does (empty when the holes hide
/// it all); none, rather than an empty cover, past `maxCells`.
std::optional<std::vector<CCRect>> disjointCoverWithout(const std::vector<CCRect>& rects,
                                                        const std::vector<CCRect>& holes,
                                                        std::size_t maxCells = 1u << 22);

/// Whether the two lists hold the same rectangles, exactly, in the same order.
bool sameRects(const std::vector<CCRect>& a, const std::vector<CCRect>& b);

} // namespace kvengine
