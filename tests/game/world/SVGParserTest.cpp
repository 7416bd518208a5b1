/*
 * Tests a level reader that turns an SVG drawing into Box2D bodies, delegate objects and animation
 * paths. Each test writes a small drawing to a temporary file through parse, builds the parser on
 * it with a world (or none) and a RecordingDelegate, then checks the result. Results are checked
 * in two ways: as the text describeWorld gives, one line per body, or as the calls the delegate
 * recorded. Before each test the fixture pushes an autorelease pool and makes a world with gravity
 * -10; afterwards it deletes the world, pops the pool and removes the folder. Tests of refused
 * input capture the log and look for the exact line the reader writes.
 */
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "game/world/SVGParser.h"
#include "game/world/SVGParserDelegate.h"
#include "support/TestFiles.h"

using kvengine::CCPoint;
using worldtest::LogCapture;

namespace {

// Every drawing below is 64 pixels high: a drawing point (x, y) lies at (x / 32, 2 - y / 32) m.
const char* const kRootStart = "<svg xmlns=\"http://www.w3.org/2000/svg\""
                               " xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\""
                               " xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\""
                               " width=\"64\" height=\"64px\">";

/// Records what the parser hands over.
class RecordingDelegate : public SVGParserDelegate {
public:
    // One createObjectFromDescription call: the description's text and the body it came with, kept
    // as given so tests can compare it with the world's body list.
    struct Object {
        std::string description;
        b2Body* body;
    };
    // One addAnimationPath call: its game data text and its points copied out, so they stay
    // readable after the parser's list is released.
    struct Path {
        std::string gameData;
        std::vector<CCPoint> points;
    };

    // Records in call order, so objects[0] is the first shape with game data that the reader
    // reached.
    void createObjectFromDescription(kvengine::CCString* description, b2Body* body) override {
        objects.push_back({description->text, body});
    }
    // Copies each point's value in list order; an empty list gives a Path with no points.
    void addAnimationPath(kvengine::CCString* gameData, SVGPointList* points) override {
        Path path{gameData->text, {}};
        for (unsigned i = 0; i < points->count(); ++i)
            path.points.push_back(points->objectAtIndex(i)->value);
        paths.push_back(path);
    }

