/*
 * Exercises small platform pieces one at a time: the key table that turns keys and platform
 * symbols into engine codes, text-input events that cut long text, the time functions read through
 * a shared clock a fake can replace, a headless window, a GL test context that reads pixels back,
 * and the web-page opener. The clock and web-page tests swap shared state (the shared clock, the
 * page opener, the debug log sink) and put it back before they end, so later tests see what was
 * there before. Pages opened here go to recordPage, which keeps each address and answers with
 * g_openerAnswer.
 */
#include <gtest/gtest.h>

#include "engine/base/CCLog.h"
#include "engine/platform/CCClock.h"
#include "engine/platform/CCDesktop.h"
#include "engine/platform/CCGL.h"
#include "engine/platform/CCKeyTable.h"
#include "engine/platform/CCPlatformEvent.h"
#include "support/GLTestContext.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace kvengine;

namespace {

// Makes its own clock the shared one while it lives; the destructor sets the shared clock back to
// null, after which getShared still hands out a working clock, as the second clock test checks.
struct ScopedFakeClock {
    CCFakeClock clock;
    ScopedFakeClock() { CCClock::setShared(&clock); }
    ~ScopedFakeClock() { CCClock::setShared(nullptr); }
};

} // namespace

TEST(KeyTable, KeysBecomeEngineCodes) {
    struct Case {
        CCKey key;
        int code;
    };
    // Several keys share one code: Right and D both give 1, Left, A and Q give 2. Escape gives 0,
    // while keys with no game meaning, Count and an out-of-range value give -1.
    const Case cases[] = {
        {CCKey::Right, 1},   {CCKey::D, 1},      {CCKey::Left, 2},       {CCKey::A, 2},
        {CCKey::Q, 2},       {CCKey::Up, 3},     {CCKey::W, 3},          {CCKey::Z, 3},
        {CCKey::Down, 4},    {CCKey::S, 4},      {CCKey::KeypadPlus, 5}, {CCKey::KeypadMinus, 6},
        {CCKey::Space, 7},   {CCKey::Escape, 0}, {CCKey::Unknown, -1},   {CCKey::Backspace, -1},
        {CCKey::Return, -1}, {CCKey::Alt, -1},   {CCKey::Count, -1},     {static_cast<CCKey>(-3), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyCodeForKey(c.key), c.code) << "key " << static_cast<int>(c.key);
    }
}

TEST(KeyTable, LettersAreMatchedBySymbol) {
    // Letter, space and Escape symbols are their character values.
    struct Case {
        int symbol;
        CCKey key;
    };
    // Matching is by exact symbol: lower-case 'w' is W but upper-case 'W' is Unknown, and a letter
    // with no key in the table, such as 'x', is Unknown too.
    const Case cases[] = {{'w', CCKey::W},       {'a', CCKey::A},         {'s', CCKey::S},
                          {'d', CCKey::D},       {'z', CCKey::Z},         {'q', CCKey::Q},
                          {' ', CCKey::Space},   {27, CCKey::Escape},     {'x', CCKey::Unknown},
                          {'W', CCKey::Unknown}, {-12345, CCKey::Unknown}};
    for (const Case& c : cases) {
        EXPECT_EQ(keyFromPlatformSymbol(c.symbol), c.key) << "symbol " << c.symbol;
    }
}

TEST(PlatformEvent, TextInputIsCutAtACharacterBoundary) {
    // 15 two-byte characters (30 bytes) plus one more: 32 bytes do not fit with the terminator.
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += "\xC3\xA9";
    // Sixteen characters make 32 bytes; the cut keeps 15 whole characters instead of splitting the
    // last one, so the length is 30, not 31.
    CCPlatformEvent e = CCPlatformEvent::textInput(text.c_str());
    EXPECT_EQ(std::strlen(e.text), 30u);
    // A null text gives an empty string.
    EXPECT_EQ(CCPlatformEvent::textInput(nullptr).text[0], '\0');
    EXPECT_STREQ(CCPlatformEvent::textInput("a").text, "a");
}

