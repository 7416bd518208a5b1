/*
 * Reads an SVG drawing through the XML reader and turns shapes inside groups labelled
 * "physics:..." into Box2D bodies, and paths inside groups labelled "animpath..." into point lists
 * for the delegate. startElement and endElement keep an element count, an open-element depth, a
 * skip depth that silences a refused element's whole subtree, and a stack of group states holding
 * the composed transform and the layer kind. Each shape reader gathers its attributes, composes
 * its transform with the enclosing group's, reads the physics attribute into m_physics, creates
 * the body and hands it, with its game_data, to the delegate. Pixels are divided by pixelsPerMetre
 * and y is turned upwards against the document height.
 */
#include "game/world/SVGParser.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "engine/files/CCResourceIndex.h"
#include "game/world/SVGParserDelegate.h"
#include "game/world/SVGSyntax.h"

using kvengine::CCAffineTransform;
using kvengine::CCPoint;
using kvengine::CCString;

namespace {

// The drawing's walls: projectiles recognise them by the group index.
constexpr uint16 kShapeCategoryBits = 4;
// All bits set: these fixtures accept contacts from every category.
constexpr uint16 kShapeMaskBits = 0xFFFF;
constexpr int16 kShapeGroupIndex = 5;

// Beyond this Box2D's single-precision sums (areas, masses, inertia) may overflow; no level
// comes near it.
constexpr float kMaxWorldValue = 1.0e6f;

// Attributes come as a null-ended list of name/value pairs; the first pair whose name matches
// wins, and a missing list or key gives null.
const char* attribute(const char** attributes, const char* key) {
    if (attributes == nullptr) return nullptr;
    for (const char** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2) {
        if (std::strcmp(a[0], key) == 0) return a[1];
    }
    return nullptr;
}

bool isArc(const char** attributes) {
    const char* type = attribute(attributes, "sodipodi:type");
    return type != nullptr && std::strcmp(type, "arc") == 0;
}

// Only the prefix's length is compared, so "physics:walls" starts with "physics:"; a text shorter
// than the prefix fails at its terminator.
bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A comparison with NaN is false, so NaN and infinities are both out of range.
bool inWorldRange(float value) {
    return std::fabs(value) <= kMaxWorldValue; // false for NaN too
}

bool inWorldRange(const CCPoint& point) {
    return inWorldRange(point.x) && inWorldRange(point.y);
}

// Elements that describe rather than draw; a layer may hold them without a word.
bool isDescription(const char* name) {
    return std::strcmp(name, "title") == 0 || std::strcmp(name, "desc") == 0 ||
           std::strcmp(name, "metadata") == 0;
}

// A number attribute that SVG lets a drawing program leave out.
float optionalNumber(const char** attributes, const char* key) {
    // A missing attribute, or one readLeadingNumber cannot read, gives 0.
    float value = 0.0f;
    return svgsyntax::readLeadingNumber(attribute(attributes, key), value) ? value : 0.0f;
}

// "%g" keeps six significant digits, so 1.0e7 prints as "1e+07"; the buffer holds any float this
// way.
std::string numberText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Points of an outline closer than this (in world units) are one point: an edge of no length
// touches nothing and gives Box2D no normal.
constexpr float kSamePoint = 1.0e-5f;

// How far (in world units) a body's edges may stray from a drawn curve: half a millimetre, well
// inside the skin Box2D gives every polygon.
constexpr float kCurveTolerance = 5.0e-4f;

// Each axis is tested on its own, so the tolerance is a square, not a circle.
bool samePoint(const CCPoint& p, const CCPoint& q) {
    return std::fabs(p.x - q.x) <= kSamePoint && std::fabs(p.y - q.y) <= kSamePoint;
}

// Where a shape's body lies and how the shape sits in it. The body takes the element transform's
// translation and rotation (angle atan2(c, a)); what is left of the transform (scale, skew, a
// mirror) is applied to the shape's points in the body, so that the body covers what was drawn.
struct BodyFrame {
    CCPoint position;
    float angle = 0.0f;
    // The rest of the transform in body coordinates (y upwards), row by row.
    float k11 = 1.0f, k12 = 0.0f, k21 = 0.0f, k22 = 1.0f;
    // Nothing is left: points are used as they are, to the last bit.
    bool plain = true;