    // Neither vector is cleared between parses, so within one test the records of every earlier
    // parse remain.
    std::vector<Object> objects;
    std::vector<Path> paths;
};

/// A number rounded to three decimals, without trailing zeros or a negative zero.
std::string number(float value) {
    // 32 chars hold any float printed with three decimals, up to about 3.4e38 with sign and point.
    char text[32];
    // Fixed notation with three decimals, e.g. 0.25 -> "0.250", 2 -> "2.000", -0.0001 -> "-0.000".
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    std::string out = text;
    // Trailing zeros are cut; "%.3f" always prints a point, and the point stops the cut before any
    // integer digit, so "100.000" becomes "100.", never "1".
    out.erase(out.find_last_not_of('0') + 1);
    // "2." -> "2"; "0.250" has already become "0.25" and keeps its point.
    if (out.back() == '.') out.pop_back();
    // A tiny negative value rounds to "-0.000", which the two steps above turn into "-0"; it is
    // reported as "0".
    return out == "-0" ? "0" : out;
}

// "x,y" with both rounded by number, e.g. (1, -0.5) -> "1,-0.5".
std::string svgParserPoint(const b2Vec2& p) {
    return number(p.x) + "," + number(p.y);
}

/// One line per body, in creation order: type, position, angle, flags, the first fixture's
/// material where it differs from the level defaults (d0 f0.2 r0), then the fixtures in creation
/// order: e(edge), p(polygon vertices), c(circle radius). Checks the shapes' filter on the way.
std::string describeWorld(b2World* world) {
    // Box2D lists the newest body first; inserting each at the front turns that into creation
    // order.
    std::vector<b2Body*> bodies;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        bodies.insert(bodies.begin(), body);
    std::string out;
    for (b2Body* body : bodies) {
        // Indexed by b2BodyType, whose values are 0 static, 1 kinematic, 2 dynamic.
        static const char* const kTypes[] = {"static", "kinematic", "dynamic"};
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            fixtures.insert(fixtures.begin(), f);
        if (!out.empty()) out += "\n";
        out += std::string(kTypes[body->GetType()]) + " " + svgParserPoint(body->GetPosition()) + " " +
               number(body->GetAngle());
        // Only the first fixture is asked about the sensor flag and material, as the reader gives
        // every fixture of a body the same ones.
        if (!fixtures.empty() && fixtures[0]->IsSensor()) out += " sensor";
        if (body->IsFixedRotation()) out += " fixed";
        if (!fixtures.empty()) {
            b2Fixture* f = fixtures[0];
            if (f->GetDensity() != 0.0f) out += " d" + number(f->GetDensity());
            // Exact float comparison with 0.2f, the level default, so only a friction set in the
            // drawing is printed.
            if (f->GetFriction() != 0.2f) out += " f" + number(f->GetFriction());
            if (f->GetRestitution() != 0.0f) out += " r" + number(f->GetRestitution());
        }
        out += " |";
        // Fixtures are in creation order after the front insertion above, so edges read along the
        // outline.
        for (b2Fixture* f : fixtures) {
            const b2Filter& filter = f->GetFilterData();
            // Every fixture of every body must carry these filter values; a test fails here for
            // any fixture made with others.
            EXPECT_EQ(filter.categoryBits, 4);
            EXPECT_EQ(filter.maskBits, 0xFFFF);
            EXPECT_EQ(filter.groupIndex, 5);
            if (f->GetType() == b2Shape::e_edge) {
                auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
                out += " e(" + svgParserPoint(edge->m_vertex1) + " " + svgParserPoint(edge->m_vertex2) + ")";
            } else if (f->GetType() == b2Shape::e_polygon) {
                auto* polygon = static_cast<b2PolygonShape*>(f->GetShape());
                out += " p(";
                for (int i = 0; i < polygon->m_count; ++i)
                    out += (i > 0 ? " " : "") + svgParserPoint(polygon->m_vertices[i]);
                out += ")";
            } else if (f->GetType() == b2Shape::e_circle) {
                out += " c(" + number(f->GetShape()->m_radius) + ")";
            }
        }
    }
    return out;
}

// The fixture also owns the temporary folder and file counter that parse uses.
class SVGParserTest : public ::testing::Test {
protected:
    // The pool is pushed before anything is made so the objects the parser autoreleases are freed
    // by the pop in TearDown.
    void SetUp() override {
        kvengine::CCAutoreleasePoolStack::getInstance().push();
        folder = kvtest::makeTempFolder("svgparser");
        world = new b2World(b2Vec2(0.0f, -10.0f));
    }
    // The world goes before the pool is popped; errors from removing the folder are ignored so a
    // leftover file cannot fail a test.
    void TearDown() override {
        delete world;
        kvengine::CCAutoreleasePoolStack::getInstance().pop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    /// Writes `content` inside the 64-pixel root (or as the whole document) and parses it.
    void parse(const std::string& content, b2World* into, bool wholeDocument = false,
               const SVGParserParameters& block = SVGParserParameters()) {
        // The counter makes a new name per call, e.g. level1.svg then level2.svg, so one test's
        // parses never overwrite each other's file.
        std::string path = folder + "/level" + std::to_string(++files) + ".svg";
        ASSERT_TRUE(kvtest::writeTextFile(path, wholeDocument ? content : kRootStart + content + "</svg>"));
        // Nothing but construction and release is called on the parser, so all reading and every
        // delegate call is over once the next line returns.
        auto* name = new kvengine::CCString(path);
        (new SVGParser(block, name, into, &delegate))->release();
        name->release();
    }

    // Made by makeTempFolder in SetUp, removed in TearDown.
    std::string folder;
    int files = 0;
    // Tests may delete and replace it; TearDown deletes whatever it points to then.
    b2World* world = nullptr;
    // Shared by every parse in a test and not reset between them.
    RecordingDelegate delegate;
};

// Opens a group whose label starts "physics:", the kind the reader builds level geometry from;
// cases append shapes and the closing tag.
const std::string kPhysics = "<g inkscape:label=\"physics:walls\">";

// bodies is the expected describeWorld text, or null for a case checked by hand in the loop.
struct DrawingCase {
    const char* name;
    std::string content;
    const char* bodies;
};

// Worked mapping: in "closed square path" M 0,0 puts the body at (0,2) m and the point (32,32)
// lies at (1,1) m, so its edge vertex is (1,-1) relative to the body.
TEST_F(SVGParserTest, DrawingsBecomeBodies) {
    const std::string unitSquare = " width=\"32\" height=\"32\"";
    const DrawingCase cases[] = {
        {"closed square path", kPhysics + "<path d=\"M 0,0 L 32,0 L 32,32 z\"/></g>",
         "static 0,2 0 | e(0,0 1,0) e(1,0 1,-1) e(1,-1 0,0)"},
        {"pairs after M are lines", kPhysics + "<path d=\"M 0,0 32,0 32,32 Z\"/></g>",
         "static 0,2 0 | e(0,0 1,0) e(1,0 1,-1) e(1,-1 0,0)"},
        {"numbers .5, 1.6e1, -.8e1 and straight after a letter, lines across line breaks",
         kPhysics + "<path d=\"M32,0L.5,0&#10; L1.6e1-.8e1z\"/></g>",
         "static 0,2 0 | e(1,0 0.016,0) e(0.016,0 0.5,0.25) e(0.5,0.25 1,0)"},
        {"M10, 1e1 and .5 read as numbers", kPhysics + "<path d=\"M10,64L1e1,.5\"/></g>",
         "static 0,2 0 | e(0.312,-2 0.312,-0.016)"},
        {"path body at the transform's translation, its outline scaled",
         kPhysics + "<path transform=\"matrix(2,0,0,2,32,16)\" d=\"M 0,0 L 32,0\"/></g>",
         "static 1,1.5 0 | e(0,0 2,0)"},
        {"relative commands with implicit repeats", kPhysics + "<path d=\"m 0,0 32,0 0,32 z\"/></g>",
         "static 0,2 0 | e(0,0 1,0) e(1,0 1,-1) e(1,-1 0,0)"},
        {"H and V, absolute and relative", kPhysics + "<path d=\"M 0,0 H 32 V 32 h -32 z\"/></g>",
         "static 0,2 0 | e(0,0 1,0) e(1,0 1,-1) e(1,-1 0,-1) e(0,-1 0,0)"},
        {"an arc of radius 0 is a line, an arc to its own start draws nothing",
         kPhysics + "<path d=\"M 0,0 A 0,5 0 0 1 32,0 A 5,5 0 0 1 32,0\"/></g>", "static 0,2 0 | e(0,0 1,0)"},
        {"arc flags written together", kPhysics + "<path d=\"M 0,32 a16 16 0 0132 0\"/></g>", nullptr},
        {"points that repeat make no edge", kPhysics + "<path d=\"M 0,0 L 0,0 L 32,0 L 32,0 L 0,0 Z\"/></g>",
         "static 0,2 0 | e(0,0 1,0) e(1,0 0,0)"},
        {"line", kPhysics + "<line x1=\"0\" y1=\"0\" x2=\"32\" y2=\"32\"/></g>",
         "static 0,2 0 | e(0,0 1,-1)"},
        {"polyline stays open, polygon closes",
         kPhysics + "<polyline points=\"0,0 32,0 32,32\"/><polygon points=\"0 0,32 0\"/></g>",
         "static 0,2 0 | e(0,0 1,0) e(1,0 1,-1)\nstatic 0,2 0 | e(0,0 1,0) e(1,0 0,0)"},
        {"scaled circle keeps round with the scaled radius",
         kPhysics + "<circle cx=\"16\" cy=\"16\" r=\"8\" transform=\"scale(2)\"/></g>",
         "static 1,1 0 | c(0.5)"},
        {"circle without a centre is at the origin", kPhysics + "<circle r=\"16\"/></g>",
         "static 0,2 0 | c(0.5)"},
        {"rect rotated by 90 turns clockwise",
         kPhysics + "<rect x=\"0\" y=\"0\" width=\"32\" height=\"16\" "
                    "transform=\"rotate(90)\"/></g>",
         "static 0,2 -1.571 | p(0,-0.5 1,-0.5 1,0 0,0)"},
        {"transform values with spaces after commas",
         "<g inkscape:label=\"physics:a\" transform=\"translate(32, 16)\"><rect x=\"0\" y=\"0\"" +
             unitSquare + "/></g>",
         "static 1,1.5 0 | p(0,-1 1,-1 1,0 0,0)"},
        {"group transform after the shape's own; the box is scaled",
         "<g inkscape:label=\"physics:a\" transform=\"scale(2)\"><rect x=\"8\" y=\"0\"" + unitSquare +
             " transform=\"translate(0 8)\"/></g>",
         "static 0.5,1.5 0 | p(2,-2 2,0 0,0 0,-2)"},
        {"transform list and rotation about a centre",
         kPhysics + "<rect x=\"0\" y=\"0\"" + unitSquare +
             " transform=\"translate(16) rotate(90, 16, 16)\"/></g>",
         "static 1.5,2 -1.571 | p(0,-1 1,-1 1,0 0,0)"},
        {"unknown transform is the identity",
         kPhysics + "<rect x=\"0\" y=\"0\"" + unitSquare + " transform=\"perspective(3)\"/></g>",
         "static 0,2 0 | p(0,-1 1,-1 1,0 0,0)"},
        {"density alone makes a dynamic body",
         kPhysics + "<rect x=\"0\" y=\"0\"" + unitSquare + " physics=\"density=1\"/></g>",
         "dynamic 0,2 0 d1 | p(0,-1 1,-1 1,0 0,0)"},
        {"density makes a dynamic body also with type static",
         kPhysics + "<rect x=\"0\" y=\"0\"" + unitSquare + " physics=\"density=1,type=static\"/></g>",
         "dynamic 0,2 0 d1 | p(0,-1 1,-1 1,0 0,0)"},
        {"every physics key, spaces around pairs",
         kPhysics + "<path d=\"M 0,0 L 32,0\" physics=\"type=kinematic, isSensor=YES,fixedRotation=1,"
                    "friction=0.5,restitution=0.25,colour=red\"/></g>",
         "kinematic 0,2 0 sensor fixed f0.5 r0.25 | e(0,0 1,0)"},
        {"nested unlabelled group stays physics",
         kPhysics + "<g><rect x=\"0\" y=\"0\"" + unitSquare + "/></g></g>",
         "static 0,2 0 | p(0,-1 1,-1 1,0 0,0)"},
        {"nested labelled group is not physics, and its end restores physics",
         kPhysics + "<g inkscape:label=\"decor\"><rect x=\"0\" y=\"0\"" + unitSquare +
             "/></g><rect x=\"32\" y=\"0\"" + unitSquare + "/></g>",
         "static 1,2 0 | p(0,-1 1,-1 1,0 0,0)"},
        {"arc at its transformed centre",
         kPhysics + "<path sodipodi:type=\"arc\" sodipodi:cx=\"16\" sodipodi:cy=\"32\" sodipodi:rx=\"16\" "
                    "sodipodi:ry=\"8\" transform=\"scale(2,1)\" d=\"m 0,0 a 1,1 0 0 1 0,0\"/></g>",
         "static 1,1 0 | c(0.625)"},
        {"rotated arc keeps its radius",
         kPhysics + "<path sodipodi:type=\"arc\" sodipodi:cx=\"32\" sodipodi:cy=\"0\" sodipodi:rx=\"16\" "
                    "sodipodi:ry=\"16\" transform=\"rotate(90)\"/></g>",
         "static 0,1 -1.571 | c(0.5)"},
        {"shapes outside physics groups make nothing",
         "<rect x=\"0\" y=\"0\"" + unitSquare + "/><g inkscape:label=\"animpath1\"><rect x=\"0\" y=\"0\"" +
             unitSquare + "/></g><g inkscape:label=\"background\"><path d=\"M 0,0 L 32,0\"/></g>",
         ""},
        {"an outline without an edge makes no body", kPhysics + "<path d=\"M 10,10\"/><path d=\"\"/></g>",
         ""},
    };
    // Each case gets a fresh world and its own log capture; SCOPED_TRACE puts the case's name on
    // any failure.
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Replacing the world keeps bodies from earlier cases out of this case's description.
        delete world;
        world = new b2World(b2Vec2(0.0f, -10.0f));
        parse(c.content, world);
        if (c.bodies != nullptr) {
            EXPECT_EQ(describeWorld(world), c.bodies);
        } else {
            // Half a circle of radius 0.5 m about (0.5, 1), over the top from (0, 1) to (1, 1).
            ASSERT_EQ(world->GetBodyCount(), 1);
            // The arc "a16 16 0 0132 0" from (0,32) has its flags run together: large-arc 0, sweep
            // 1, then 32,0, ending at (32,32) px, which is (1,1) m.
            b2Vec2 last(0.0f, 0.0f);
            for (b2Fixture* f = world->GetBodyList()->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                b2Vec2 p =
                    world->GetBodyList()->GetWorldPoint(static_cast<b2EdgeShape*>(f->GetShape())->m_vertex2);
                EXPECT_NEAR((p - b2Vec2(0.5f, 1.0f)).Length(), 0.5f, 1e-3f);
                EXPECT_GE(p.y, 1.0f - 1e-5f);
                // The fixture list runs newest first, so its head holds the last edge, whose
                // second vertex is the arc's end.
                if (f == world->GetBodyList()->GetFixtureList()) last = p; // the newest edge ends the arc
            }
            EXPECT_NEAR(last.x, 1.0f, 1e-5f);
            EXPECT_NEAR(last.y, 1.0f, 1e-5f);
        }
        // The test expects a parse with default parameters to set the gravity to (0, 0), replacing
        // the -10 the world was made with.
        EXPECT_EQ(world->GetGravity(), b2Vec2(0.0f, 0.0f));
    }
}

// Control points 0,0 32,0 32,0 from 0,0 give x(t) = 3t^2(1-t) + t^3 = 3t^2 - 2t^3 in metres, with
// y 0; the animation path, at y 64, maps to y 0 as well.
TEST_F(SVGParserTest, CubicGivesItsSamplesAndEndsAtItsEndPoint) {
    parse(kPhysics +
              "<path d=\"M 0,0 C 0,0 32,0 32,0\"/></g>"
              "<g inkscape:label=\"animpath\"><path d=\"M 0,64 C 0,64 32,64 32,64\" game_data=\"g\"/></g>",
          world);
    ASSERT_NE(world->GetBodyList(), nullptr);
    // Box2D lists fixtures newest first; front insertion restores creation order.
    std::vector<b2Vec2> ends; // each edge's second vertex, in creation order
    for (b2Fixture* f = world->GetBodyList()->GetFixtureList(); f != nullptr; f = f->GetNext())
        ends.insert(ends.begin(), static_cast<b2EdgeShape*>(f->GetShape())->m_vertex2);
    // The samples B(1/15) .. B(14/15), then the end point: the start point is no edge of its own.
    ASSERT_EQ(ends.size(), 15u);
    // 15 edges show the reader samples a cubic at t = 1/15 .. 14/15 and then takes the exact end
    // point.
    const float first = 1.0f / 15.0f, t = 14.0f / 15.0f;
    EXPECT_NEAR(ends.front().x, 3 * first * first - 2 * first * first * first, 1e-5);
    EXPECT_GT(ends.front().x, 0.0f);
    EXPECT_NEAR(ends[13].x, 3 * t * t - 2 * t * t * t, 1e-5);
    EXPECT_EQ(ends.back(), b2Vec2(1.0f, 0.0f));
    for (const b2Vec2& end : ends)
        EXPECT_EQ(end.y, 0.0f);

    ASSERT_EQ(delegate.paths.size(), 1u);
    const std::vector<CCPoint>& points = delegate.paths[0].points;
    // Unlike the edges, the animation path keeps its starting M point, so its 14th sample is
    // points[14] against ends[13].
    ASSERT_EQ(points.size(), 16u); // the M point, 14 samples and the end point
    EXPECT_NEAR(points[14].x, ends[13].x, 1e-6);
    EXPECT_EQ(points.back().x, 1.0f);
    EXPECT_EQ(points.back().y, 0.0f);
}

// The rect and the last path carry game_data; the plain path in between builds a body too but is
// not handed over.
TEST_F(SVGParserTest, ShapesWithGameDataHandTheirBodyToTheDelegate) {
    parse(kPhysics + "<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" "
                     "game_data=\"object=Geyser,objectparams=power:3\"/>"
                     "<path d=\"M 0,0 L 32,0\"/>"
                     "<path d=\"M 0,0 L 32,0\" game_data=\"object=Hole\"/></g>",
          world);
    ASSERT_EQ(delegate.objects.size(), 2u);
    EXPECT_EQ(delegate.objects[0].description, "object=Geyser,objectparams=power:3");
    EXPECT_EQ(delegate.objects[1].description, "object=Hole");
    // The plain path's body counts as well: 2 handed over plus 1 = 3.
    ASSERT_EQ(world->GetBodyCount(), 3);
    // Box2D lists the newest body first.
    EXPECT_EQ(delegate.objects[1].body, world->GetBodyList());
    // Newest first: Hole, the plain path, then Geyser two steps down the list.
    EXPECT_EQ(delegate.objects[0].body, world->GetBodyList()->GetNext()->GetNext());
    EXPECT_EQ(delegate.objects[0].body->GetFixtureList()->GetShape()->GetType(), b2Shape::e_polygon);
}

// With a null world, physics groups are refused but animation path groups are still read.
TEST_F(SVGParserTest, AnimationPathsReadWithoutAWorldGiveTheirPoints) {
    LogCapture log;
    SVGParserParameters block;
    // Set only to show that a gravity for a missing world causes no failure or extra log line.
    block.gravityY = 5.0f; // no world to give it to
    parse(
        "<g inkscape:label=\"physics:walls\"><rect x=\"0\" y=\"0\" width=\"32\" height=\"32\"/></g>"
        "<g inkscape:label=\"animpath_fish\" transform=\"translate(32,0)\">"
        "<path d=\"M 0,0 L 32,0 z\" transform=\"rotate(45)\" game_data=\"objectParams=sprite_name:fish\"/>"
        "<path d=\"M 0,0 L 32,32\"/>"
        "<path sodipodi:type=\"arc\" sodipodi:cx=\"1\" sodipodi:cy=\"1\" sodipodi:rx=\"1\" sodipodi:ry=\"1\""
        " d=\"M 0,0 L 1,1\" game_data=\"arc\"/>"
        "<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" game_data=\"rect\"/></g>",
        nullptr, false, block);
    // The physics group is refused; the animation paths after it are still read.
    EXPECT_TRUE(log.contains("g #2 is a physics group in a drawing read without a world; skipped"));
    EXPECT_TRUE(delegate.objects.empty());
    ASSERT_EQ(delegate.paths.size(), 1u);
    EXPECT_EQ(delegate.paths[0].gameData, "objectParams=sprite_name:fish");
    // The whole transform is used: the path is turned by 45 degrees about its start.
    const std::vector<CCPoint>& points = delegate.paths[0].points;
    // From the animpath group only the plain path with game_data reaches the delegate; its points
    // are the start, the 45-degree end and the closing start.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].x, 1.0f);
    EXPECT_EQ(points[0].y, 2.0f);
    // (32,0) px turned by 45 degrees is (22.63,22.63); the group's translate adds 32 to x:
    // (54.63,22.63) px = (1+sqrt(0.5), 2-sqrt(0.5)) m.
    EXPECT_NEAR(points[1].x, 1.0f + std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(points[1].y, 2.0f - std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(points[2].x, 1.0f); // Z: the sub-path's start again
    EXPECT_EQ(points[2].y, 2.0f);
}

// B and R are letters the reader does not take; they and their numbers are skipped, once logged
// per element listing each letter once.
TEST_F(SVGParserTest, SkippedPathCommandsAreLoggedOncePerElement) {
    LogCapture log;
    parse(kPhysics + "<path id=\"rel\" d=\"M 0,0 B 10,10 R 5 L 32,0 B 1,1 R 3,4\"/>"
                     "<path id=\"bad\" d=\"M 0,0 L 32 C 1,2 3,4 5,6 Z 7,8 # - L 0,32\"/></g>",
          world);
    // Counts log lines that name "rel"; though B and R occur twice each, one line must cover them.
    int lines = 0;
    for (const std::string& line : log.lines)
        lines += line.find("\"rel\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.contains("path \"rel\" unsupported commands \"BR\" skipped"));
    EXPECT_TRUE(log.contains("path \"bad\" malformed path data skipped"));
    // "rel": only the line; "bad": the incomplete L and the stray numbers are dropped.
    std::string bodies = describeWorld(world);
    // The first line is the "rel" body, made first; its only edge is the L to (32,0).
    EXPECT_EQ(bodies.substr(0, bodies.find('\n')), "static 0,2 0 | e(0,0 1,0)");
    EXPECT_NE(bodies.find("e(0,0 0,-1)"), std::string::npos); // the L after the noise still reads
}

struct RefusalCase {
    const char* name;
    std::string document;
    const char* log;
    const char* bodies;
};

// Each case checks both the refusal's log line and that the elements around the refused one are
// still built.
TEST_F(SVGParserTest, BadInputIsRefusedWithALogLine) {
    const std::string square = "<rect x=\"32\" y=\"0\" width=\"32\" height=\"32\"/>";
    const char* const squareBody = "static 1,2 0 | p(0,-1 1,-1 1,0 0,0)";
    // The physics group is one level of nesting, so "deepest" reaches 31 groups and "tooDeep" 41.
    std::string deepest, tooDeep; // 31 nested groups are read, 32 are not
    for (int i = 0; i < 30; ++i)
        deepest += "<g>";
    for (int i = 0; i < 40; ++i)
        tooDeep += "<g>";
    std::string deepestEnd, tooDeepEnd;
    for (int i = 0; i < 30; ++i)
        deepestEnd += "</g>";
    for (int i = 0; i < 40; ++i)
        tooDeepEnd += "</g>";
    // Element numbers in the log count from the root as #1 and the physics group as #2; in "40
    // nested groups" the 32nd nested group is element #33.
    const RefusalCase cases[] = {
        {"40 nested groups",
         kPhysics + tooDeep + "<rect x=\"0\" y=\"0\" width=\"9\" height=\"9\"/>" + tooDeepEnd + square +
             "</g>",
         "g #33 nests deeper than 31 groups; skipped", squareBody},
        {"31 nested groups are read", kPhysics + deepest + square + deepestEnd + "</g>", nullptr, squareBody},
        {"rect without height", kPhysics + "<rect id=\"r\" x=\"0\" y=\"0\" width=\"32\"/>" + square + "</g>",
         "rect \"r\" has no \"height\"; skipped", squareBody},
        {"rect with an unreadable number",
         kPhysics + "<rect x=\"0\" y=\"zero\" width=\"32\" height=\"32\"/></g>",
         "rect #3 has an unreadable \"y\" (\"zero\"); skipped", ""},
        {"path without d", kPhysics + "<path id=\"p\"/>" + square + "</g>",
         "path \"p\" has no \"d\"; skipped", squareBody},
        {"arc without its y radius",
         kPhysics + "<path sodipodi:type=\"arc\" sodipodi:cx=\"0\" sodipodi:cy=\"0\" sodipodi:rx=\"4\"/></g>",
         "path #3 has no \"sodipodi:ry\"; skipped", ""},
        {"arc of radius 0",
         kPhysics + "<path sodipodi:type=\"arc\" sodipodi:cx=\"0\" sodipodi:cy=\"0\" sodipodi:rx=\"0\" "
                    "sodipodi:ry=\"0\"/></g>",
         "path #3 is an arc without a positive radius; skipped", ""},
        {"translate without values",
         kPhysics +
             "<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" "
             "transform=\"translate()\"/>" +
             square + "</g>",
         "rect #3 has an unreadable transform \"translate()\"; skipped", squareBody},
        {"rotate with two values and a group with a bad transform loses its content",
         kPhysics + "<g transform=\"rotate(1,2)\">" + square + "</g>" + square + "</g>",
         "g #3 has an unreadable transform \"rotate(1,2)\"; skipped", squareBody},
        {"matrix with five values",
         kPhysics + "<path d=\"M 0,0 L 1,1\" transform=\"matrix(1,0,0,1,0)\"/></g>",
         "path #3 has an unreadable transform", ""},
        {"physics pair without =",
         kPhysics + "<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" physics=\"density\"/>" + square +
             "</g>",
         "rect #3 has a physics pair without \"=\" (\"density\"); skipped", squareBody},
        {"physics value not a number",
         kPhysics + "<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" physics=\"friction=high\"/></g>",
         "rect #3 has an unreadable or negative physics value \"friction=high\"; skipped", ""},
        {"negative density", kPhysics + "<path d=\"M 0,0 L 1,1\" physics=\"density=-1\"/></g>",
         "path #3 has an unreadable or negative physics value \"density=-1\"; skipped", ""},
        {"unknown physics type is ignored",
         kPhysics + "<path d=\"M 0,0 L 32,0\" physics=\"type=floating\"/></g>",
         "path #3 physics type \"floating\" unknown; ignored", "static 0,2 0 | e(0,0 1,0)"},
        {"rect of no width", kPhysics + "<rect x=\"0\" y=\"0\" width=\"0\" height=\"32\"/></g>",
         "rect #3 is too small for a box; skipped", ""},
        {"rect far beyond the level", kPhysics + "<rect x=\"1e30\" y=\"0\" width=\"32\" height=\"32\"/></g>",
         "rect #3 lies beyond the world's range; skipped", ""},
        {"path far beyond the level", kPhysics + "<path d=\"M 0,0 L 3e38,0\"/></g>",
         "path #3 lies beyond the world's range; skipped", ""},
        {"number beyond the float range", kPhysics + "<path d=\"M 0,0 L 1e39,0 L 32,0\"/></g>",
         "path #3 malformed path data skipped", "static 0,2 0 | e(0,0 1,0)"},
    };
    // A fresh world per case, with gravity 0, keeps each case's bodies separate.
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        delete world;
        // Gravity here is already 0, the value a parse sets, so it plays no part in these cases.
        world = new b2World(b2Vec2(0.0f, 0.0f));
        parse(c.document, world);
        EXPECT_EQ(describeWorld(world), c.bodies);
        if (c.log != nullptr) {
            EXPECT_TRUE(log.contains(c.log)) << (log.lines.empty() ? "(no log line)" : log.lines[0]);
        } else {
            // A case without an expected log line must write none at all.
            EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        }
    }
}

// Whole documents whose root, size or view box is refused; the rect carries game_data, so a body
// built in error would also reach the delegate.
TEST_F(SVGParserTest, DrawingsThatCannotBeReadMakeNothing) {
    const std::string body =
        kPhysics + "<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" game_data=\"x\"/></g>";
    // log is a part of the log line that must appear; "line" only asks for some error report about
    // the broken XML.
    const struct {
        const char* name;
        std::string document;
        const char* log;
    } cases[] = {
        {"root without height", "<svg width=\"64\">" + body + "</svg>", "svg #1 has no \"height\"; skipped"},
        {"root of another kind", "<html>" + body + "</html>",
         "html #1 is not an SVG drawing's root; skipped"},
        {"not XML", "<svg width=\"1\" height=\"1\"><g", "line"},
        {"root of height 0", "<svg width=\"64\" height=\"0\">" + body + "</svg>",
         "svg #1 has a size of 64 by 0, not above 0; skipped"},
        {"root of a negative width", "<svg width=\"-64\" height=\"64\">" + body + "</svg>",
         "svg #1 has a size of -64 by 64, not above 0; skipped"},
        {"view box of no height", "<svg width=\"64\" height=\"64\" viewBox=\"0 0 64 0\">" + body + "</svg>",
         "svg #1 has an unreadable or empty viewBox \"0 0 64 0\"; skipped"},
        {"view box of three numbers", "<svg viewBox=\"0 0 64\">" + body + "</svg>",
         "svg #1 has an unreadable or empty viewBox \"0 0 64\"; skipped"},
    };
    // The world is not replaced between cases, so a body built by one case would fail every later
    // case's count as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        parse(c.document, world, true);
        EXPECT_TRUE(log.contains(c.log));
        // Reading stops before any shape, so no body is built.
        EXPECT_EQ(world->GetBodyCount(), 0);
        EXPECT_TRUE(delegate.objects.empty());
    }

