// What a report of the window system's virtual pointer did, judged by where it left the pointer:
// remote desktops drive that one device by positions and by motion alike. A few named reports, then
// the rule over reports generated with the test's own X server: a report is never judged the kind
// it was not, and is left to what the device did before only where the other kind would have left
// the pointer in the same place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "engine/platform/CCVirtualPointer.h"

using kvengine::CCPointerReport;
using kvengine::CCScreenPlace;
using kvengine::CCVirtualReport;
using kvengine::judgeVirtualReport;

namespace {

const char* reportKindName(CCPointerReport kind) {
    return kind == CCPointerReport::Motion ? "motion" : "positions";
}

CCPointerReport otherReportKind(CCPointerReport kind) {
    return kind == CCPointerReport::Motion ? CCPointerReport::Positions : CCPointerReport::Motion;
}

// An X server's pointer on one screen, in screen pixels: kept to a fraction of a pixel, what falls
// short of a pixel carried on to the next motion, stopped at the screen's edge; a position puts it
// on a whole pixel, or on the edge for a position off the screen.
struct VirtualServer {
    CCScreenPlace place;
    double exactX = 0.0, exactY = 0.0;

    double onScreenX(double x) const { return std::clamp(x, 0.0, place.width - 1.0); }
    double onScreenY(double y) const { return std::clamp(y, 0.0, place.height - 1.0); }
    int clientX() const { return static_cast<int>(std::floor(exactX)) - place.originX; }
    int clientY() const { return static_cast<int>(std::floor(exactY)) - place.originY; }

    // A report and the pointer around it, as the window reads them.
    CCVirtualReport motion(double unitsX, double unitsY, double gain) {
        CCVirtualReport report;
        report.valueX = unitsX;
        report.valueY = unitsY;
        report.motionX = gain * unitsX;
        report.motionY = gain * unitsY;
        report.beforeX = clientX();
        report.beforeY = clientY();
        exactX = onScreenX(exactX + report.motionX);
        exactY = onScreenY(exactY + report.motionY);
        report.afterX = clientX();
        report.afterY = clientY();
        return report;
    }
    CCVirtualReport position(int x, int y) {
        CCVirtualReport report;
        report.valueX = report.motionX = x;
        report.valueY = report.motionY = y;
        report.beforeX = clientX();
        report.beforeY = clientY();
        exactX = onScreenX(x);
        exactY = onScreenY(y);
        report.afterX = clientX();
        report.afterY = clientY();
        return report;
    }

    // Whether the other kind of report, by the same values, would also have left the pointer where
    // it stands after `report`. A position: exactly. A motion: from anywhere within the pixel the
    // pointer stood in before it, whose fraction is not told (Yes); or a pixel further, which a
    // judge may allow for a server that counts the fraction differently (Nearly).
    enum class Reading { No, Nearly, Yes };
    Reading otherKindLeavesItThere(const CCVirtualReport& report, CCPointerReport other) const {
        if (other == CCPointerReport::Positions) {
            const bool there = onScreenX(std::round(report.valueX)) - place.originX == report.afterX &&
                               onScreenY(std::round(report.valueY)) - place.originY == report.afterY;
            return there ? Reading::Yes : Reading::No;
        }
        // The motion's whole pixels on one axis, from anywhere in [from, from + 1) on the screen.
        const auto reaches = [](double from, double by, double last, int after) {
            const double lowestAt = std::clamp(from + by, 0.0, last);
            const int lowest = static_cast<int>(std::floor(lowestAt));
            const double top = from + by + 1.0;
            const int highest =
                std::max(lowest, top > last ? static_cast<int>(last) : static_cast<int>(std::ceil(top)) - 1);
            if (after >= lowest && after <= highest) return Reading::Yes;
            return std::abs(after - lowestAt) <= 1.0 ? Reading::Nearly : Reading::No;
        };
        const Reading x = reaches(report.beforeX + place.originX, report.motionX, place.width - 1.0,
                                  report.afterX + place.originX);
        const Reading y = reaches(report.beforeY + place.originY, report.motionY, place.height - 1.0,
                                  report.afterY + place.originY);
        return std::min(x, y);
    }
};

std::string describeReport(const CCVirtualReport& r, const CCScreenPlace& s) {
    std::ostringstream out;
    out << "values (" << r.valueX << ", " << r.valueY << "), transformed (" << r.motionX << ", " << r.motionY
        << "), the pointer from (" << r.beforeX << ", " << r.beforeY << ") to (" << r.afterX << ", "
        << r.afterY << "), client area at (" << s.originX << ", " << s.originY << ") on a " << s.width
        << " x " << s.height << " screen";
    return out.str();
}

} // namespace