    // The origin goes through the element transform and is then scaled to metres with y turned
    // upwards. Example: identity transform, origin (100, 50), s = 100, height 600 gives position
    // (1, 5.5) and angle 0.
    BodyFrame(const CCAffineTransform& m, const CCPoint& origin, float s, float height) {
        position = CCPoint((m.a * origin.x + m.c * origin.y + m.tx) / s,
                           (height - (m.b * origin.x + m.d * origin.y + m.ty)) / s);
        angle = std::atan2(m.c, m.a);
        const float length = std::hypot(m.a, m.c);
        // A degenerate first column (a = c = 0) gives no rotation, so the whole transform stays in
        // the k terms.
        const float cosine = length > 0.0f ? m.a / length : 1.0f, sine = length > 0.0f ? m.c / length : 0.0f;
        // The inverse rotation times the transform with y turned upwards.
        k11 = cosine * m.a - sine * m.b;
        k12 = -cosine * m.c + sine * m.d;
        k21 = -sine * m.a - cosine * m.b;
        k22 = sine * m.c + cosine * m.d;
        // A small tolerance lets a pure rotation whose cosine and sine round a little still count
        // as plain.
        const float tolerance = 1.0e-5f;
        plain = std::fabs(k11 - 1.0f) <= tolerance && std::fabs(k12) <= tolerance &&
                std::fabs(k21) <= tolerance && std::fabs(k22 - 1.0f) <= tolerance;
    }

    /// A point given in body units with y upwards, before the rest of the transform.
    CCPoint apply(const CCPoint& q) const {
        if (plain) return q;
        return CCPoint(k11 * q.x + k12 * q.y, k21 * q.x + k22 * q.y);
    }
    /// Whether the rest is an even scale (a mirror allowed): circles stay circles.
    bool keepsCircles() const {
        // Both columns as long as each other and at right angles, each within a relative 1e-4.
        // Example: k = (2, 0; 0, -2) has columns of length 2 with dot 0, so circles stay circles.
        const float first = std::hypot(k11, k21), second = std::hypot(k12, k22);
        return std::fabs(first - second) <= 1.0e-4f * std::max(first, second) &&
               std::fabs(k11 * k12 + k21 * k22) <= 1.0e-4f * first * second;
    }
    // The first column's length; under an even scale it multiplies every length alike, which is
    // how radii use it.
    float scale() const { return plain ? 1.0f : std::hypot(k11, k21); }
};

// A convex polygon of four corners that Box2D can use: every side and the thickness at least the
// slop, so that welding no corner away leaves it flat.
bool quadrilateral(const b2Vec2 (&corners)[4], b2PolygonShape& shape) {
    // The area is the shoelace sum; area divided by the longest side measures the thickness.
    // Example: a unit square gives |area| 1, longest 1, thickness 1. Every test is written as !(x
    // >= slop) so that NaN fails too.
    float area = 0.0f, longest = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const b2Vec2& p = corners[i];
        const b2Vec2& q = corners[(i + 1) % 4];
        area += b2Cross(p, q) / 2.0f;
        float side = (q - p).Length();
        if (!(side >= b2_linearSlop)) return false;
        longest = std::max(longest, side);
    }
    // fabs admits corners given in either turning order.
    if (!(std::fabs(area) / longest >= b2_linearSlop)) return false;
    shape.Set(corners, 4);
    return true;
}

// Text that is all spaces, tabs or line ends gives an empty string.
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

SVGParser::SVGParser(const SVGParserParameters& parameters, CCString* fileName, b2World* world,
                     SVGParserDelegate* delegate)
    : m_parameters(parameters), m_world(world), m_delegate(delegate) {
    // Every early return below leaves the parser having read nothing and created no body.
    if (fileName == nullptr || fileName->text.empty()) {
        kvengine::logDebugMessage("SVGParser: no file name; nothing read");
        return;
    }
    m_fileName = fileName->text;
    // Every coordinate is divided by pixelsPerMetre, so it must be positive and finite; a cubic
    // segment needs at least one sample point.
    if (!(m_parameters.pixelsPerMetre > 0.0f && std::isfinite(m_parameters.pixelsPerMetre)) ||
        m_parameters.pointsPerCubicSegment < 1) {
        kvengine::logDebugMessage(
            "SVGParser: \"%s\": pixels per metre %g or cubic samples %d refused; nothing read",
            m_fileName.c_str(), static_cast<double>(m_parameters.pixelsPerMetre),
            m_parameters.pointsPerCubicSegment);
        return;
    }
    // Box2D refuses to create bodies while its world is locked in a step.
    if (m_world != nullptr && m_world->IsLocked()) {
        kvengine::logDebugMessage("SVGParser: \"%s\": the world is stepping; nothing read",
                                  m_fileName.c_str());
        return;
    }
    // The reader reports elements back through startElement, endElement and textHandler on this
    // object.
    CCString* path = kvengine::CCResourceIndex::getInstance()->fullPathForFileName(m_fileName);
    // A missing or broken file has been logged by the reader; what was read before an XML error
    // stays made.
    (void)kvengine::parseXMLFile(path->c_str(), this);
}