    LogCapture log;
    // A file that does not exist: only the body count is checked, not the log.
    auto* missing = new kvengine::CCString(folder + "/missing.svg");
    (new SVGParser(SVGParserParameters(), missing, world, &delegate))->release();
    missing->release();
    EXPECT_EQ(world->GetBodyCount(), 0);

    // A scale of 0 pixels per metre is refused before any reading; the log names it with the
    // default cubic samples, 15.
    SVGParserParameters noScale;
    noScale.pixelsPerMetre = 0.0f;
    parse(body, world, false, noScale);
    EXPECT_TRUE(log.contains("pixels per metre 0 or cubic samples 15 refused; nothing read"));
    EXPECT_EQ(world->GetBodyCount(), 0);
    EXPECT_TRUE(delegate.objects.empty());
}

// A root's viewBox maps user units to the root's pixels before the 32 pixels per metre scale and
// the y flip are applied.
TEST_F(SVGParserTest, ViewBoxPlacesTheDrawing) {
    // A 32 by 16 rect at the view box's origin.
    const std::string rect = kPhysics + "<rect x=\"0\" y=\"0\" width=\"32\" height=\"16\"/></g></svg>";
    // Worked case one: 64/32 = 2 across, 64/16 = 4 down; fitting takes 2, the rect becomes 64 by
    // 32 px, centred 16 px down, so its top is at 2 - 16/32 = 1.5 m.
    const struct {
        const char* name;
        const char* root;
        const char* bodies;
    } cases[] = {
        {"scaled to fit the width, centred in the height",
         "<svg width=\"64\" height=\"64\" viewBox=\"0 0 32 16\">", "static 0,1.5 0 | p(2,-1 2,0 0,0 0,-1)"},
        {"stretched on request",
         "<svg width=\"64\" height=\"64\" viewBox=\"0 0 32 16\" preserveAspectRatio=\"none\">",
         "static 0,2 0 | p(2,-2 2,0 0,0 0,-2)"},
        {"aligned to the top",
         "<svg width=\"64\" height=\"64\" viewBox=\"0 0 32 16\" preserveAspectRatio=\"xMinYMin\">",
         "static 0,2 0 | p(2,-1 2,0 0,0 0,-1)"},
        {"moved by the box's origin", "<svg width=\"64\" height=\"32\" viewBox=\"-32 0 64 32\">",
         "static 1,1 0 | p(0,-0.5 1,-0.5 1,0 0,0)"},
        {"no size: the box's", "<svg viewBox=\"0 0 64 64\">", "static 0,2 0 | p(0,-0.5 1,-0.5 1,0 0,0)"},
        {"a size in percent: the box's", "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 32 32\">",
         "static 0,1 0 | p(0,-0.5 1,-0.5 1,0 0,0)"},
    };
    // Each root is given as the whole document with the shared rect and closing tags; none of
    // these may log anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        delete world;
        world = new b2World(b2Vec2(0.0f, 0.0f));
        parse(std::string(c.root) + rect, world, true);
        EXPECT_EQ(describeWorld(world), c.bodies);
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    }
}