// Named reports: a remote desktop's jumps onto each border and into each corner, an emulated mouse's
// step, a mouse's push against the edge, the corners where both readings agree, a client area away
// from the screen's corner, a position off the screen, and reports that tell nothing at all.
TEST(VirtualPointerTest, AReportIsJudgedByWhereItLeftThePointer) {
    enum class Judged { Motion, Positions, Otherwise };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        CCScreenPlace screen;
        CCVirtualReport report;
        Judged judged;
    };
    const CCScreenPlace full{0, 0, 1920, 1080};
    const CCScreenPlace inset{400, 200, 1920, 1080};
    // value x, y; transformed x, y; before x, y; after x, y
    const Case cases[] = {
        {"a jump onto the left border", full, {0, 300, 0, 300, 500, 400, 0, 300}, Judged::Positions},
        {"a jump onto the top border", full, {800, 0, 800, 0, 500, 400, 800, 0}, Judged::Positions},
        {"a jump onto the right border",
         full,
         {1919, 300, 1919, 300, 500, 400, 1919, 300},
         Judged::Positions},
        {"a jump onto the bottom border",
         full,
         {800, 1079, 800, 1079, 500, 400, 800, 1079},
         Judged::Positions},
        {"a jump into the top left corner", full, {0, 0, 0, 0, 500, 400, 0, 0}, Judged::Positions},
        {"a jump into the top right corner", full, {1919, 0, 1919, 0, 500, 400, 1919, 0}, Judged::Positions},
        {"a jump into the bottom left corner",
         full,
         {0, 1079, 0, 1079, 500, 400, 0, 1079},
         Judged::Positions},
        {"a jump into the bottom right corner, where a motion by its values is stopped there too",
         full,
         {1919, 1079, 1919, 1079, 500, 400, 1919, 1079},
         Judged::Positions},
        {"a jump onto the right border where a motion by its values is stopped there too",
         full,
         {1919, 700, 1919, 700, 500, 0, 1919, 700},
         Judged::Positions},
        {"a step onto the top left corner, its values as a position past it",
         full,
         {-5, -5, -5, -5, 5, 5, 0, 0},
         Judged::Motion},
        {"a position off the screen, which the server stops at the edge",
         full,
         {2500, -80, 2500, -80, 500, 400, 1919, 0},
         Judged::Positions},
        {"an emulated mouse's step", full, {12, -4, 12, -4, 500, 400, 512, 396}, Judged::Motion},
        {"an accelerated step, with what fell short of a pixel before",
         full,
         {5, 3, 12.5, 7.5, 500, 400, 513, 408},
         Judged::Motion},
        {"a mouse's push against the left edge", full, {-15, 0, -30, 0, 0, 400, 0, 400}, Judged::Motion},
        {"a mouse's push into the top left corner, where its values as a position say the same",
         full,
         {-5, -5, -10, -10, 0, 0, 0, 0},
         Judged::Otherwise},
        {"a jump from the top left corner that a motion by its values makes too",
         full,
         {3, 5, 3, 5, 0, 0, 3, 5},
         Judged::Otherwise},
        {"a jump, the client area away from the screen's corner",
         inset,
         {500, 250, 500, 250, 300, 300, 100, 50},
         Judged::Positions},
        {"a step, the client area away from the screen's corner",
         inset,
         {5, 5, 10, 10, 100, 50, 110, 60},
         Judged::Motion},
        {"a push against the screen's left edge, left of the client area",
         inset,
         {-15, 0, -30, 0, -400, 50, -400, 50},
         Judged::Motion},
        {"a push into the screen's corner, left of and above the client area",
         inset,
         {-5, -5, -10, -10, -400, -200, -400, -200},
         Judged::Otherwise},
        {"values of no number", full, {nan, 300, nan, 300, 500, 400, 0, 300}, Judged::Otherwise},
        {"a screen of no size", {0, 0, 0, 0}, {0, 300, 0, 300, 500, 400, 0, 300}, Judged::Otherwise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const CCPointerReport otherwise : {CCPointerReport::Motion, CCPointerReport::Positions}) {
            const CCPointerReport expected = c.judged == Judged::Otherwise ? otherwise
                                             : c.judged == Judged::Motion  ? CCPointerReport::Motion
                                                                           : CCPointerReport::Positions;
            EXPECT_EQ(judgeVirtualReport(c.report, c.screen, otherwise), expected)
                << "judged " << reportKindName(judgeVirtualReport(c.report, c.screen, otherwise))
                << " where the device's last report was " << reportKindName(otherwise);
        }
    }
}