void SVGParser::startElement(void* context, const char* name, const char** attributes) {
    (void)context;
    // Every element is counted, skipped ones too, so the "#n" in log lines is the element's place
    // in document order.
    ++m_elementCount;
    ++m_openElements;
    // Inside a refused or ignored element: only the nesting is tracked, so the matching end can
    // bring the skip depth back to 0.
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return;
    }
    if (m_elementCount == 1) {
        startRoot(name, attributes);
        return;
    }
    if (std::strcmp(name, "g") == 0) {
        startGroup(attributes);
        return;
    }
    // The innermost open group's state; index 0 holds the root's. Elements outside any physics or
    // animation-path group are neither built nor skipped, so their children are still visited.
    const GroupState& group = m_stack[m_depth];
    if (group.physicsLayer) {
        if (std::strcmp(name, "rect") == 0) {
            makeRectBody(attributes);
        } else if (std::strcmp(name, "path") == 0) {
            if (isArc(attributes))
                makeArcBody(attributes);
            else
                makePathBody(name, attributes);
        } else if (std::strcmp(name, "circle") == 0 || std::strcmp(name, "ellipse") == 0) {
            makeEllipseBody(name, attributes);
        } else if (std::strcmp(name, "polygon") == 0 || std::strcmp(name, "polyline") == 0 ||
                   std::strcmp(name, "line") == 0) {
            makePathBody(name, attributes);
        } else if (!isDescription(name)) {
            ignore(name, attributes, "is not a shape the level reader builds");
        }
    } else if (group.animationPathLayer) {
        if (std::strcmp(name, "path") == 0 && !isArc(attributes)) {
            readAnimationPath(name, attributes);
        } else if (std::strcmp(name, "polygon") == 0 || std::strcmp(name, "polyline") == 0 ||
                   std::strcmp(name, "line") == 0) {
            readAnimationPath(name, attributes);
        } else if (!isDescription(name)) {
            ignore(name, attributes, "is not an animation path");
        }
    }
}

void SVGParser::endElement(void* context, const char* name) {
    (void)context;
    // Counted before the skip test, so the depth stays right across skipped subtrees.
    --m_openElements;
    // The refused element's own end lands here too, taking the skip depth to 0; a refused group
    // therefore never lowers m_depth, matching that it never raised it.
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    // The root closing; a refused root ends in the skip branch instead and never reaches endRoot.
    if (m_openElements == 0) {
        endRoot();
        return;
    }
    // Closing a group restores the enclosing group's transform and kind.
    if (std::strcmp(name, "g") == 0 && m_depth > 0) --m_depth;
}

// Character data carries nothing the level needs.
void SVGParser::textHandler(void* context, const char* text, int length) {
    (void)context;
    (void)text;
    (void)length;
}

void SVGParser::startRoot(const char* name, const char** attributes) {
    // A refused root sets the skip depth, so nothing in the document is built.
    if (std::strcmp(name, "svg") != 0) {
        refuse(name, attributes, "is not an SVG drawing's root");
        return;
    }
    const char* viewBox = attribute(attributes, "viewBox");
    float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // A viewBox is optional, but one given must read as four numbers with positive width and
    // height.
    if (viewBox != nullptr && (!svgsyntax::readViewBox(viewBox, box) || !(box[2] > 0.0f && box[3] > 0.0f))) {
        refuse(name, attributes, std::string("has an unreadable or empty viewBox \"") + viewBox + "\"");
        return;
    }
    // Without a size, or with a share of a window's, the drawing is as large as its view box.
    auto size = [&](const char* key, float boxSize, float& value) {
        const char* text = attribute(attributes, key);
        if (viewBox != nullptr && (text == nullptr || std::strchr(text, '%') != nullptr)) {
            value = boxSize;
            return true;
        }
        return requiredNumber(name, attributes, key, value);
    };
    if (!size("width", box[2], m_documentWidth) || !size("height", box[3], m_documentHeight)) return;
    // Every body is placed by the height: a drawing of no size has nothing in its place.
    if (!(m_documentWidth > 0.0f && m_documentHeight > 0.0f) || !inWorldRange(m_documentWidth) ||
        !inWorldRange(m_documentHeight)) {
        refuse(name, attributes,
               "has a size of " + numberText(m_documentWidth) + " by " + numberText(m_documentHeight) +
                   ", not above 0");
        return;
    }
    // The root's transform maps the view box onto the document size; every group and element
    // composes onto it.
    if (viewBox != nullptr) {
        m_stack[0].transform = svgsyntax::viewBoxTransform(box, m_documentWidth, m_documentHeight,
                                                           attribute(attributes, "preserveAspectRatio"));
    }
    m_rootRead = true;
    // Gravity is set only once the root is accepted.
    if (m_world != nullptr) m_world->SetGravity(b2Vec2(m_parameters.gravityX, m_parameters.gravityY));
}

