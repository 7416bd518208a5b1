// The shipped levels' bodies, read from content/levels, against the record in
// tests/data/levels/bodies.txt. Any change to how the level reader builds bodies must leave the
// shipped levels exactly as they play; numbers are compared at full float precision. Edges of no
// length are left out of the record: they touch nothing.
//
// After a deliberate change to a shipped level, rewrite the record with
// KELVOS_WRITE_LEVEL_BODIES=1 and review its diff.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCString.h"
#include "game/world/SVGParser.h"
#include "game/world/SVGParserDelegate.h"

namespace {

// KELVOS_TEST_DATA_DIR comes from the build; the levels sit two folders above it, under
// content/levels.
const std::string kLevelFolder = std::string(KELVOS_TEST_DATA_DIR) + "/../../content/levels";
const std::string kRecord = std::string(KELVOS_TEST_DATA_DIR) + "/levels/bodies.txt";

// Nine significant digits print any float so that reading it back gives the same float, so the
// record compares at full precision.
std::string exact(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string exact(const b2Vec2& p) {
    return exact(p.x) + "," + exact(p.y);
}

// Keeps only the objects handed over; addAnimationPath is left to the base delegate.
class DescriptionRecorder : public SVGParserDelegate {
public:
    void createObjectFromDescription(kvengine::CCString* description, b2Body* body) override {
        handed.push_back({description->text, body});
    }
    // Pairs of description text and body, in call order.
    std::vector<std::pair<std::string, b2Body*>> handed;
};

/// Every body of the world in creation order with everything that decides how it plays.
std::string describeExactly(b2World* world, const DescriptionRecorder& recorder) {
    // Box2D lists the newest body first; front insertion gives creation order, so the record does
    // not depend on that list's direction.
    std::vector<b2Body*> bodies;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        bodies.insert(bodies.begin(), body);
    std::ostringstream out;
    for (b2Body* body : bodies) {
        // Type is printed as its b2BodyType number; mass is included because density and shape
        // together decide it.
        out << " body type " << body->GetType() << " at " << exact(body->GetPosition()) << " angle "
            << exact(body->GetAngle()) << (body->IsFixedRotation() ? " fixed" : "") << " mass "
            << exact(body->GetMass()) << "\n";
        // Every description handed over with this body follows the body's line, in the order the
        // reader made the calls.
        for (const auto& handed : recorder.handed) {
            if (handed.second == body) out << "  game_data " << handed.first << "\n";
        }
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
            fixtures.insert(fixtures.begin(), f);
        for (b2Fixture* f : fixtures) {
            std::string shape;
            const b2Shape* s = f->GetShape();
            if (f->GetType() == b2Shape::e_edge) {
                auto* edge = static_cast<const b2EdgeShape*>(s);
                // An edge whose two vertices are equal is left out here.
                if (edge->m_vertex1 == edge->m_vertex2) continue;
                shape = "edge " + exact(edge->m_vertex1) + " " + exact(edge->m_vertex2);
            } else if (f->GetType() == b2Shape::e_polygon) {
                auto* polygon = static_cast<const b2PolygonShape*>(s);
                shape = "polygon";
                for (int i = 0; i < polygon->m_count; ++i)
                    shape += " " + exact(polygon->m_vertices[i]);
            } else if (f->GetType() == b2Shape::e_circle) {
                shape = "circle at " + exact(static_cast<const b2CircleShape*>(s)->m_p);
            } else {
                shape = "other";
            }
            const b2Filter& filter = f->GetFilterData();
            // Material, sensor flag and filter are printed per fixture, so a change on any one
            // fixture shows.
            out << "  " << shape << " radius " << exact(s->m_radius) << " d" << exact(f->GetDensity()) << " f"
                << exact(f->GetFriction()) << " r" << exact(f->GetRestitution())
                << (f->IsSensor() ? " sensor" : "") << " filter " << filter.categoryBits << "/"
                << filter.maskBits << "/" << filter.groupIndex << "\n";
        }
    }
    return out.str();
}

TEST(SVGShippedLevelsTest, EveryShippedLevelKeepsItsBodies) {
    std::vector<std::string> names;
    // directory_iterator gives no set order; sorting the names keeps the record's order the same
    // on every run and platform.
    for (const auto& entry : std::filesystem::directory_iterator(kLevelFolder)) {
        if (entry.path().extension() == ".svg") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty()) << kLevelFolder;

    std::string record;
    for (const std::string& name : names) {
        // A pool per level so what the parser autoreleases for one level is freed before the next.
        kvengine::CCAutoreleasePoolStack::getInstance().push();
        b2World world(b2Vec2(0.0f, -10.0f));
        DescriptionRecorder recorder;
        auto* path = new kvengine::CCString(kLevelFolder + "/" + name);
        (new SVGParser(SVGParserParameters(), path, &world, &recorder))->release();
        path->release();
        // Each level starts with a header line holding its file name and the gravity the parse
        // left in the world.
        record += name + " gravity " + exact(world.GetGravity()) + "\n" + describeExactly(&world, recorder);
        kvengine::CCAutoreleasePoolStack::getInstance().pop();
    }

    if (std::getenv("KELVOS_WRITE_LEVEL_BODIES") != nullptr) {
        // The temporary stream is flushed and closed at the end of this statement, before the
        // record is read back below.
        std::ofstream(kRecord, std::ios::binary) << record;
    }
    std::ifstream in(kRecord, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no record at " << kRecord;
    std::stringstream expected;
    expected << in.rdbuf();
    // Line by line, so that a failure names the first body that moved.
    std::istringstream got(record), want(expected.str());
    std::string gotLine, wantLine, level;
    int line = 0;
    while (true) {
        // Reading both streams each turn lets a record that is shorter or longer than the other
        // show as "(end)" against a line.
        bool more = static_cast<bool>(std::getline(got, gotLine));
        bool wanted = static_cast<bool>(std::getline(want, wantLine));
        ++line;
        if (!more && !wanted) break;
        // The last header line seen, the one naming the .svg file, tells which level a failing
        // line belongs to.
        if (more && gotLine.find(".svg") != std::string::npos) level = gotLine;
        ASSERT_EQ(more ? gotLine : "(end)", wanted ? wantLine : "(end)")
            << "line " << line << " in " << level;
    }
}

} // namespace