TEST(Clock, TimeOfDayFollowsTheInstalledClockAtMillisecondResolution) {
    ScopedFakeClock fake;
    // 12,345,678 microseconds is 12 s and 345,678 us; at millisecond resolution the microseconds
    // field becomes 345,000.
    fake.clock.setMicroseconds(12'345'678);
    CCTimeVal t;
    EXPECT_EQ(getTimeOfDay(&t), 0);
    EXPECT_EQ(t.seconds, 12);
    EXPECT_EQ(t.microseconds, 345'000);
    // A null out pointer still returns 0.
    EXPECT_EQ(getTimeOfDay(nullptr), 0);

    CCTimeVal later;
    fake.clock.advanceSeconds(1.5);
    getTimeOfDay(&later);
    // secondsBetween is signed: later minus earlier gives 1.5, the reverse gives -1.5.
    EXPECT_NEAR(secondsBetween(t, later), 1.5f, 1e-6f);
    EXPECT_NEAR(secondsBetween(later, t), -1.5f, 1e-6f);
}

TEST(Clock, SystemClockIsMonotonicAndRestoredAfterAFakeOne) {
    {
        ScopedFakeClock fake;
        // The fake is the shared clock only inside this block.
        EXPECT_EQ(CCClock::getShared(), &fake.clock);
    }
    CCClock* clock = CCClock::getShared();
    EXPECT_GT(clock->frequency(), 0);
    const int64_t a = clock->counter();
    const int64_t b = clock->counter();
    // Two reads in a row may be equal, so the check is not-less, not strictly greater.
    EXPECT_LE(a, b);
}

TEST(HeadlessWindow, FullScreenCoversTheDesktopAndCountsSwaps) {
    CCHeadlessWindow window(1920, 1080);
    int w = -1, h = -1;
    window.getClientSize(w, h);
    // Before create the client size reads a width of 0.
    EXPECT_EQ(w, 0);
    // Full screen ignores the 10 x 10 asked for and takes the 1920 x 1080 the window was built
    // with.
    ASSERT_TRUE(window.create("t", true, 10, 10));
    EXPECT_FALSE(window.create("t", true, 10, 10)) << "a second create must fail";
    window.getClientSize(w, h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    window.swapBuffers();
    window.swapBuffers();
    EXPECT_EQ(window.swapCount(), 2);
    // push queues an event that poll hands back once; the queue is then empty.
    window.push(CCPlatformEvent::keyDown(CCKey::Space));
    CCPlatformEvent e;
    ASSERT_TRUE(window.poll(e));
    EXPECT_EQ(e.key, CCKey::Space);
    EXPECT_FALSE(window.poll(e));
}

TEST(GLTestContext, DrawsAndReadsPixelsBack) {
    kvtest::GLTestContext gl;
    ASSERT_TRUE(gl.open(64, 32));
    EXPECT_EQ(gl.width(), 64);
    EXPECT_EQ(gl.height(), 32);
    glColor4ub(0, 255, 0, 255);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(16, 0);
    glVertex2f(16, 8);
    glVertex2f(0, 8);
    glEnd();
    // (4,4) lies inside the quad drawn over 0..16 by 0..8; (40,20) lies outside and reads black
    // with full alpha.
    EXPECT_EQ(gl.pixel(4, 4), (kvtest::RGBA{0, 255, 0, 255}));
    EXPECT_EQ(gl.pixel(40, 20), (kvtest::RGBA{0, 0, 0, 255}));
    // A pixel off the surface reads as an all-zero RGBA.
    EXPECT_EQ(gl.pixel(-1, 0), (kvtest::RGBA{}));
    // readAll gives four bytes for each pixel.
    EXPECT_EQ(gl.readAll().size(), 64u * 32u * 4u);
    gl.close();
    EXPECT_FALSE(gl.isOpen());
    // A zero width makes open fail.
    EXPECT_FALSE(gl.open(0, 10));
}

namespace {

// Every address the opener received, in order; each case clears it first.
std::vector<std::string> g_pagesOpened;
// What recordPage answers; a test sets it false to make the opener fail.
bool g_openerAnswer = true;

bool recordPage(const std::string& address) {
    g_pagesOpened.push_back(address);
    return g_openerAnswer;
}

} // namespace

// Only plain web addresses reach the browser; anything else is refused with a log line, and the
// opener's own failure is reported as a failure.
TEST(WebPage, OnlyWebAddressesReachTheOpener) {
    struct Case {
        std::string address;
        bool accepted;
    };
    const Case cases[] = {
        {"https://kelvos.example/soundtrack", true},
        {"http://kelvos.example", true},
        {"https://kelvos.example/a?b=c&d=%20e", true},
        {"", false},
        {"kelvos.example/soundtrack", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://kelvos.example/with space", false},
        {"https://kelvos.example/\nline", false},
        {std::string("https://kelvos.example/\0x", 25), false},
        {"https://kelvos.example/" + std::string(2048, 'a'), false},
        {"-https://kelvos.example", false},
    };
    // setWebPageOpener returns the opener it replaces; the test puts the old one back at the end
    // and checks that the one it replaced then is recordPage.
    CCWebPageOpener previous = setWebPageOpener(recordPage);
    std::vector<std::string> log;
    // Each refusal writes exactly one line here, so the line count tells a refusal from an
    // acceptance.
    setDebugLogSink([&](const std::string& line) { log.push_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.substr(0, 60));
        g_pagesOpened.clear();
        log.clear();
        EXPECT_EQ(isWebPageAddress(c.address), c.accepted);
        EXPECT_EQ(openWebPage(c.address), c.accepted);
        EXPECT_EQ(g_pagesOpened.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(log.size(), c.accepted ? 0u : 1u);
    }
    // With the opener answering false, openWebPage on a valid address returns false and logs one
    // line.
    g_openerAnswer = false;
    log.clear();
    EXPECT_FALSE(openWebPage("https://kelvos.example/down"));
    EXPECT_EQ(log.size(), 1u);
    g_openerAnswer = true;
    setDebugLogSink(nullptr);
    EXPECT_EQ(setWebPageOpener(previous), recordPage);
}

// A page the program ships opens from its file, written as a file address the browser reads;
// anything but an existing ".html" file given by its full path is refused with a log line.
TEST(WebPage, OnlyShippedPagesOpenFromTheirFiles) {
    // The folder's name has spaces, so the page's path does too.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvos web page test";
    std::filesystem::create_directories(folder);
    const std::string page = (folder / "sound track.html").string();
    std::ofstream(page) << "<title>tunes</title>";
    std::ofstream((folder / "notes.txt").string()) << "not a page";
    struct Case {
        std::string path;
        bool opened;
    };
    // Refused: a missing page, a file not ending in .html, a relative path, a folder and an empty
    // path.
    const Case cases[] = {
        {page, true},
        {(folder / "missing.html").string(), false},
        {(folder / "notes.txt").string(), false},
        {"web/sound track.html", false},
        {folder.string(), false},
        {"", false},
    };
    CCWebPageOpener previous = setWebPageOpener(recordPage);
    std::vector<std::string> log;
    setDebugLogSink([&](const std::string& line) { log.push_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        g_pagesOpened.clear();
        log.clear();
        EXPECT_EQ(openLocalPage(c.path), c.opened);
        EXPECT_EQ(g_pagesOpened.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(log.size(), c.opened ? 0u : 1u);
    }
    // The space is escaped; the rest of the path stays readable.
    EXPECT_EQ(localPageAddress("/a b/c-d_e.html"), "file:///a%20b/c-d_e.html");
    // A relative path gives an empty address.
    EXPECT_EQ(localPageAddress("relative.html"), "");
    EXPECT_EQ(localPageAddress(page).rfind("file:///", 0), 0u);
    setDebugLogSink(nullptr);
    EXPECT_EQ(setWebPageOpener(previous), recordPage);
    // With an error code, remove_all reports a failed cleanup there and does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