void SVGParser::endRoot() {
    // A level without walls is most likely a drawing whose layer was renamed.
    if (!m_rootRead || m_world == nullptr || m_sawPhysicsGroup) return;
    std::string found = m_labels.empty() ? "none" : m_labels;
    kvengine::logDebugMessage(
        "SVGParser: \"%s\": no group labelled \"physics:...\"; no level geometry read (labels found: %s)",
        m_fileName.c_str(), found.c_str());
}

void SVGParser::startGroup(const char** attributes) {
    // m_stack has kTransformStackSize entries and index 0 is the root's, so at most
    // kTransformStackSize - 1 groups can nest.
    if (m_depth + 1 >= kTransformStackSize) {
        refuse("g", attributes, "nests deeper than " + std::to_string(kTransformStackSize - 1) + " groups");
        return;
    }
    // A copy of the parent: a group without a label keeps its parent's layer kind.
    GroupState group = m_stack[m_depth];
    CCAffineTransform own;
    if (!parseTransform("g", attributes, own)) return;
    group.transform = kvengine::concatAffineTransform(own, group.transform);
    // A label sets both kinds afresh, so a group inside a physics layer whose label is not
    // "physics:..." stops building bodies.
    if (const char* label = attribute(attributes, "inkscape:label")) {
        group.physicsLayer = startsWith(label, "physics:");
        group.animationPathLayer = startsWith(label, "animpath");
        m_sawPhysicsGroup = m_sawPhysicsGroup || group.physicsLayer;
        // Enough of them to spot a renamed layer in the line logged at the end.
        if (m_labels.size() < 200) m_labels += std::string(m_labels.empty() ? "\"" : ", \"") + label + "\"";
    }
    // Refused, the group's subtree is skipped, so its shapes never try to use the missing world.
    if (group.physicsLayer && m_world == nullptr) {
        refuse("g", attributes, "is a physics group in a drawing read without a world");
        return;
    }
    m_stack[++m_depth] = group;
}

bool SVGParser::parseTransform(const char* name, const char** attributes, CCAffineTransform& transform) {
    const char* text = attribute(attributes, "transform");
    // An understood transform is used; one not understood is logged and the element is still
    // built; anything else refuses the element and its subtree.
    switch (svgsyntax::readTransform(text, transform)) {
    case svgsyntax::TransformReading::Read:
        return true;
    case svgsyntax::TransformReading::Unknown:
        log(name, attributes, std::string("transform \"") + text + "\" not understood; none applied");
        return true;
    default:
        refuse(name, attributes, std::string("has an unreadable transform \"") + text + "\"");
        return false;
    }
}

// Composes the element's own transform with the innermost group's, giving the map from element
// coordinates to the document.
bool SVGParser::elementTransform(const char* name, const char** attributes, CCAffineTransform& transform) {
    CCAffineTransform own;
    if (!parseTransform(name, attributes, own)) return false;
    transform = kvengine::concatAffineTransform(own, m_stack[m_depth].transform);
    return true;
}

bool SVGParser::requiredNumber(const char* name, const char** attributes, const char* key, float& value) {
    const char* text = attribute(attributes, key);
    // Missing or unreadable, the element is refused and its subtree skipped; callers stop at the
    // first false.
    if (text == nullptr) {
        refuse(name, attributes, std::string("has no \"") + key + "\"");
        return false;
    }
    if (!svgsyntax::readLeadingNumber(text, value)) {
        refuse(name, attributes, std::string("has an unreadable \"") + key + "\" (\"" + text + "\")");
        return false;
    }
    return true;
}

