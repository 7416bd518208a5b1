// Bitmap-font files written by other tools: the formats this reader does not understand, fonts
// without glyphs and fonts spread over several atlas pages are refused with a log line instead of
// loading as fonts that draw nothing.
#include <gtest/gtest.h>

#include "engine/labels/CCBMFontConfiguration.h"

#include "support/TestFiles.h"

#include <string>

using namespace kvengine;

namespace {

// Shared info and common lines. The common line declares two pages even where only one page line
// follows, and such files still load in the tests below, so that count alone does not cause a
// refusal.
const char* const kHead = "info face=\"T\" size=16 padding=0,0,0,0\n"
                          "common lineHeight=16 base=12 scaleW=64 scaleH=64 pages=2\n";

// What one parse left readable on the configuration, copied out so the values outlive the
// configuration released in parse.
struct Parsed {
    bool used;
    uint32_t lineHeight;
    std::string atlas;
    int advanceOfA;
};

// Parses from memory under a fixed path, so the log can be searched for that path. The braced
// initialiser runs left to right, so parseText finishes before any getter is read.
Parsed parse(const std::string& text) {
    auto* config = new CCBMFontConfiguration();
    Parsed parsed{config->parseText(text.data(), text.size(), "/fonts/t.fnt"), config->getLineHeight(),
                  config->getAtlasName(), config->glyph('A').xAdvance};
    // The configuration was made with new and is released here; nothing of it is read after this
    // line.
    config->release();
    return parsed;
}

// Each case must be refused, and the logged fragment shows which reason was given. In the ids case
// both 5000 and 2048 are above 2047, so nothing is left: the log counts 2, names the first one
// seen (5000) and says "not used", where the test at the end says "skipped".
TEST(CCBMFontConfiguration, RefusesFilesItCannotDrawFromWithALogLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    } cases[] = {
        {"XML",
         "<?xml version=\"1.0\"?>\n<font><info face=\"T\" size=\"16\"/><chars count=\"1\">"
         "<char id=\"65\" x=\"0\" y=\"0\" width=\"8\" height=\"8\" xadvance=\"9\" page=\"0\"/>"
         "</chars></font>\n",
         "BMFont XML file"},
        {"XML after a byte-order mark", "\xEF\xBB\xBF  <font></font>", "BMFont XML file"},
        {"binary", std::string("BMF\x03\x01\x0f\x00\x00\x00", 9), "BMFont binary file"},
        {"JSON", "{\"pages\":[\"t.png\"],\"chars\":[{\"id\":65,\"xadvance\":9}]}", "BMFont JSON file"},
        {"no lines it knows", "hello\nworld\n", "no info, common or char lines"},
        {"no glyphs", std::string(kHead) + "page id=0 file=\"t.png\"\nchars count=0\n", "has no glyphs"},
        {"only ids it cannot hold",
         std::string(kHead) + "char id=5000 x=0 y=0 width=8 height=8 xadvance=9\n"
                              "char id=2048 x=0 y=0 width=8 height=8 xadvance=9\n",
         "has only 2 glyph(s) with ids above 2047 (the first 5000), which a font cannot hold; not used"},
        {"glyphs on two pages",
         std::string(kHead) + "page id=0 file=\"t_0.png\"\npage id=1 file=\"t_1.png\"\n"
                              "char id=65 x=0 y=0 width=8 height=8 xadvance=9 page=0\n"
                              "char id=66 x=0 y=0 width=8 height=8 xadvance=9 page=1\n",
         "several pages"},
        {"no page line for the glyphs' page",
         std::string(kHead) +
             "page id=0 file=\"t_0.png\"\nchar id=65 x=0 y=0 width=8 height=8 xadvance=9 page=3\n",
         "no page line"},
    };
    // Each case gets its own log capture, so a matched line came from this case's parse alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::LogLines log;
        const Parsed parsed = parse(c.text);
        EXPECT_FALSE(parsed.used);
        EXPECT_TRUE(log.contains(c.logged));
        // Every refusal names the path given to parseText, so a user can tell which font was
        // refused.
        EXPECT_TRUE(log.contains("/fonts/t.fnt"));
        // Nothing of a refused file is left behind.
        EXPECT_EQ(parsed.lineHeight, 0u);
        EXPECT_EQ(parsed.atlas, "");
        // Even on a refused file, glyph('A') returns a zeroed glyph rather than failing.
        EXPECT_EQ(parsed.advanceOfA, 0);
    }
}

// Both pages have page lines, and the glyph's page field picks which file becomes the atlas. The
// name is resolved against the .fnt file's folder, /fonts/. The CR LF line ends must not reach the
// file name.
TEST(CCBMFontConfiguration, TheAtlasIsThePageTheGlyphsUse) {
    for (const char* page : {"0", "1"}) {
        SCOPED_TRACE(page);
        kvtest::LogLines log;
        const Parsed parsed =
            parse(std::string(kHead) + "page id=0 file=\"t_0.png\"\r\npage id=1 file=\"t_1.png\"\r\n" +
                  "char id=65 x=0 y=0 width=8 height=8 xadvance=9 page=" + page + "\r\n");
        EXPECT_TRUE(parsed.used);
        EXPECT_EQ(parsed.atlas, std::string("/fonts/t_") + page + ".png");
        EXPECT_EQ(parsed.advanceOfA, 9);
        // A file that loads cleanly writes no log line at all.
        EXPECT_TRUE(log.lines.empty());
    }
}

// One path is loaded twice through the shared cache, first as XML and then rewritten as valid
// text. If the refusal were cached, the second load would not parse the new contents.
TEST(CCBMFontConfiguration, ARefusedFileIsNotKeptInTheSharedCache) {
    const std::string folder = kvtest::makeTempFolder("bmfont-cache");
    const std::string path = folder + "/x.fnt";
    ASSERT_TRUE(kvtest::writeTextFile(path, "<font/>"));
    kvtest::LogLines log;
    EXPECT_EQ(loadFontConfiguration(path.c_str()), nullptr);
    ASSERT_TRUE(kvtest::writeTextFile(path, std::string(kHead) +
                                                "page id=0 file=\"x.png\"\n"
                                                "char id=65 x=0 y=0 width=8 height=8 xadvance=9\n"));
    CCBMFontConfiguration* fixed = loadFontConfiguration(path.c_str());
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->glyph('A').xAdvance, 9);
    // Empties the shared cache so no later test gets this temporary font back.
    purgeFontConfigurations();
}

} // namespace

// Ids 8364 and 9000 are above 2047, so both are counted and the first is named. Because A is still
// usable, the file loads and the message ends in "skipped".
TEST(CCBMFontConfiguration, GlyphsItCannotHoldAreNamedOnceAndTheRestIsUsed) {
    kvtest::LogLines log;
    const Parsed parsed = parse(std::string(kHead) +
                                "page id=0 file=\"t.png\"\nchar id=65 x=0 y=0 width=8 height=8 xadvance=9\n"
                                "char id=8364 x=8 y=0 width=8 height=8 xadvance=9\n"
                                "char id=9000 x=16 y=0 width=8 height=8 xadvance=9\n");
    EXPECT_TRUE(parsed.used);
    EXPECT_EQ(parsed.advanceOfA, 9);
    // Exactly one line: glyphs out of range are reported together, not one line each.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("/fonts/t.fnt has 2 glyph(s) with ids above 2047 (the first 8364), which a font "
                             "cannot hold; skipped"))
        << log.lines[0];
}
