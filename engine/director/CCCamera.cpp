/*
 * Keeps a node's look-at camera, with eye and centre stored in pixels through the director's
 * content scale factor, and a process-wide count of cameras that are dirty. Every setter marks the
 * camera dirty through setDirty, which moves the count only when the state changes; restore and
 * the destructor clear it. locate applies gluLookAt only while dirty.
 */
#include "engine/director/CCCamera.h"

#include "engine/director/CCDirector.h"
#include "engine/platform/CCGL.h"

#include <cfloat>

namespace kvengine {

namespace {
float cameraScale() {
    return CCDirector::sharedContentScaleFactor();
}

// With a scale factor of 2, setEyeXYZ(10, 20, 0) stores (20, 40, 0); getScaled divides back to
// points.
void setScaled(float* out, float x, float y, float z) {
    const float f = cameraScale();
    out[0] = x * f;
    out[1] = y * f;
    out[2] = z * f;
}

// A null out-pointer is skipped, so a caller may read one coordinate alone.
void getScaled(const float* in, float* x, float* y, float* z) {
    const float f = cameraScale();
    if (x) *x = in[0] / f;
    if (y) *y = in[1] / f;
    if (z) *z = in[2] / f;
}
} // namespace

namespace {
int g_movedCameras = 0;
} // namespace

// A dirty camera leaves g_movedCameras here, so the count holds only cameras still alive.
CCCamera::~CCCamera() {
    setDirty(false);
}

int CCCamera::getMovedCameraCount() {
    return g_movedCameras;
}

void CCCamera::setDirty(bool dirty) {
    // Repeated setters count a camera once.
    if (dirty != m_dirty) g_movedCameras += dirty ? 1 : -1;
    m_dirty = dirty;
}

CCCamera* CCCamera::restore() {
    m_eye[0] = 0.0f;
    m_eye[1] = 0.0f;
    // The eye sits just above the centre, so the two never coincide and gluLookAt has a view
    // direction.
    m_eye[2] = FLT_EPSILON;
    m_center[0] = m_center[1] = m_center[2] = 0.0f;
    m_up[0] = 0.0f;
    m_up[1] = 1.0f;
    m_up[2] = 0.0f;
    setDirty(false);
    return this;
}

void CCCamera::setEyeXYZ(float x, float y, float z) {
    setScaled(m_eye, x, y, z);
    setDirty(true);
}

void CCCamera::getEyeXYZ(float* x, float* y, float* z) const {
    getScaled(m_eye, x, y, z);
}

void CCCamera::setCenterXYZ(float x, float y, float z) {
    setScaled(m_center, x, y, z);
    setDirty(true);
}

void CCCamera::getCenterXYZ(float* x, float* y, float* z) const {
    getScaled(m_center, x, y, z);
}

void CCCamera::setUpXYZ(float x, float y, float z) {
    // Up is a direction, not a position, so it is not scaled.
    m_up[0] = x;
    m_up[1] = y;
    m_up[2] = z;
    setDirty(true);
}

void CCCamera::getUpXYZ(float* x, float* y, float* z) const {
    if (x) *x = m_up[0];
    if (y) *y = m_up[1];
    if (z) *z = m_up[2];
}

void CCCamera::locate() {
    if (!m_dirty) return;
    gluLookAt(m_eye[0], m_eye[1], m_eye[2], m_center[0], m_center[1], m_center[2], m_up[0], m_up[1], m_up[2]);
}

float CCCamera::getZEye() {
    return FLT_EPSILON;
}

} // namespace kvengine