// Thousands of reports of both kinds through the test's own server, on screens of several sizes with
// the client area anywhere on them: the pointer anywhere, on an edge or in a corner, with any fraction
// of a pixel left over; positions on or off the screen; motion of any size and acceleration. A report
// is never judged the kind it was not, and is judged by the device's last report only where the
// other kind would have left the pointer in the same place; where it would, it tells nothing. A
// motion's reading a pixel past what the fraction allows may go either way: the judge may leave room
// for a server that counts the fraction otherwise.
TEST(VirtualPointerTest, AReportIsNeverTakenForTheOtherKind) {
    const CCScreenPlace sizes[] = {
        {0, 0, 1920, 1080}, {0, 0, 1366, 768}, {0, 0, 960, 600}, {0, 0, 3840, 2160}};
    int reports = 0, ambiguous = 0, wrongByTheEdge = 0;
    for (const unsigned seed : {5u, 17u, 99u}) {
        std::mt19937 random(seed);
        const auto uniform = [&random](int from, int to) {
            return std::uniform_int_distribution<int>(from, to)(random);
        };
        const auto real = [&random](double from, double to) {
            return std::uniform_real_distribution<double>(from, to)(random);
        };
        for (int i = 0; i < 3000; ++i, ++reports) {
            VirtualServer server;
            server.place = sizes[uniform(0, 3)];
            if (uniform(0, 2) != 0) {
                server.place.originX = uniform(0, server.place.width / 2);
                server.place.originY = uniform(0, server.place.height / 2);
            }
            const int w = server.place.width, h = server.place.height;
            // Where the pointer stands: anywhere, on an edge, in a corner, or by the top left corner.
            const int where = uniform(0, 9);
            double x = uniform(0, w - 1) + real(0.0, 1.0), y = uniform(0, h - 1) + real(0.0, 1.0);
            if (where < 4) {
                (uniform(0, 1) == 0 ? x : y) = uniform(0, 1) == 0 ? real(0.0, 1.0) : 1e9;
            } else if (where < 6) {
                x = uniform(0, 1) == 0 ? real(0.0, 1.0) : 1e9;
                y = uniform(0, 1) == 0 ? real(0.0, 1.0) : 1e9;
            } else if (where < 8) {
                x = uniform(0, 3) + real(0.0, 1.0);
                y = uniform(0, 3) + real(0.0, 1.0);
            }
            server.exactX = server.onScreenX(x);
            server.exactY = server.onScreenY(y);

            CCPointerReport kind;
            CCVirtualReport report;
            if (uniform(0, 1) == 0) {
                kind = CCPointerReport::Motion;
                const int reach = std::array<int, 4>{5, 20, 400, 3000}[uniform(0, 3)];
                const int unitsX = uniform(-reach, reach), unitsY = uniform(-reach, reach);
                const double units = std::hypot(unitsX, unitsY);
                const int curve = uniform(0, 2);
                const double most = real(0.25, 4.0);
                const double gain = curve == 0   ? most
                                    : curve == 1 ? (units > 4.0 ? 2.0 : 1.0)
                                                 : 1.0 + (most - 1.0) * units / (units + 10.0);
                report = server.motion(unitsX, unitsY, gain);
            } else {
                kind = CCPointerReport::Positions;
                const int spread = uniform(0, 2) == 0 ? 500 : 0;
                int toX = uniform(-spread, w - 1 + spread), toY = uniform(-spread, h - 1 + spread);
                if (uniform(0, 2) == 0) { // onto a border, or past it
                    const bool farSide = uniform(0, 1) == 0;
                    if (uniform(0, 1) == 0) {
                        toX = farSide ? w - 1 + spread : -spread;
                    } else {
                        toY = farSide ? h - 1 + spread : -spread;
                    }
                }
                report = server.position(toX, toY);
            }
            const CCPointerReport other = otherReportKind(kind);
            const VirtualServer::Reading reading = server.otherKindLeavesItThere(report, other);
            ambiguous += reading == VirtualServer::Reading::Yes ? 1 : 0;
            SCOPED_TRACE(std::string("seed ") + std::to_string(seed) + ", report " + std::to_string(i) +
                         ": " + reportKindName(kind) + ", " + describeReport(report, server.place));
            // Where both kinds leave the pointer there, the one that got there without the screen's
            // edge stopping it is taken; where neither or both did, the device's last report.
            const auto freely = [&server, &report](CCPointerReport way) {
                const bool put = way == CCPointerReport::Positions;
                const double toX =
                    put ? std::round(report.valueX) : report.beforeX + report.motionX + server.place.originX;
                const double toY =
                    put ? std::round(report.valueY) : report.beforeY + report.motionY + server.place.originY;
                return server.onScreenX(toX) == toX && server.onScreenY(toY) == toY;
            };
            const bool tied = reading == VirtualServer::Reading::Yes;
            const bool tellsByTheEdge = tied && freely(kind) != freely(other);
            if (tellsByTheEdge) {
                const CCPointerReport taken = freely(kind) ? kind : other;
                ASSERT_EQ(judgeVirtualReport(report, server.place, kind), taken)
                    << "tied, judged by the edge";
                ASSERT_EQ(judgeVirtualReport(report, server.place, other), taken)
                    << "tied, judged by the edge";
                wrongByTheEdge += taken == kind ? 0 : 1;
                continue;
            }
            ASSERT_EQ(judgeVirtualReport(report, server.place, kind), kind) << "judged the other kind";
            const CCPointerReport judged = judgeVirtualReport(report, server.place, other);
            if (tied) {
                ASSERT_EQ(judged, other) << "the other kind would have left the pointer there too";
            } else if (reading == VirtualServer::Reading::No) {
                ASSERT_EQ(judged, kind) << "judged by the device's last report where the pointer told";
            }
        }
    }
    // The edge's tie-break takes a report for the other kind only by a coincidence of its numbers.
    EXPECT_LE(wrongByTheEdge, reports / 1000) << "of " << reports;
    // Reports that tell nothing are met (by the corners), but they are few.
    EXPECT_GE(ambiguous, reports / 100) << "of " << reports;
    EXPECT_LE(ambiguous, reports / 4) << "of " << reports;
}
