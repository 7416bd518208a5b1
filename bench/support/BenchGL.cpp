/*
 * Maps drawing to window pixels: full viewport, orthographic projection with lower-left origin,
 * identity model-view.
 */
#include "BenchGL.h"

#include "engine/platform/CCGL.h"

namespace kvbench {

void useWindowProjection(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace kvbench
