/*
 * Checks the SAX parser wrapper. A Recorder delegator turns each callback into one text line, and
 * the tests compare those lines, the return value and what the parser writes to stderr. The inputs
 * cover plain documents, malformed ones, internal and external entities, runaway expansion, a
 * scrambled file type, a parse started from inside a callback, and prefixed names. parse passes
 * the name test, which the error lines are expected to carry.
 */
#include <gtest/gtest.h>

#include "engine/files/CCFileUtils.h"
#include "engine/files/CCSAXParser.h"

#include "FilesTestSupport.h"

#include <string>
#include <vector>

using namespace kvengine;
using kvtest::TempDir;

namespace {

// Writes every event as one line, joining adjacent text pieces so that the result does not depend
// on where the library splits text.
class Recorder : public CCSAXDelegator {
public:
    // One line per event, in order; adjacent text pieces share one line.
    std::vector<std::string> events;
    // When set, the first include element starts a parse of this file with the same recorder.
    std::string nestedPath;                          // parsed from inside the first "include" element
    // Set from the context of the first startElement only. The context pointer itself is never
    // kept, so nothing reads it after its parse ends.
    CCSAXDelegator* firstContextDelegator = nullptr; // read while its parse is alive

    void startElement(void* context, const char* name, const char** attributes) override {
        if (!firstContextDelegator) firstContextDelegator = static_cast<CCSAXContext*>(context)->delegator();
        std::string line = std::string("start ") + name;
        // attributes is a null-ended array of name, value pairs, so i steps by two and i + 1 holds
        // the value.
        for (int i = 0; attributes && attributes[i]; i += 2)
            line += std::string(" ") + attributes[i] + "=" + attributes[i + 1];
        events.push_back(line);
        if (std::string(name) == "include" && !nestedPath.empty()) {
            // The path is copied and cleared before parsing, because the nested document's own
            // startElement calls reach this same method and must not start another parse.
            std::string path = nestedPath;
            nestedPath.clear();
            // The nested parse's events land in the same list, between the include start and end,
            // followed by its result.
            events.push_back(parseXMLFile(path.c_str(), this) ? "nested ok" : "nested failed");
        }
    }
    void endElement(void*, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void*, const char* text, int length) override {
        std::string piece(text, static_cast<size_t>(length));
        // rfind at position 0 checks the prefix: a text line just before is extended, anything
        // else starts a new line.
        if (!events.empty() && events.back().rfind("text ", 0) == 0)
            events.back() += piece;
        else
            events.push_back("text " + piece);
    }
};

// Passes an explicit length, so the XML needs no terminator; test is the name the parser puts in
// its messages.
bool parse(const std::string& xml, Recorder& recorder) {
    return parseXMLData(xml.data(), static_cast<unsigned>(xml.size()), &recorder, "test");
}

} // namespace

TEST(SAXParser, DeliversElementsAttributesAndText) {
    Recorder r;
    // Single and double quoted attributes arrive as plain values, and the three entity references
    // in a's text arrive expanded.
    ASSERT_TRUE(parse("<?xml version=\"1.0\"?><map w=\"3\" h='4'><a>x &amp; &lt;y&gt;</a><b/></map>", r));
    std::vector<std::string> expected = {"start map w=3 h=4", "start a", "text x & <y>", "end a",
                                         "start b",           "end b",   "end map"};
    EXPECT_EQ(r.events, expected);
}

TEST(SAXParser, ReportsMalformedDocumentsAfterTheEventsBeforeTheError) {
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"unclosed", "<a><b>text</b>"},        {"mismatched", "<a><b></a>"}, {"empty", ""},
        {"undefined entity", "<a>&nope;</a>"}, {"garbage", "\x01\x02\x03"},
    };
    for (const Case& c : cases) {
        Recorder r;
        testing::internal::CaptureStderr();
        // Each malformed input must fail and leave exactly one stderr line naming the document.
        EXPECT_FALSE(parse(c.xml, r)) << c.what;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("engine: XML test"), std::string::npos) << c.what;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1)
            << c.what << ": " << log; // one line, not the library's spew
    }
    // Events before an error still reach the delegator, so the unclosed document still reports its
    // outer element first.
    Recorder r;
    testing::internal::CaptureStderr();
    parse("<a><b>text</b>", r);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.events.front(), "start a");
}

