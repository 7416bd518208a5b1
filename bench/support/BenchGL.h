// GL set-up the drawing benchmarks share.
#pragma once

namespace kvbench {

/// Draws into the whole window of width x height pixels with one point a pixel, origin at the
/// lower left, the engine's depth range, and no model transform.
void useWindowProjection(int width, int height);

} // namespace kvbench