// A world given but no group labelled "physics:..." gives exactly one line listing every group
// label seen, or "none".
TEST_F(SVGParserTest, ALevelWithoutItsPhysicsGroupSaysSo) {
    const struct {
        const char* name;
        std::string content;
        const char* log;
    } cases[] = {
        {"a layer renamed",
         "<g inkscape:label=\"Layer 1\"><g inkscape:label=\"physics\"><rect x=\"0\" y=\"0\" width=\"9\" "
         "height=\"9\"/></g></g>",
         "no group labelled \"physics:...\"; no level geometry read (labels found: \"Layer 1\", "
         "\"physics\")"},
        {"no group at all", "<rect x=\"0\" y=\"0\" width=\"9\" height=\"9\"/>",
         "no group labelled \"physics:...\"; no level geometry read (labels found: none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        parse(c.content, world);
        // Exactly one line, however many groups were seen.
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(log.contains(c.log)) << (log.lines.empty() ? "(no log line)" : log.lines[0]);
        EXPECT_EQ(world->GetBodyCount(), 0);
    }
    // Read without a world, a drawing of animation paths is expected to have none.
    LogCapture log;
    // With no world, a drawing of animation paths alone is expected to have no physics group, so
    // nothing is logged.
    parse("<g inkscape:label=\"animpath\"><path d=\"M 0,0 L 1,1\" game_data=\"g\"/></g>", nullptr);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

// Only paths and polylines with game_data make animation paths; others are named in the log.
TEST_F(SVGParserTest, AnimationPathsWithoutAPointOrOfAnotherKindAreNamed) {
    LogCapture log;
    // The path's only command is the unsupported B, so it gives no point; the polyline's two
    // points reach the delegate.
    parse("<g inkscape:label=\"animpath\"><path id=\"empty\" d=\"B 1,2\" game_data=\"g\"/>"
          "<circle id=\"round\" r=\"4\" game_data=\"c\"/>"
          "<polyline points=\"0,0 32,0\" game_data=\"p\"/></g>",
          nullptr);
    EXPECT_TRUE(log.contains("path \"empty\" gives no point; no animation path"));
    EXPECT_TRUE(log.contains("circle \"round\" is not an animation path; ignored"));
    ASSERT_EQ(delegate.paths.size(), 1u);
    EXPECT_EQ(delegate.paths[0].gameData, "p");
    EXPECT_EQ(delegate.paths[0].points.size(), 2u);
}

} // namespace