bool SVGParser::readPhysicsAttribute(const char* name, const char** attributes) {
    // Reset for every element, so settings never carry from one shape to the next.
    m_physics = PhysicsSettings();
    m_physics.restitution = m_parameters.restitutionDefault;
    m_physics.friction = m_parameters.frictionDefault;
    m_physics.density = m_parameters.densityDefault;
    m_physics.type = b2_staticBody;
    const char* text = attribute(attributes, "physics");
    // The value is comma-separated key=value pairs, such as "density=2, friction=0.3,
    // type=kinematic"; empty pairs, as after a trailing comma, are passed over.
    if (text != nullptr) {
        std::string rest = text;
        while (!rest.empty()) {
            size_t comma = rest.find(',');
            std::string pair = trimmed(rest.substr(0, comma));
            rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
            if (pair.empty()) continue;
            size_t equals = pair.find('=');
            if (equals == std::string::npos) {
                refuse(name, attributes, "has a physics pair without \"=\" (\"" + pair + "\")");
                return false;
            }
            std::string key = trimmed(pair.substr(0, equals));
            std::string value = trimmed(pair.substr(equals + 1));
            float* number = key == "restitution" ? &m_physics.restitution
                            : key == "density"   ? &m_physics.density
                            : key == "friction"  ? &m_physics.friction
                                                 : nullptr;
            if (number != nullptr) {
                // Box2D mixes frictions through a square root and needs densities of 0 or more;
                // the bound keeps masses and inertia finite.
                if (!svgsyntax::readLeadingNumber(value.c_str(), *number) || !(*number >= 0.0f) ||
                    *number > kMaxWorldValue) {
                    refuse(name, attributes, "has an unreadable or negative physics value \"" + pair + "\"");
                    return false;
                }
            } else if (key == "isSensor") {
                m_physics.sensor = CCString(value).toBool();
            } else if (key == "fixedRotation") {
                m_physics.fixedRotation = CCString(value).toBool();
            } else if (key == "type") {
                if (value == "static")
                    m_physics.type = b2_staticBody;
                else if (value == "kinematic")
                    m_physics.type = b2_kinematicBody;
                else if (value == "dynamic")
                    m_physics.type = b2_dynamicBody;
                else
                    log(name, attributes, "physics type \"" + value + "\" unknown; ignored");
            } else {
                log(name, attributes, "physics key \"" + key + "\" unknown; ignored");
            }
        }
    }
    // A nonzero density makes a static body dynamic even when written "type=static": "density=1,
    // type=static" gives a dynamic body. A kinematic body stays kinematic.
    if (m_physics.density != 0.0f && m_physics.type == b2_staticBody) m_physics.type = b2_dynamicBody;
    return true;
}

// Called once per fixture: type, rotation lock and mass are set again each time, so after the last
// fixture the mass covers them all. Box2D copies the shape into the fixture, so the caller's shape
// may be a local.
void SVGParser::applyPhysicsAttribute(b2FixtureDef& fixture, b2Body* body) {
    fixture.restitution = m_physics.restitution;
    fixture.friction = m_physics.friction;
    fixture.density = m_physics.density;
    fixture.isSensor = m_physics.sensor;
    fixture.filter.categoryBits = kShapeCategoryBits;
    fixture.filter.maskBits = kShapeMaskBits;
    fixture.filter.groupIndex = kShapeGroupIndex;
    body->CreateFixture(&fixture);
    body->SetType(static_cast<b2BodyType>(m_physics.type));
    body->SetFixedRotation(m_physics.fixedRotation);
    body->ResetMassData();
}

bool SVGParser::readOutline(const char* name, const char** attributes, svgsyntax::PathData& path) {
    // Unsupported commands and malformed data in "d" are logged, and what was read of the path is
    // still used.
    if (std::strcmp(name, "path") == 0) {
        const char* d = attribute(attributes, "d");
        if (d == nullptr) {
            refuse(name, attributes, "has no \"d\"");
            return false;
        }
        path = svgsyntax::readPathData(d);
        logSkippedPathData(attributes, path);
        return true;
    }
    std::vector<CCPoint> points;
    // A line is an open path of two points; a polygon closes its points, a polyline does not.
    if (std::strcmp(name, "line") == 0) {
        // Coordinates a drawing program leaves out are 0.
        points = {CCPoint(optionalNumber(attributes, "x1"), optionalNumber(attributes, "y1")),
                  CCPoint(optionalNumber(attributes, "x2"), optionalNumber(attributes, "y2"))};
    } else {
        const char* text = attribute(attributes, "points");
        if (text == nullptr) {
            refuse(name, attributes, "has no \"points\"");
            return false;
        }
        if (!svgsyntax::readPointList(text, points)) {
            refuse(name, attributes, std::string("has unreadable \"points\" (\"") + text + "\")");
            return false;
        }
    }
    path = svgsyntax::polylinePath(points, std::strcmp(name, "polygon") == 0);
    return true;
}

void SVGParser::makePathBody(const char* name, const char** attributes) {
    svgsyntax::PathData path;
    CCAffineTransform m;
    // Outline, transform and physics settings are read in that order; the first failure has
    // already refused or logged the element.
    if (!readOutline(name, attributes, path) || !elementTransform(name, attributes, m) ||
        !readPhysicsAttribute(name, attributes)) {
        return;
    }
    makeOutlineBody(name, attributes, path, m);
}