// Internal entities must expand both inside attribute values and as markup.
TEST(SAXParser, ExpandsEntitiesDeclaredInTheDocumentWhereTheyAreUsed) {
    // As drawing programs write them: an entity for a repeated attribute value and one that holds
    // elements, used twice.
    const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY ns \"u1\">"
                            "<!ENTITY wall \"<rect w='3'/>&amp;\">]>"
                            "<svg xmlns=\"&ns;\" id=\"a&ns;b\"><g>&wall;</g><g>&wall;</g></svg>";
    Recorder r;
    ASSERT_TRUE(parse(xml, r));
    // wall expands at each use into a rect element followed by the text of an escaped ampersand.
    std::vector<std::string> expected = {"start svg xmlns=u1 id=au1b",
                                         "start g",
                                         "start rect w=3",
                                         "end rect",
                                         "text &",
                                         "end g",
                                         "start g",
                                         "start rect w=3",
                                         "end rect",
                                         "text &",
                                         "end g",
                                         "end svg"};
    EXPECT_EQ(r.events, expected);
}

TEST(SAXParser, NeverLoadsExternalEntitiesNorExpandsWithoutBound) {
    TempDir dir;
    kvtest::writeBytes(dir.file("secret.txt"), "SECRET");
    std::string laughs = "<!ENTITY l0 \"lol\">";
    // Levels l1 to l9 each hold ten references to the level below, so l9 stands for 10^9 copies of
    // l0, three bytes each.
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"file://" +
                                dir.file("secret.txt") + "\">]><a>&e;</a>"},
        {"external entity in an attribute",
         "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + dir.file("secret.txt") +
             "\">]><a v=\"&e;\"/>"},
        {"external DTD",
         "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"file://" + dir.file("secret.txt") + "\"><a>SAFE</a>"},
        // A billion laughs: a thousand million "lol"s from a few hundred bytes.
        {"expansion attack", "<?xml version=\"1.0\"?><!DOCTYPE a [" + laughs + "]><a>&l9;</a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        testing::internal::CaptureStderr();
        bool read = parse(c.xml, r);
        std::string log = testing::internal::GetCapturedStderr();
        size_t text = 0;
        // The file's text must never reach any event, and all recorded events together must stay
        // under a million characters, far short of a full expansion.
        for (const std::string& e : r.events) {
            EXPECT_EQ(e.find("SECRET"), std::string::npos) << e;
            text += e.size();
        }
        EXPECT_LT(text, 1000000u);
        if (std::string(c.what) == "external DTD") {
            EXPECT_TRUE(read); // the DTD is not needed to read the document, and not loaded
        } else {
            // Every other case must be refused, with the parser's one-line message on stderr.
            EXPECT_FALSE(read);
            EXPECT_NE(log.find("engine: XML test"), std::string::npos) << log;
        }
    }
}

// map.tmx is stored as plain text while tiles.plist is stored scrambled. The include element
// starts a nested parse of tiles.plist from inside startElement, and its events must appear there
// in order.
TEST(SAXParser, ParsesFilesAndAllowsAParseFromInsideACallback) {
    TempDir dir;
    std::string plain = "<tileset name=\"t\"/>";
    std::string stored = plain;
    scrambleDataBuffer(reinterpret_cast<unsigned char*>(&stored[0]), static_cast<unsigned>(stored.size()));
    kvtest::writeBytes(dir.file("tiles.plist"), stored); // scrambled type: unscrambled on the way in
    kvtest::writeBytes(dir.file("map.tmx"), "<map><include/><layer/></map>");
    Recorder r;
    r.nestedPath = dir.file("tiles.plist");
    ASSERT_TRUE(parseXMLFile(dir.file("map.tmx").c_str(), &r));
    std::vector<std::string> expected = {"start map",   "start include", "start tileset name=t",
                                         "end tileset", "nested ok",     "end include",
                                         "start layer", "end layer",     "end map"};
    EXPECT_EQ(r.events, expected);
    // The context passed to the first callback must report this recorder as its delegator.
    EXPECT_EQ(r.firstContextDelegator, &r);

    testing::internal::CaptureStderr();
    // A missing file fails, with some message on stderr.
    EXPECT_FALSE(parseXMLFile(dir.file("missing.tmx").c_str(), &r));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

// Prefixes are not resolved: names keep their prefixes, and xmlns declarations arrive as ordinary
// attributes.
TEST(SAXParser, KeepsPrefixedNamesAsWritten) {
    Recorder r;
    ASSERT_TRUE(parse("<svg xmlns=\"u1\" xmlns:xlink=\"u2\"><xlink:use xlink:href=\"#a\"/></svg>", r));
    std::vector<std::string> expected = {"start svg xmlns=u1 xmlns:xlink=u2", "start xlink:use xlink:href=#a",
                                         "end xlink:use", "end svg"};
    EXPECT_EQ(r.events, expected);
    // Drawings often use a prefix they never declare: still read, as written.
    Recorder undeclared;
    testing::internal::CaptureStderr();
    // An undeclared prefix must parse with nothing written to stderr.
    EXPECT_TRUE(parse("<svg><g inkscape:label=\"physics:a\"/></svg>", undeclared));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(undeclared.events.size(), 4u);
    EXPECT_EQ(undeclared.events[1], "start g inkscape:label=physics:a");
}
