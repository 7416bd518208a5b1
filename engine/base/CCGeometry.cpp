/*
 * Float helpers for points, sizes and rectangles: edges, containment, exact equality, vector
 * arithmetic, angles, rotation, interpolation and clamping. They build on one another: length
 * comes from the dot product, distance from the difference, normalising from length, and lerp from
 * clampFloat. None of them checks its input, so zero vectors and NaN pass straight through into
 * the results.
 */
#include "engine/base/CCGeometry.h"

#include <cfloat>
#include <cmath>

namespace kvengine {

float rectGetMinX(const CCRect& rect) {
    return rect.origin.x;
}
float rectGetMaxX(const CCRect& rect) {
    // A negative width puts max below min, and then rectContainsPoint is false for every x.
    return rect.origin.x + rect.size.width;
}
float rectGetMinY(const CCRect& rect) {
    return rect.origin.y;
}
float rectGetMaxY(const CCRect& rect) {
    return rect.origin.y + rect.size.height;
}

float rectGetMidX(const CCRect& rect) {
    return rect.origin.x + rect.size.width * 0.5f;
}

float rectGetMidY(const CCRect& rect) {
    return rect.origin.y + rect.size.height * 0.5f;
}

bool rectContainsPoint(const CCRect& rect, const CCPoint& point) {
    // Every comparison with NaN is false, so a NaN anywhere gives false.
    return point.x >= rectGetMinX(rect) && point.x <= rectGetMaxX(rect) && point.y >= rectGetMinY(rect) &&
           point.y <= rectGetMaxY(rect);
}

bool pointEqualToPoint(const CCPoint& a, const CCPoint& b) {
    return a.x == b.x && a.y == b.y;
}
bool sizeEqualToSize(const CCSize& a, const CCSize& b) {
    return a.width == b.width && a.height == b.height;
}
bool rectEqualToRect(const CCRect& a, const CCRect& b) {
    return pointEqualToPoint(a.origin, b.origin) && sizeEqualToSize(a.size, b.size);
}

CCPoint pointAdd(const CCPoint& a, const CCPoint& b) {
    return {a.x + b.x, a.y + b.y};
}
CCPoint pointSubtract(const CCPoint& a, const CCPoint& b) {
    return {a.x - b.x, a.y - b.y};
}
CCPoint pointMultiply(const CCPoint& v, float s) {
    return {v.x * s, v.y * s};
}
float pointDot(const CCPoint& a, const CCPoint& b) {
    return a.x * b.x + a.y * b.y;
}
float pointLengthSquared(const CCPoint& v) {
    return pointDot(v, v);
}
float pointLength(const CCPoint& v) {
    return std::sqrt(pointLengthSquared(v));
}
float pointDistance(const CCPoint& a, const CCPoint& b) {
    // The order of a and b does not change the length.
    return pointLength(pointSubtract(b, a));
}
CCPoint normalizePoint(const CCPoint& v) {
    return pointMultiply(v, 1.0f / pointLength(v));
}
float pointToAngle(const CCPoint& v) {
    // The result lies in [-pi, pi]; the zero vector gives 0.
    return std::atan2(v.y, v.x);
}
CCPoint pointForAngle(float angle) {
    return {std::cos(angle), std::sin(angle)};
}

CCPoint rotatePointAroundPivot(const CCPoint& point, const CCPoint& pivot, float angle) {
    float s = std::sin(angle);
    float k = std::cos(angle);
    float dx = point.x - pivot.x;
    float dy = point.y - pivot.y;
    // Standard rotation about the pivot: point (2, 0), pivot (1, 0) and angle pi/2 give dx 1 and
    // dy 0, so the result is about (1, 1).
    return {pivot.x + (k * dx - s * dy), pivot.y + (s * dx + k * dy)};
}

CCPoint lerpPoint(const CCPoint& a, const CCPoint& b, float t) {
    // t 1.5 is clamped to 1 and gives b; t −1 gives a.
    t = clampFloat(t, 0.0f, 1.0f);
    return pointAdd(pointMultiply(a, 1.0f - t), pointMultiply(b, t));
}

float signedAngleBetweenVectors(const CCPoint& a, const CCPoint& b) {
    CCPoint na = normalizePoint(a);
    CCPoint nb = normalizePoint(b);
    // The cross product serves as the sine and the dot product as the cosine: a (1, 0) and b (0,
    // 1) give atan2(1, 0) = pi/2.
    float angle = std::atan2(na.x * nb.y - na.y * nb.x, pointDot(na, nb));
    if (std::fabs(angle) < FLT_EPSILON) return 0.0f;
    return angle;
}

bool isPointNearZero(const CCPoint& point, float variance) {
    // A negative variance makes every point fail.
    return point.x >= -variance && point.x <= variance && point.y >= -variance && point.y <= variance;
}

float clampFloat(float value, float min, float max) {
    // Once min is lowered to max, both bounds are max: clampFloat(5, 10, 3) returns 3.
    if (max < min) min = max;
    if (value < min) return min;
    // A value equal to max falls through to return max, and a NaN value fails both tests and also
    // returns max.
    if (value < max) return value;
    return max;
}

} // namespace kvengine