void SVGParser::makeOutlineBody(const char* name, const char** attributes, const svgsyntax::PathData& path,
                                const CCAffineTransform& m) {
    // The body sits where the element's origin lands; each point is scaled to metres with y
    // negated, relative to that origin, then given the rest of the transform.
    const float s = m_parameters.pixelsPerMetre;
    const BodyFrame frame(m, CCPoint(), s, m_documentHeight);
    std::vector<svgsyntax::OutlineStep> steps = svgsyntax::traceOutline(
        path, [s, &frame](const CCPoint& p) { return frame.apply(CCPoint(p.x / s, -p.y / s)); },
        m_parameters.pointsPerCubicSegment, kCurveTolerance);

    std::vector<std::pair<CCPoint, CCPoint>> edges;
    // Every point is range-checked, duplicates included, together with the body's place and angle.
    bool inRange = inWorldRange(frame.position) && std::isfinite(frame.angle);
    CCPoint previous;
    for (const svgsyntax::OutlineStep& step : steps) {
        inRange = inRange && inWorldRange(step.point);
        // Each joined step adds an edge from the previous point; an unjoined step starts a new
        // run. A point within kSamePoint of the previous one is dropped. Example: polyline (0,0)
        // to (100,0), identity transform, s = 100: one edge from (0,0) to (1,0) in the body.
        if (step.joined && samePoint(previous, step.point)) continue;
        if (step.joined) edges.emplace_back(previous, step.point);
        previous = step.point;
    }
    // Only logged: the element is not skipped.
    if (edges.empty()) {
        log(name, attributes, "outline has no edge; no body");
        return;
    }
    if (!inRange) {
        refuse(name, attributes, "lies beyond the world's range");
        return;
    }
    b2Body* body = createBody(frame.position, frame.angle);
    if (body == nullptr) return;
    // One two-sided edge fixture per edge, all on one body.
    for (const auto& edge : edges) {
        b2EdgeShape shape;
        shape.SetTwoSided(b2Vec2(edge.first.x, edge.first.y), b2Vec2(edge.second.x, edge.second.y));
        b2FixtureDef fixture;
        fixture.shape = &shape;
        applyPhysicsAttribute(fixture, body);
    }
    handOver(attributes, body);
}

b2Body* SVGParser::createBody(const CCPoint& position, float angle) {
    // Box2D's default body type is static; applyPhysicsAttribute sets the type read from the
    // element.
    b2BodyDef def;
    def.position.Set(position.x, position.y);
    def.angle = angle;
    return m_world->CreateBody(&def);
}

// The arc attributes describe a whole ellipse, built here as a full circle.
void SVGParser::makeArcBody(const char** attributes) {
    float cx = 0.0f, cy = 0.0f, rx = 0.0f, ry = 0.0f;
    CCAffineTransform m;
    if (!requiredNumber("path", attributes, "sodipodi:cx", cx) ||
        !requiredNumber("path", attributes, "sodipodi:cy", cy) ||
        !requiredNumber("path", attributes, "sodipodi:rx", rx) ||
        !requiredNumber("path", attributes, "sodipodi:ry", ry) || !elementTransform("path", attributes, m) ||
        !readPhysicsAttribute("path", attributes)) {
        return;
    }
    const float s = m_parameters.pixelsPerMetre;
    // The lengths of the transformed axes, so that a rotation leaves the radius alone.
    float radius = (std::hypot(m.a, m.b) * rx + std::hypot(m.c, m.d) * ry) / 2.0f / s;
    makeCircleBody("path", attributes, BodyFrame(m, CCPoint(cx, cy), s, m_documentHeight).position,
                   std::atan2(m.c, m.a), radius, "is an arc without a positive radius");
}

void SVGParser::makeEllipseBody(const char* name, const char** attributes) {
    const bool circle = std::strcmp(name, "circle") == 0;
    // A centre a drawing program leaves out is the origin.
    const float cx = optionalNumber(attributes, "cx"), cy = optionalNumber(attributes, "cy");
    float rx = 0.0f, ry = 0.0f;
    if (circle ? !requiredNumber(name, attributes, "r", rx)
               : !requiredNumber(name, attributes, "rx", rx) || !requiredNumber(name, attributes, "ry", ry)) {
        return;
    }
    if (circle) ry = rx;
    CCAffineTransform m;
    if (!elementTransform(name, attributes, m) || !readPhysicsAttribute(name, attributes)) return;
    // Checked after the physics attribute, so a bad physics value refuses the element first.
    if (!(rx > 0.0f && ry > 0.0f)) {
        refuse(name, attributes, "has no positive radius");
        return;
    }
    // The drawn shape is a circle when its transformed axes are as long as each other and square;
    // any other ellipse is followed by its outline.
    const float ux = m.a * rx, uy = m.b * rx, vx = m.c * ry, vy = m.d * ry;
    const float u = std::hypot(ux, uy), v = std::hypot(vx, vy);
    if (std::fabs(u - v) <= 1.0e-4f * std::max(u, v) && std::fabs(ux * vx + uy * vy) <= 1.0e-4f * u * v) {
        const float s = m_parameters.pixelsPerMetre;
        makeCircleBody(name, attributes, BodyFrame(m, CCPoint(cx, cy), s, m_documentHeight).position,
                       std::atan2(m.c, m.a), u / s, "has no positive radius");
        return;
    }
    makeOutlineBody(name, attributes, svgsyntax::ellipsePath(cx, cy, rx, ry), m);
}

