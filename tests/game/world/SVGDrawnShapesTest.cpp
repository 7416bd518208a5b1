// A level layer saved by a drawing program (tests/data/svg/drawn-layer.svg) against a reading of
// its shapes made here by hand: every transform, arc and curve is worked out below in double
// precision from the SVG rules, without the reader's code, and the bodies must follow the drawn
// shapes within 2 mm.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCString.h"
#include "game/world/SVGParser.h"
#include "game/world/SVGParserDelegate.h"

using worldtest::LogCapture;

namespace {

const double kPi = 3.14159265358979323846;
const double kTolerance = 0.002; // metres

struct Point {
    double x, y;
};

/// x' = a x + c y + e, y' = b x + d y + f, as SVG writes matrices.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Point apply(const Point& p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    /// This transform first, then `outer`.
    Affine then(const Affine& outer) const {
        return {outer.a * a + outer.c * b,           outer.b * a + outer.d * b,
                outer.a * c + outer.c * d,           outer.b * c + outer.d * d,
                outer.a * e + outer.c * f + outer.e, outer.b * e + outer.d * f + outer.f};
    }
};

Affine translate(double x, double y) {
    return {1, 0, 0, 1, x, y};
}
Affine svgDrawnShapesScale(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}
Affine rotateAbout(double degrees, double cx, double cy) {
    const double t = degrees * kPi / 180.0;
    return translate(-cx, -cy)
        .then({std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0})
        .then(translate(cx, cy));
}
Affine skewX(double degrees) {
    return {1, 0, std::tan(degrees * kPi / 180.0), 1, 0, 0};
}

// The layer's translation, then the view box (128 by 64 shown at 256 by 128); the drawing is
// 128 pixels high and a metre is 32 pixels.
Point toWorld(const Point& p, const Affine& own = Affine()) {
    Point drawn = own.then(translate(4, 2)).then(svgDrawnShapesScale(2, 2)).apply(p);
    return {drawn.x / 32.0, (128.0 - drawn.y) / 32.0};
}

/// `count` + 1 points of a curve given for t in [0, 1].
std::vector<Point> sampled(const std::function<Point(double)>& curve, int count = 400) {
    std::vector<Point> points;
    for (int i = 0; i <= count; ++i)
        points.push_back(curve(static_cast<double>(i) / count));
    return points;
}

std::vector<Point> polyline(const std::vector<Point>& corners, const Affine& own = Affine()) {
    std::vector<Point> points;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const Point p = corners[i], q = corners[i + 1];
        for (const Point& s : sampled(
                 [&](double t) {
                     return Point{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
                 },
                 100))
            points.push_back(toWorld(s, own));
    }
    return points;
}

double segmentDistance(const Point& p, const Point& a, const Point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double polylineDistance(const Point& p, const std::vector<Point>& line) {
    double best = 1e9;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, segmentDistance(p, line[i], line[i + 1]));
    return best;
}

class Bodies : public SVGParserDelegate {
public:
    void createObjectFromDescription(kvengine::CCString* description, b2Body* body) override {
        byName[description->text] = body;
    }
    std::map<std::string, b2Body*> byName;
};

/// The world edges of a body made of edges; fails the test on any other fixture.
std::vector<std::pair<Point, Point>> worldEdges(b2Body* body) {
    std::vector<std::pair<Point, Point>> edges;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        EXPECT_EQ(f->GetType(), b2Shape::e_edge);
        if (f->GetType() != b2Shape::e_edge) continue;
        auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
        b2Vec2 p = body->GetWorldPoint(edge->m_vertex1), q = body->GetWorldPoint(edge->m_vertex2);
        edges.push_back({{p.x, p.y}, {q.x, q.y}});
    }
    return edges;
}

/// Both ways within the tolerance: every vertex of the body lies near the drawn line, and every
/// point of the drawn line near an edge of the body.
void expectOutline(b2Body* body, const std::vector<Point>& drawn) {
    std::vector<std::pair<Point, Point>> edges = worldEdges(body);
    ASSERT_FALSE(edges.empty());
    double worstVertex = 0.0, worstDrawn = 0.0;
    for (const auto& edge : edges) {
        EXPECT_GT(std::hypot(edge.second.x - edge.first.x, edge.second.y - edge.first.y), 1e-5)
            << "an edge of no length";
        worstVertex = std::max(
            {worstVertex, polylineDistance(edge.first, drawn), polylineDistance(edge.second, drawn)});
    }
    for (const Point& p : drawn) {
        double best = 1e9;
        for (const auto& edge : edges)
            best = std::min(best, segmentDistance(p, edge.first, edge.second));
        worstDrawn = std::max(worstDrawn, best);
    }
    EXPECT_LT(worstVertex, kTolerance);
    EXPECT_LT(worstDrawn, kTolerance);
}

bool bodyHolds(b2Body* body, const Point& p) {
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->TestPoint(b2Vec2(static_cast<float>(p.x), static_cast<float>(p.y)))) return true;
    }
    return false;
}

/// A convex solid: 2 mm inside the drawn outline, towards `centre`, is in the body; 2 mm outside
/// is not.
void expectSolid(b2Body* body, const std::vector<Point>& drawn, const Point& centre) {
    int misses = 0;
    for (const Point& p : drawn) {
        const double dx = centre.x - p.x, dy = centre.y - p.y, length = std::hypot(dx, dy);
        const Point in{p.x + dx / length * kTolerance, p.y + dy / length * kTolerance};
        const Point out{p.x - dx / length * kTolerance, p.y - dy / length * kTolerance};
        misses += bodyHolds(body, in) ? 0 : 1;
        misses += bodyHolds(body, out) ? 1 : 0;
    }
    EXPECT_EQ(misses, 0);
}

class SVGDrawnShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvengine::CCAutoreleasePoolStack::getInstance().push();
        auto* name = new kvengine::CCString(std::string(KELVOS_TEST_DATA_DIR) + "/svg/drawn-layer.svg");
        (new SVGParser(SVGParserParameters(), name, &world, &bodies))->release();
        name->release();
    }
    void TearDown() override { kvengine::CCAutoreleasePoolStack::getInstance().pop(); }

    b2Body* body(const std::string& name) {
        auto found = bodies.byName.find(name);
        return found == bodies.byName.end() ? nullptr : found->second;
    }

    LogCapture log;
    b2World world{b2Vec2(0.0f, -10.0f)};
    Bodies bodies;
};

TEST_F(SVGDrawnShapesTest, OutlinesFollowTheDrawing) {
    const Affine plank = svgDrawnShapesScale(1, 1.25).then(rotateAbout(30, 20, 41));
    const Affine leaning = skewX(20);
    auto quadratic = [](Point p0, Point q, Point p1) {
        return [=](double t) {
            const double u = 1 - t;
            return toWorld({u * u * p0.x + 2 * u * t * q.x + t * t * p1.x,
                            u * u * p0.y + 2 * u * t * q.y + t * t * p1.y});
        };
    };
    auto cubic = [](Point p0, Point p1, Point p2, Point p3) {
        return [=](double t) {
            const double u = 1 - t;
            return toWorld(
                {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                 u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
        };
    };
    auto joined = [](std::vector<Point> first, const std::vector<Point>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const struct {
        const char* name;
        std::vector<Point> drawn;
    } outlines[] = {
        {"relative", polyline({{10, 10}, {30, 10}, {30, 20}, {10, 20}, {10, 10}})},
        // Clockwise on screen from the top to the bottom of the circle about (40, 18).
        {"arc", sampled([](double t) {
             const double angle = -kPi / 2 + t * kPi;
             return toWorld({40 + 8 * std::cos(angle), 18 + 8 * std::sin(angle)});
         })},
        {"egg", sampled([](double t) {
             return toWorld({100 + 10 * std::cos(2 * kPi * t), 15 + 5 * std::sin(2 * kPi * t)});
         })},
        // The second control point is the first one's mirror through (70, 40).
        {"waves", joined(sampled(quadratic({50, 40}, {60, 30}, {70, 40})),
                         sampled(quadratic({70, 40}, {80, 50}, {90, 40})))},
        // The first control point of the second curve is the mirror of (104, 34) through (104, 40).
        {"hump", joined(sampled(cubic({92, 40}, {92, 34}, {104, 34}, {104, 40})),
                        sampled(cubic({104, 40}, {104, 46}, {116, 46}, {116, 40})))},
        {"wedge", polyline({{10, 50}, {30, 50}, {20, 60}, {10, 50}})},
        {"leaning", polyline({{40, 50}, {48, 50}, {48, 58}}, leaning)},
    };
    for (const auto& outline : outlines) {
        SCOPED_TRACE(outline.name);
        b2Body* made = body(outline.name);
        ASSERT_NE(made, nullptr);
        expectOutline(made, outline.drawn);
    }

    const Point ballCentre = toWorld({70, 15});
    const struct {
        const char* name;
        std::vector<Point> drawn;
        Point centre;
    } solids[] = {
        {"ball", sampled([](double t) {
             return toWorld({70 + 5 * std::cos(2 * kPi * t), 15 + 5 * std::sin(2 * kPi * t)});
         }),
         ballCentre},
        {"plank", polyline({{10, 30}, {30, 30}, {30, 36}, {10, 36}, {10, 30}}, plank),
         toWorld({20, 33}, plank)},
        {"pillow",
         joined(joined(polyline({{63, 50}, {77, 50}}), polyline({{80, 53}, {80, 57}})),
                joined(joined(polyline({{77, 60}, {63, 60}}), polyline({{60, 57}, {60, 53}})),
                       sampled([](double t) {
                           // The four corners, a quarter circle of radius 3 each.
                           const int corner = std::min(3, static_cast<int>(t * 4));
                           const double angle = (t * 4 - corner + corner) * kPi / 2;
                           const Point centres[4] = {{77, 57}, {63, 57}, {63, 53}, {77, 53}};
                           return toWorld({centres[corner].x + 3 * std::cos(angle),
                                           centres[corner].y + 3 * std::sin(angle)});
                       }))),
         toWorld({70, 55})},
    };
    for (const auto& solid : solids) {
        SCOPED_TRACE(solid.name);
        b2Body* made = body(solid.name);
        ASSERT_NE(made, nullptr);
        expectSolid(made, solid.drawn, solid.centre);
    }
    // The round ones are true circles, not outlines.
    ASSERT_NE(body("ball"), nullptr);
    EXPECT_EQ(body("ball")->GetFixtureList()->GetType(), b2Shape::e_circle);
    EXPECT_EQ(world.GetBodyCount(), 10);
}

TEST_F(SVGDrawnShapesTest, WhatIsNotBuiltIsNamedOnce) {
    int lines = 0;
    for (const std::string& line : log.lines)
        lines += line.find("SVGParser") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_TRUE(log.contains("text \"caption\" is not a shape the level reader builds; ignored"));
}

} // namespace
