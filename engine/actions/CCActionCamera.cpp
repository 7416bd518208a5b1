/*
 * Camera actions that move the eye of a node's camera. CCActionCamera records the camera's centre,
 * eye and up at start, and reverses through CCReverseTime. CCOrbitCamera skips that record and
 * measures the eye in spherical form at start to fill any NaN settings. On each update it places
 * the eye on a sphere whose radius and angles are interpolated by t. Settings are kept in degrees;
 * deltas become radians at init and start angles at start.
 */
#include "engine/actions/CCActionCamera.h"

#include <cfloat>
#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCCamera.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kActionCameraPi = 3.1415927f;

} // namespace

// The interval part runs first, so the elapsed time resets even without a camera. With no target
// or camera, the recorded fields keep whatever values they held before.
void CCActionCamera::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    CCCamera* camera = target->getCamera();
    if (camera == nullptr) return;
    camera->getCenterXYZ(&m_centerXOrig, &m_centerYOrig, &m_centerZOrig);
    camera->getEyeXYZ(&m_eyeXOrig, &m_eyeYOrig, &m_eyeZOrig);
    camera->getUpXYZ(&m_upXOrig, &m_upYOrig, &m_upZOrig);
}

CCFiniteTimeAction* CCActionCamera::reverse() {
    return CCReverseTime::createWithAction(this);
}

// A failed init releases the new object and yields null; a success hands back an autoreleased
// action.
CCOrbitCamera* CCOrbitCamera::createWithDurationRadiusAngles(float seconds, float radius, float deltaRadius,
                                                             float angleZ, float deltaAngleZ, float angleX,
                                                             float deltaAngleX) {
    CCOrbitCamera* orbit = new CCOrbitCamera();
    if (!orbit->initWithDuration(seconds, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX)) {
        orbit->release();
        return nullptr;
    }
    orbit->autorelease();
    return orbit;
}

// Only the deltas become radians here; the start angles may still be NaN, so their radians wait
// for startWithTarget.
bool CCOrbitCamera::initWithDuration(float seconds, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
    if (!CCActionInterval::initWithDuration(seconds)) return false;
    m_radius = radius;
    m_deltaRadius = deltaRadius;
    m_angleZ = angleZ;
    m_deltaAngleZ = deltaAngleZ;
    m_angleX = angleX;
    m_deltaAngleX = deltaAngleX;
    m_radDeltaZ = deltaAngleZ * kDegreesToRadians;
    m_radDeltaX = deltaAngleX * kDegreesToRadians;
    return true;
}

void CCOrbitCamera::measureSpherical(float* radius, float* zenith, float* azimuth) const {
    float ex = 0, ey = 0, ez = 0, cx = 0, cy = 0, cz = 0;
    CCNode* target = getTarget();
    CCCamera* camera = target != nullptr ? target->getCamera() : nullptr;
    if (camera != nullptr) {
        camera->getEyeXYZ(&ex, &ey, &ez);
        camera->getCenterXYZ(&cx, &cy, &cz);
    }
    float x = ex - cx;
    float y = ey - cy;
    float z = ez - cz;
    // Example: eye (3, 4, 0) about centre (0, 0, 0) gives r = 5, s = 5, zenith acos(0) = pi/2 and
    // azimuth asin(0.8), about 0.927.
    float r = std::sqrt(x * x + y * y + z * z);
    float s = std::sqrt(x * x + y * y);
    // With no camera every coordinate is 0, so both guards fire: zenith comes out pi/2, azimuth 0,
    // and radius FLT_EPSILON over the z eye.
    if (s == 0.0f) s = FLT_EPSILON;
    // asin only covers -pi/2 to pi/2, so below an eye with negative x takes pi - asin(y/s); x =
    // -1, y = 0 gives pi.
    if (r == 0.0f) r = FLT_EPSILON;
    *zenith = std::acos(z / r);
    *azimuth = x < 0.0f ? kActionCameraPi - std::asin(y / s) : std::asin(y / s);
    *radius = r / CCCamera::getZEye();
}

void CCOrbitCamera::startWithTarget(CCNode* target) {
    // Only the interval part: the orbit is about (0, 0, 0), the centre of an unmoved camera.
    CCActionInterval::startWithTarget(target);
    float radius = 0, zenith = 0, azimuth = 0;
    measureSpherical(&radius, &zenith, &azimuth);
    // NaN never equals itself, hence std::isnan. Writing the measurement back means later starts
    // and copies reuse it.
    if (std::isnan(m_radius)) m_radius = radius;
    if (std::isnan(m_angleZ)) m_angleZ = zenith * kRadiansToDegrees;
    if (std::isnan(m_angleX)) m_angleX = azimuth * kRadiansToDegrees;
    // These are recomputed on every start, so angles measured just above are included.
    m_radZ = m_angleZ * kDegreesToRadians;
    m_radX = m_angleX * kDegreesToRadians;
}

void CCOrbitCamera::update(float t) {
    CCNode* target = getTarget();
    if (target == nullptr) return;
    CCCamera* camera = target->getCamera();
    if (camera == nullptr) return;
    // Example: radius 1 and delta radius 1 at t = 0.5 give 1.5 z-eye units. With za = 90 degrees
    // and xa = 0, the eye lands that far along x from the stored centre.
    float r = (m_radius + m_deltaRadius * t) * CCCamera::getZEye();
    float za = m_radZ + m_radDeltaZ * t;
    float xa = m_radX + m_radDeltaX * t;
    float eyeX = std::sin(za) * std::cos(xa) * r + m_centerXOrig;
    float eyeY = std::sin(za) * std::sin(xa) * r + m_centerYOrig;
    float eyeZ = std::cos(za) * r + m_centerZOrig;
    // Only the eye moves; the centre and up vector are left as they are.
    camera->setEyeXYZ(eyeX, eyeY, eyeZ);
}

CCObject* CCOrbitCamera::copyInto(CCCopyHolder* holder) {
    CCOrbitCamera* copy = detail::copyObjectFor<CCOrbitCamera>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The settings are copied after the interval part, so the copy gets any NaN already replaced
    // by measurement. A refusal is logged and the copy is still returned.
    if (!copy->initWithDuration(getDuration(), m_radius, m_deltaRadius, m_angleZ, m_deltaAngleZ, m_angleX,
                                m_deltaAngleX))
        logDebugMessage("CCOrbitCamera: the copy refused its settings");
    return copy;
}

} // namespace kvengine