void SVGParser::makeCircleBody(const char* name, const char** attributes, const CCPoint& centre, float angle,
                               float radius, const char* tooSmall) {
    // Range is checked before size, so a NaN radius reads as out of range rather than too small.
    if (!inWorldRange(centre) || !std::isfinite(angle) || !inWorldRange(radius)) {
        refuse(name, attributes, "lies beyond the world's range");
        return;
    }
    if (!(radius > 0.0f)) {
        refuse(name, attributes, tooSmall);
        return;
    }
    b2Body* body = createBody(centre, angle);
    if (body == nullptr) return;
    b2CircleShape shape;
    // The circle is centred on the body's origin.
    shape.m_radius = radius;
    b2FixtureDef fixture;
    fixture.shape = &shape;
    applyPhysicsAttribute(fixture, body);
    handOver(attributes, body);
}

void SVGParser::makeRectBody(const char** attributes) {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    CCAffineTransform m;
    if (!requiredNumber("rect", attributes, "x", x) || !requiredNumber("rect", attributes, "y", y) ||
        !requiredNumber("rect", attributes, "width", width) ||
        !requiredNumber("rect", attributes, "height", height) || !elementTransform("rect", attributes, m) ||
        !readPhysicsAttribute("rect", attributes)) {
        return;
    }
    // Corner radii: one given stands for both; they never pass half the side.
    float rx = std::max(0.0f, optionalNumber(attributes, "rx")),
          ry = std::max(0.0f, optionalNumber(attributes, "ry"));
    if (attribute(attributes, "rx") == nullptr) rx = ry;
    if (attribute(attributes, "ry") == nullptr) ry = rx;
    rx = std::min(rx, width / 2.0f);
    ry = std::min(ry, height / 2.0f);

    const float s = m_parameters.pixelsPerMetre;
    // The body sits at the top-left corner (x, y); the box reaches right and down, to negative y
    // in the body.
    const BodyFrame frame(m, CCPoint(x, y), s, m_documentHeight);
    const float w = width / s, h = height / s;
    if (!inWorldRange(frame.position) || !std::isfinite(frame.angle) || !inWorldRange(w) ||
        !inWorldRange(h) || !inWorldRange(w * frame.scale()) || !inWorldRange(h * frame.scale())) {
        refuse("rect", attributes, "lies beyond the world's range");
        return;
    }
    // Rounding needs both radii positive and both sides at least the slop.
    const bool rounded = rx > 0.0f && ry > 0.0f && w >= b2_linearSlop && h >= b2_linearSlop;
    if (rounded && !(frame.keepsCircles() && std::fabs(rx - ry) <= 1.0e-4f * std::max(rx, ry))) {
        // Corners that are not round once drawn: the outline.
        makeOutlineBody("rect", attributes, svgsyntax::roundedRectPath(x, y, width, height, rx, ry), m);
        return;
    }
    // The box hangs below and right of the corner: (0, -h), (w, -h), (w, 0), (0, 0), less the
    // rounded corners, which are circles.
    auto box = [&](float left, float top, float right, float bottom, b2PolygonShape& shape) {
        const b2Vec2 corners[4] = {{left, -bottom}, {right, -bottom}, {right, -top}, {left, -top}};
        if (frame.plain) {
            if (!(right - left >= b2_linearSlop && bottom - top >= b2_linearSlop)) return false;
            shape.SetAsBox((right - left) / 2.0f, (bottom - top) / 2.0f,
                           b2Vec2((left + right) / 2.0f, -(top + bottom) / 2.0f), 0.0f);
            return true;
        }
        b2Vec2 drawn[4];
        for (int i = 0; i < 4; ++i) {
            CCPoint p = frame.apply(CCPoint(corners[i].x, corners[i].y));
            drawn[i].Set(p.x, p.y);
        }
        return quadrilateral(drawn, shape);
    };
    std::vector<b2PolygonShape> boxes;
    std::vector<b2CircleShape> circles;
    b2PolygonShape shape;
    if (!rounded) {
        if (box(0.0f, 0.0f, w, h, shape)) boxes.push_back(shape);
    } else {
        // A rounded rectangle is two overlapping boxes, one inset left and right by r and one
        // inset top and bottom, with a circle at each corner's centre. Example: w = 2, h = 1, r =
        // 0.2 gives circles at (0.2, -0.2), (1.8, -0.2), (1.8, -0.8) and (0.2, -0.8). Circles
        // below the slop are dropped.
        const float r = rx / s;
        if (box(r, 0.0f, w - r, h, shape)) boxes.push_back(shape);
        if (box(0.0f, r, w, h - r, shape)) boxes.push_back(shape);
        const CCPoint centres[4] = {{r, -r}, {w - r, -r}, {w - r, -(h - r)}, {r, -(h - r)}};
        for (const CCPoint& centre : centres) {
            b2CircleShape circle;
            CCPoint p = frame.apply(centre);
            circle.m_p.Set(p.x, p.y);
            circle.m_radius = r * frame.scale();
            if (circle.m_radius >= b2_linearSlop) circles.push_back(circle);
        }
    }
    // Refused before a body is made, so no body without fixtures is left in the world.
    if (boxes.empty() && circles.empty()) {
        refuse("rect", attributes, "is too small for a box");
        return;
    }
    b2Body* body = createBody(frame.position, frame.angle);
    if (body == nullptr) return;
    for (b2PolygonShape& polygon : boxes) {
        b2FixtureDef fixture;
        fixture.shape = &polygon;
        applyPhysicsAttribute(fixture, body);
    }
    for (b2CircleShape& circle : circles) {
        b2FixtureDef fixture;
        fixture.shape = &circle;
        applyPhysicsAttribute(fixture, body);
    }
    handOver(attributes, body);
}

void SVGParser::readAnimationPath(const char* name, const char** attributes) {
    svgsyntax::PathData path;
    CCAffineTransform m;
    // No physics settings are read: an animation path only gives points.
    if (!readOutline(name, attributes, path) || !elementTransform(name, attributes, m)) return;
    const float s = m_parameters.pixelsPerMetre, height = m_documentHeight;
    std::vector<svgsyntax::OutlineStep> steps = svgsyntax::traceOutline(
        path,
        [=](const CCPoint& p) {
            // The full transform is applied here rather than a body frame, so the points are in
            // world metres with y upwards. No curve tolerance is passed.
            return CCPoint((m.a * p.x + m.c * p.y + m.tx) / s, (height - (m.b * p.x + m.d * p.y + m.ty)) / s);
        },
        m_parameters.pointsPerCubicSegment);
    for (const svgsyntax::OutlineStep& step : steps) {
        if (!std::isfinite(step.point.x) || !std::isfinite(step.point.y)) {
            refuse(name, attributes, "lies beyond the float range");
            return;
        }
    }
    if (steps.empty()) {
        log(name, attributes, "gives no point; no animation path");
        return;
    }
    const char* gameData = attribute(attributes, "game_data");
    // Without game_data or a delegate the points are traced and dropped.
    if (gameData == nullptr || m_delegate == nullptr) return;
    auto* points = new SVGPointList();
    points->autorelease();
    // Points are added in outline order.
    for (const svgsyntax::OutlineStep& step : steps) {
        auto* point = new kvengine::CCValue<CCPoint>(step.point);
        points->addObject(point);
        point->release();
    }
    auto* text = new CCString(gameData);
    m_delegate->addAnimationPath(text, points);
    text->release();
}

void SVGParser::logSkippedPathData(const char** attributes, const svgsyntax::PathData& path) const {
    // Once per element, so that a path drawn with relative commands is noticed but not repeated.
    if (path.skippedCommands.empty() && !path.malformed) return;
    std::string what;
    if (!path.skippedCommands.empty()) what = "unsupported commands \"" + path.skippedCommands + "\"";
    if (path.malformed) what += std::string(what.empty() ? "" : " and ") + "malformed path data";
    log("path", attributes, what + " skipped");
}

void SVGParser::handOver(const char** attributes, b2Body* body) {
    // The body has already been made: without game_data or a delegate it stays in the world with
    // no actor told of it.
    const char* gameData = attribute(attributes, "game_data");
    if (gameData == nullptr || m_delegate == nullptr) return;
    auto* text = new CCString(gameData);
    m_delegate->createObjectFromDescription(text, body);
    text->release();
}

// Same effect as refuse, the subtree is skipped; only the log wording differs.
void SVGParser::ignore(const char* name, const char** attributes, const std::string& reason) {
    log(name, attributes, reason + "; ignored");
    m_skipDepth = 1;
}

void SVGParser::refuse(const char* name, const char** attributes, const std::string& reason) {
    log(name, attributes, reason + "; skipped");
    m_skipDepth = 1;
}

void SVGParser::log(const char* name, const char** attributes, const std::string& message) const {
    // The element is named by its id, or else by its place in document order, which is
    // m_elementCount while its start is handled.
    const char* id = attribute(attributes, "id");
    std::string element = id != nullptr ? std::string(name) + " \"" + id + "\""
                                        : std::string(name) + " #" + std::to_string(m_elementCount);
    kvengine::logDebugMessage("SVGParser: \"%s\": %s %s", m_fileName.c_str(), element.c_str(),
                              message.c_str());
}
