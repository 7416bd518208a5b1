/*
 * Tests for the TMX map reader. They build map documents as strings with small helpers, feed them
 * to CCTMXMapInfo through initWithData or createWithFile, and check the tilesets, layers, object
 * groups and properties it reads, or that it refuses the map with a log line naming why. Each test
 * holds an autorelease pool through the fixture's PoolScope, so the autoreleased infos it parses
 * go when the test ends. LogCapture collects the log lines of its scope so tests can match the
 * words logged. The cost tests parse inside fixtures::runUnderMemoryCeiling and compare the
 * returned answer together with its log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tilemaps/CCTMXMapInfo.h"

#include "engine/director/CCDirector.h"
#include "tests/engine/files/FilesTestSupport.h"
#include "tests/engine/textures/MemoryCeiling.h"
#include "tests/engine/tilemaps/TmxTestSupport.h"

using namespace kvengine;
using kvtest::TmxData;

namespace {

// Returns the XML declaration and the opening <map> tag with 32 x 32 pixel tiles, leaving the body
// and the closing </map> to the caller. The default 8 rows make the map 8 x 32 = 256 pixels high,
// which the expected object y values below are worked from.
std::string mapHeader(const char* orientation = "orthogonal", int width = 10, int height = 8) {
    return std::string("<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"") + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" tilewidth=\"32\" tileheight=\"32\">\n";
}

// One tileset with first GID 1 whose tile id 3 carries solid=yes, so tests look that tile up under
// GID 4. Its relative image source is expected back joined to the parsed path's folder, as
// "/maps/ground.png".
const char* kTileset = " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\">\n"
                       "  <image source=\"ground.png\" width=\"256\" height=\"64\"/>\n"
                       "  <tile id=\"3\"><property name=\"solid\" value=\"yes\"/></tile>\n"
                       " </tileset>\n";

// The info is autoreleased before init, so the pool also releases it when init fails and nullptr
// is returned. The size is passed explicitly because the string's data is read as a byte range.
// The path gives relative image sources their folder.
CCTMXMapInfo* parse(const std::string& document, const char* path = "/maps/level.tmx") {
    auto* info = new CCTMXMapInfo();
    info->autorelease();
    return info->initWithData(document.data(), static_cast<unsigned>(document.size()), path) ? info : nullptr;
}

// Builds a <layer> with the given size and GIDs, encoded by kvtest::dataElement in the requested
// form. `attributes` is appended right after the height attribute, so it must begin with a space.
std::string tmxMapInfoLayer(const char* name, int width, int height, const std::vector<std::uint32_t>& gids,
                            TmxData form, const std::string& attributes = "") {
    return " <layer name=\"" + std::string(name) + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"" + attributes + ">\n  " + kvtest::dataElement(gids, form) +
           "\n </layer>\n";
}

// Gives "<absent>" when either the object or the key is missing, so a missing object fails the
// string comparison with a readable value instead of dereferencing null.
std::string tmxMapInfoText(CCTMXObject* object, const char* key) {
    CCString* value = object ? object->objectForKey(key) : nullptr;
    return value ? value->text : "<absent>";
}

class TMXMapInfoTest : public ::testing::Test {
protected:
    // The content scale factor lives on the director singleton and ObjectYFollowsContentScale sets
    // it to 2; resetting it here keeps that change from shifting the object coordinates of later
    // tests.
    void TearDown() override { CCDirector::getInstance()->setContentScaleFactor(1.0f); }
    kvtest::PoolScope pool;
};

// The same eight GIDs go into four layers with different encodings. With a 256 x 64 tileset of 32
// pixel tiles (16 tiles), GIDs 9 and 10 are still in range.
TEST_F(TMXMapInfoTest, ReadsMapTilesetsLayersInEveryEncoding) {
    std::vector<std::uint32_t> gids = {1, 0, 2, 3, 0, 0, 9, 10};
    std::string doc = mapHeader("orthogonal", 4, 2) +
                      " <properties><property name=\"music\" value=\"a.ogg\"/></properties>\n" + kTileset +
                      tmxMapInfoLayer("plain", 4, 2, gids, TmxData::Base64) +
                      tmxMapInfoLayer("zlib", 4, 2, gids, TmxData::Zlib) +
                      tmxMapInfoLayer("gzip", 4, 2, gids, TmxData::Gzip) +
                      // Plain base64 again after a compressed layer: each data element has its own encoding.
                      tmxMapInfoLayer("plainAgain", 4, 2, gids, TmxData::Base64) + "</map>\n";
    CCTMXMapInfo* info = parse(doc);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->orientation, kCCTMXOrientationOrtho);
    EXPECT_EQ(info->mapSize.width, 4.0f);
    EXPECT_EQ(info->tileSize.height, 32.0f);
    ASSERT_NE(info->getProperties()->objectForKey("music"), nullptr);
    EXPECT_EQ(info->getProperties()->objectForKey("music")->text, "a.ogg");

    ASSERT_EQ(info->getTilesets()->count(), 1u);
    CCTMXTilesetInfo* tileset = info->getTilesets()->objectAtIndex(0);
    EXPECT_EQ(tileset->name, "ground");
    EXPECT_EQ(tileset->firstGID, 1u);
    EXPECT_EQ(tileset->imagePath, "/maps/ground.png");
    ASSERT_NE(info->getTileProperties()->objectForKey(4), nullptr); // id 3 + first GID 1
    EXPECT_EQ(info->getTileProperties()->objectForKey(4)->objectForKey("solid")->text, "yes");

    ASSERT_EQ(info->getLayers()->count(), 4u);
    // Every layer must decode to exactly the eight GIDs written. With no visible or opacity
    // attribute, a layer must come out visible at opacity 255.
    for (CCTMXLayerInfo* layerInfo : *info->getLayers()) {
        SCOPED_TRACE(layerInfo->name);
        ASSERT_NE(layerInfo->gids, nullptr);
        EXPECT_EQ(std::vector<std::uint32_t>(layerInfo->gids, layerInfo->gids + 8), gids);
        EXPECT_TRUE(layerInfo->visible);
        EXPECT_EQ(layerInfo->opacity, 255);
    }
}

// Only visible="0" hides a layer, and "false" leaves it visible. Opacity 0.5 gives 127 (0.5 x 255
// = 127.5, truncated), and an empty opacity falls back to 255. Every case must also keep the x and
// y attributes as the layer offset.
TEST_F(TMXMapInfoTest, LayerVisibilityOpacityAndOffset) {
    struct Case {
        const char* attributes;
        bool visible;
        int opacity;
    } cases[] = {
        {"", true, 255},
        {" visible=\"0\"", false, 255},
        {" visible=\"false\"", true, 255},
        {" visible=\"1\"", true, 255},
        {" opacity=\"0.5\"", true, 127},
        {" opacity=\"1\"", true, 255},
        {" opacity=\"\"", true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        CCTMXMapInfo* info =
            parse(mapHeader() + " <layer name=\"l\" width=\"1\" height=\"1\" x=\"2\" y=\"3\"" + c.attributes +
                  "/>\n</map>");
        ASSERT_NE(info, nullptr);
        CCTMXLayerInfo* layerInfo = info->getLayers()->objectAtIndex(0);
        EXPECT_EQ(layerInfo->visible, c.visible);
        EXPECT_EQ(layerInfo->opacity, c.opacity);
        EXPECT_EQ(layerInfo->offset.x, 2.0f);
        EXPECT_EQ(layerInfo->offset.y, 3.0f);
    }
}

// Object y is flipped to count from the bottom of the 256 pixel map, less the object's height: the
// chest at y 64 with height 32 gives 256 - 64 - 32 = 160, and the point at y 10 with no height
// gives 246. The chest's x of 12.7 is expected as "12". Its "type" property replaces its
// type="box" attribute. Width and height are empty strings when absent. In the second group, x="2"
// turns the object's x of 1 into 65, which matches 1 plus 2 x 32.
TEST_F(TMXMapInfoTest, ObjectsGetBottomUpCoordinatesAndProperties) {
    std::string doc =
        mapHeader() +
        " <objectgroup name=\"Objects\">\n"
        "  <properties><property name=\"kind\" value=\"spawn\"/></properties>\n"
        "  <object name=\"chest\" type=\"box\" x=\"12.7\" y=\"64\" width=\"20\" height=\"32\">\n"
        "   <properties><property name=\"type\" value=\"gold\"/><property name=\"hp\" "
        "value=\"5\"/></properties>\n"
        "  </object>\n"
        "  <object name=\"point\" x=\"5\" y=\"10\"/>\n"
        "  <property name=\"late\" value=\"group's\"/>\n"
        " </objectgroup>\n"
        " <objectgroup name=\"GPE\" x=\"2\">\n"
        "  <object name=\"a\" x=\"1\" y=\"0\" height=\"0\"/>\n"
        " </objectgroup>\n</map>";
    CCTMXMapInfo* info = parse(doc);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getObjectGroups()->count(), 2u);
    CCTMXObjectGroup* group = info->getObjectGroups()->objectAtIndex(0);
    EXPECT_EQ(group->getProperties()->objectForKey("kind")->text, "spawn");
    // A property stands for the element it is in, wherever it comes among the objects.
    ASSERT_NE(group->getProperties()->objectForKey("late"), nullptr);
    EXPECT_EQ(group->getProperties()->objectForKey("late")->text, "group's");

    CCTMXObject* chest = group->findObjectByName("chest");
    EXPECT_EQ(tmxMapInfoText(chest, "x"), "12");
    EXPECT_EQ(tmxMapInfoText(chest, "y"), "160"); // 8 x 32 - 64 - 32
    EXPECT_EQ(tmxMapInfoText(chest, "width"), "20");
    EXPECT_EQ(tmxMapInfoText(chest, "height"), "32");
    EXPECT_EQ(tmxMapInfoText(chest, "type"), "gold");
    EXPECT_EQ(tmxMapInfoText(chest, "hp"), "5");

    CCTMXObject* point = group->findObjectByName("point");
    EXPECT_EQ(tmxMapInfoText(point, "y"), "246");
    EXPECT_EQ(tmxMapInfoText(point, "width"), "");
    EXPECT_EQ(tmxMapInfoText(point, "height"), "");
    EXPECT_EQ(group->findObjectByName("nobody"), nullptr);
    EXPECT_EQ(group->findObjectByName(nullptr), nullptr);

    EXPECT_EQ(tmxMapInfoText(info->getObjectGroups()->objectAtIndex(1)->findObjectByName("a"), "x"), "65");
}

// Expected 32 matches 8 rows of 32 / 2 = 16 points, less the object's y of 64 and its height of
// 32, both left unscaled.
TEST_F(TMXMapInfoTest, ObjectYFollowsContentScale) {
    CCDirector::getInstance()->setContentScaleFactor(2.0f);
    CCTMXMapInfo* info =
        parse(mapHeader() + "<objectgroup><object name=\"o\" x=\"0\" y=\"64\" height=\"32\"/>"
                            "</objectgroup></map>");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tmxMapInfoText(info->getObjectGroups()->objectAtIndex(0)->findObjectByName("o"), "y"), "32");
}

// Tile id 3 of a tileset starting at GID 10 is stored under 13. A second <tile> with the same id
// replaces the first's properties whole, so "a" is gone and only "b" remains.
TEST_F(TMXMapInfoTest, TileIdsAreOffsetByFirstGidAndReplaced) {
    CCTMXMapInfo* info = parse(
        mapHeader() + "<tileset firstgid=\"10\"><tile id=\"3\"><property name=\"a\" value=\"1\"/></tile>"
                      "<tile id=\"3\"><property name=\"b\" value=\"2\"/></tile></tileset></map>");
    ASSERT_NE(info, nullptr);
    CCTMXProperties* properties = info->getTileProperties()->objectForKey(13);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->objectForKey("a"), nullptr);
    EXPECT_EQ(properties->objectForKey("b")->text, "2");
}

TEST_F(TMXMapInfoTest, ATileOfTheSameGidInsideAnOpenTileLeavesItsPropertiesUsable) {
    // A tileset nested in a tile gives a tile of the same GID while the outer one is still open;
    // the outer tile's later properties must land in the map's entry for that GID.
    CCTMXMapInfo* info =
        parse(mapHeader() + "<tileset firstgid=\"1\"><tile id=\"0\">"
                            "<tileset firstgid=\"1\"><tile id=\"0\"><property name=\"inner\" value=\"1\"/>"
                            "</tile></tileset>"
                            "<properties><property name=\"outer\" value=\"2\"/></properties>"
                            "</tile></tileset></map>");
    ASSERT_NE(info, nullptr);
    // Both the nested tile's property and the property the outer tile adds after it must end up in
    // the single entry for GID 1.
    CCTMXProperties* properties = info->getTileProperties()->objectForKey(1);
    ASSERT_NE(properties, nullptr);
    ASSERT_NE(properties->objectForKey("inner"), nullptr);
    EXPECT_EQ(properties->objectForKey("inner")->text, "1");
    ASSERT_NE(properties->objectForKey("outer"), nullptr);
    EXPECT_EQ(properties->objectForKey("outer")->text, "2");
}

// Rects are found by column count. With no margin or spacing, 256 / 32 = 8 columns, so GID 9
// (index 8) starts row 1 at (0, 32) and GID 10 sits at (32, 32). With margin 2 and spacing 2 there
// are 7 columns, so GID 8 (index 7) is at x = 2, y = 2 + 34 = 36, and GID 2 (index 1) is at x = 2
// + 34 = 36, y = 2.
TEST_F(TMXMapInfoTest, TextureRectForGid) {
    CCTMXTilesetInfo tileset;
    tileset.firstGID = 1;
    tileset.tileSize = CCSize(32, 32);
    tileset.imageSize = CCSize(256, 256);
    struct Case {
        std::uint32_t gid, margin, spacing;
        float x, y;
    } cases[] = {
        {1, 0, 0, 0, 0},
        {9, 0, 0, 0, 32},
        {10, 0, 0, 32, 32},
        // 256 - 4 + 2 over 34 gives 7 columns.
        {8, 2, 2, 2, 36},
        {2, 2, 2, 36, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gid);
        tileset.margin = c.margin;
        tileset.spacing = c.spacing;
        CCRect rect = tileset.textureRectForGID(c.gid);
        EXPECT_EQ(rect.origin.x, c.x);
        EXPECT_EQ(rect.origin.y, c.y);
        EXPECT_EQ(rect.size.width, 32.0f);
    }
}

// An image 16 pixels wide is narrower than a 32 pixel tile, so it is read as one column: GID 3 is
// index 2, at y 2 x 32 = 64. The reader must log this. With a zero tile size, a rect must still
// come back with origin x 0.
TEST_F(TMXMapInfoTest, NarrowTilesetPictureIsOneColumn) {
    kvtest::LogCapture log;
    CCTMXTilesetInfo tileset;
    tileset.firstGID = 1;
    tileset.tileSize = CCSize(32, 32);
    tileset.imageSize = CCSize(16, 128);
    CCRect rect = tileset.textureRectForGID(3);
    EXPECT_EQ(rect.origin.x, 0.0f);
    EXPECT_EQ(rect.origin.y, 64.0f);
    EXPECT_TRUE(log.contains("narrower than one tile"));
    tileset.tileSize = CCSize(0, 0);
    EXPECT_EQ(tileset.textureRectForGID(5).origin.x, 0.0f);
}

// The high bits of a TMX GID are the flip and rotation flags: 0x80000005 and 0x60000002 must come
// back as 5 and 2. One line reports the count of affected tiles, here 2.
TEST_F(TMXMapInfoTest, FlipBitsAreClearedAndSaidSo) {
    kvtest::LogCapture log;
    CCTMXMapInfo* info =
        parse(mapHeader("orthogonal", 3, 1) +
              tmxMapInfoLayer("l", 3, 1, {0x80000005u, 0x60000002u, 3u}, TmxData::Zlib) + "</map>");
    ASSERT_NE(info, nullptr);
    CCTMXLayerInfo* layerInfo = info->getLayers()->objectAtIndex(0);
    ASSERT_NE(layerInfo->gids, nullptr);
    EXPECT_EQ(layerInfo->gids[0], 5u);
    EXPECT_EQ(layerInfo->gids[1], 2u);
    EXPECT_EQ(layerInfo->gids[2], 3u);
    EXPECT_TRUE(log.contains("has 2 flipped or rotated tiles"));
}

// Maps the editor writes that this reader would draw wrong: refused with a log line naming why,
// instead of loading with a layer missing or every tile misplaced.
TEST_F(TMXMapInfoTest, MapsThatCannotBeDrawnRightAreRefused) {
    // Opening tag shared by the data cases; each case supplies its own data element and closing
    // tags.
    const std::string cells = "<layer name=\"l\" width=\"2\" height=\"1\">";
    struct Case {
        const char* what;
        std::string document;
        const char* logged;
    } cases[] = {
        {"staggered", mapHeader("staggered") + "</map>", "orientation 'staggered'"},
        {"unknown orientation", mapHeader("octagonal") + "</map>", "orientation 'octagonal'"},
        {"hexagonal rows", "<map orientation=\"hexagonal\" staggeraxis=\"y\" staggerindex=\"odd\"/>",
         "staggered along 'y'"},
        {"hexagonal even columns", "<map orientation=\"hexagonal\" staggeraxis=\"x\" staggerindex=\"even\"/>",
         "index 'even'"},
        {"hexagonal side", "<map orientation=\"hexagonal\" tilewidth=\"32\" hexsidelength=\"10\"/>",
         "side length 10"},
        {"csv, the editor's default", mapHeader() + cells + "<data encoding=\"csv\">1,2</data></layer></map>",
         "encoding 'csv'"},
        {"one element per tile",
         mapHeader() + cells + "<data><tile gid=\"1\"/><tile gid=\"2\"/></data></layer></map>",
         "one XML element per tile"},
        {"zstd",
         mapHeader() + cells + "<data encoding=\"base64\" compression=\"zstd\">AAAA</data></layer></map>",
         "compression 'zstd'"},
        {"infinite",
         mapHeader() + cells +
             "<data encoding=\"base64\"><chunk x=\"0\" y=\"0\" width=\"2\" height=\"1\">"
             "AQAAAAIAAAA=</chunk></data></layer></map>",
         "chunks"},
        {"infinite map attribute", "<map orientation=\"orthogonal\" infinite=\"1\"/>", "infinite maps"},
    };
    // Each document must fail to parse and log a line containing both "refused" and its particular
    // reason. The last log line is printed on failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::LogCapture log;
        EXPECT_EQ(parse(c.document), nullptr);
        EXPECT_TRUE(log.contains("refused")) << (log.lines.empty() ? "" : log.lines.back());
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "" : log.lines.back());
    }
    // What the editor writes for the orientations drawn here still loads.
    for (const char* header :
         {"<map orientation=\"hexagonal\" tilewidth=\"32\" hexsidelength=\"16\" staggeraxis=\"x\" "
          "staggerindex=\"odd\"/>",
          "<map orientation=\"isometric\" infinite=\"0\"/>", "<map/>"}) {
        // These must still load: hexagonal with side length 16 (half the 32 pixel tile) staggered
        // along x at odd indices, isometric with infinite="0", and a bare <map/>.
        SCOPED_TRACE(header);
        EXPECT_NE(parse(header), nullptr);
    }
}

// Properties stay on the element that holds them. Tileset-level, terrain and class-type properties
// are dropped with a log line each, and never leak into the map, layer or tile entries.
TEST_F(TMXMapInfoTest, PropertiesStayOnTheirOwnElement) {
    kvtest::LogCapture log;
    std::string doc =
        mapHeader() +
        " <properties><property name=\"music\" value=\"a.ogg\"/>\n"
        "  <property name=\"story\">first line\nsecond &amp; last</property>\n"
        "  <property name=\"blank\" value=\"\"/></properties>\n"
        " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\">\n"
        "  <properties><property name=\"tilesetOnly\" value=\"1\"/></properties>\n"
        "  <image source=\"ground.png\" width=\"64\" height=\"32\"/>\n"
        "  <terraintypes><terrain name=\"grass\" tile=\"0\"><properties>"
        "<property name=\"terrainOnly\" value=\"1\"/></properties></terrain></terraintypes>\n"
        "  <tile id=\"1\"><properties><property name=\"solid\" value=\"yes\"/></properties></tile>\n"
        " </tileset>\n"
        " <layer name=\"l\" width=\"1\" height=\"1\"><properties>\n"
        "  <property name=\"spawn\" type=\"class\" propertytype=\"Spawn\"><properties>"
        "<property name=\"memberOnly\" value=\"1\"/></properties></property>\n"
        "  <property name=\"note\">two\nlines</property></properties></layer>\n"
        "</map>";
    CCTMXMapInfo* info = parse(doc);
    ASSERT_NE(info, nullptr);
    CCTMXProperties* map = info->getProperties();
    // allKeys comes back in sorted order, not in the document's order of music, story, blank. A
    // property without a value attribute takes its element text, with entities decoded and line
    // breaks kept. An empty value stays an empty string.
    EXPECT_EQ(map->allKeys(), (std::vector<std::string>{"blank", "music", "story"}));
    EXPECT_EQ(map->objectForKey("story")->text, "first line\nsecond & last");
    EXPECT_EQ(map->objectForKey("blank")->text, "");
    CCTMXProperties* layerProperties = info->getLayers()->objectAtIndex(0)->getProperties();
    EXPECT_EQ(layerProperties->allKeys(), (std::vector<std::string>{"note"}));
    EXPECT_EQ(layerProperties->objectForKey("note")->text, "two\nlines");
    // Tile id 1 of the tileset at GID 1 is stored under GID 2. The class property's nested member
    // must not appear on the layer.
    ASSERT_NE(info->getTileProperties()->objectForKey(2), nullptr);
    EXPECT_EQ(info->getTileProperties()->objectForKey(2)->objectForKey("solid")->text, "yes");
    EXPECT_TRUE(log.contains("properties of <tileset>"));
    EXPECT_TRUE(log.contains("properties of <terrain>"));
    EXPECT_TRUE(log.contains("class-type properties"));
}

// Collision shapes and image-collection tiles each appear twice here, yet each unsupported feature
// must be logged exactly once. The image collection's tileset keeps an empty imagePath rather than
// taking one tile's image.
TEST_F(TMXMapInfoTest, WhatTheReaderDoesNotUseIsPassedOverOnce) {
    kvtest::LogCapture log;
    std::string doc =
        mapHeader() +
        " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\">\n"
        "  <image source=\"ground.png\"/>\n"
        "  <tile id=\"0\"><objectgroup draworder=\"index\"><object id=\"1\" x=\"0\" y=\"0\" width=\"32\" "
        "height=\"8\"/></objectgroup></tile>\n"
        "  <tile id=\"1\"><objectgroup><object id=\"2\" x=\"4\" y=\"4\"/></objectgroup></tile>\n"
        " </tileset>\n"
        " <tileset firstgid=\"10\" name=\"props\" tilewidth=\"32\" tileheight=\"32\">\n"
        "  <tile id=\"0\"><image source=\"crate.png\"/></tile><tile id=\"1\"><image "
        "source=\"barrel.png\"/></tile>\n"
        " </tileset>\n"
        " <imagelayer name=\"sky\"><image source=\"sky.png\"/></imagelayer>\n"
        " <objectgroup name=\"Objects\"><object name=\"a\" x=\"1\" y=\"2\"/></objectgroup>\n"
        "</map>";
    CCTMXMapInfo* info = parse(doc);
    ASSERT_NE(info, nullptr);
    // Collision shapes do not become object groups of the map.
    ASSERT_EQ(info->getObjectGroups()->count(), 1u);
    EXPECT_EQ(info->getObjectGroups()->objectAtIndex(0)->name, "Objects");
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    EXPECT_EQ(info->getTilesets()->objectAtIndex(0)->imagePath, "/maps/ground.png");
    // No tile's picture is taken for the picture of an image collection.
    EXPECT_EQ(info->getTilesets()->objectAtIndex(1)->imagePath, "");
    for (const char* what : {"collision shapes", "image collections", "image layers"}) {
        SCOPED_TRACE(what);
        int lines = 0;
        for (const std::string& line : log.lines)
            lines += line.find(what) != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1);
    }
}

// The map is refused for per-tile data elements, but the tileset's tile properties, read before
// the layer, stay in the info. The <tile> elements inside <data> must add no entry, so GID 1 has
// none.
TEST_F(TMXMapInfoTest, TileElementsOfLayerDataLeaveTileProperties) {
    auto* info = new CCTMXMapInfo();
    info->autorelease();
    kvtest::LogCapture log;
    std::string doc =
        mapHeader() + kTileset +
        "<layer name=\"l\" width=\"2\" height=\"1\"><data><tile gid=\"4\"/><tile/></data></layer>"
        "</map>";
    EXPECT_FALSE(info->initWithData(doc.data(), static_cast<unsigned>(doc.size()), "/maps/level.tmx"));
    ASSERT_NE(info->getTileProperties()->objectForKey(4), nullptr); // id 3 + first GID 1
    EXPECT_EQ(info->getTileProperties()->objectForKey(4)->objectForKey("solid")->text, "yes");
    EXPECT_EQ(info->getTileProperties()->objectForKey(1), nullptr);
}

// The tile object's y of 96 is its lower edge, so 256 - 96 = 160. The box's y of 64 is its upper
// edge, so 256 - 64 - 32 = 160.
TEST_F(TMXMapInfoTest, TileObjectsAreStoredByTheirLowerEdge) {
    // 8 x 32 pixels high: a tile object's y is its lower edge, a plain object's y its upper edge.
    CCTMXMapInfo* info =
        parse(mapHeader() + "<objectgroup><object name=\"tile\" gid=\"3\" x=\"0\" y=\"96\" width=\"32\" "
                            "height=\"32\"/><object name=\"box\" x=\"0\" y=\"64\" width=\"32\" "
                            "height=\"32\"/></objectgroup></map>");
    ASSERT_NE(info, nullptr);
    CCTMXObjectGroup* group = info->getObjectGroups()->objectAtIndex(0);
    EXPECT_EQ(tmxMapInfoText(group->findObjectByName("tile"), "y"), "160");
    EXPECT_EQ(tmxMapInfoText(group->findObjectByName("box"), "y"), "160");
}

// A 2 x 2 layer needs four GIDs. Three or five GIDs, zlib claimed over uncompressed bytes, or text
// that is not base64 each leave the layer's gids null with a matching log line, while the map
// itself still loads. A fractional width is rejected the same way as an unusable size.
TEST_F(TMXMapInfoTest, BadLayerDataLeavesLayerEmptyWithLogLine) {
    struct Case {
        const char* what;
        std::string data;
        const char* logged;
    } cases[] = {
        {"short", kvtest::dataElement({1, 2, 3}, TmxData::Base64), "expected"},
        {"long", kvtest::dataElement({1, 2, 3, 4, 5}, TmxData::Gzip), "expected"},
        {"not compressed", "<data encoding=\"base64\" compression=\"zlib\">AQAAAAIAAAADAAAABAAAAA==</data>",
         "inflated"},
        {"not base64", "<data encoding=\"base64\">!!</data>", "base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::LogCapture log;
        CCTMXMapInfo* info = parse(mapHeader("orthogonal", 2, 2) +
                                   "<layer name=\"l\" width=\"2\" height=\"2\">" + c.data + "</layer></map>");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getLayers()->objectAtIndex(0)->gids, nullptr);
        EXPECT_TRUE(log.contains(c.logged));
    }
    kvtest::LogCapture log;
    CCTMXMapInfo* info = parse(mapHeader() + "<layer name=\"l\" width=\"1.5\" height=\"2\">" +
                               kvtest::dataElement({1, 2, 3}, TmxData::Base64) + "</layer></map>");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getLayers()->objectAtIndex(0)->gids, nullptr);
    EXPECT_TRUE(log.contains("unusable size"));
}

// Elements outside their proper parent are ignored, each with a log line naming the element. A
// <property> placed directly under <map> counts as the map's own.
TEST_F(TMXMapInfoTest, ElementsOutsideTheirParentAreIgnored) {
    kvtest::LogCapture log;
    CCTMXMapInfo* info = parse(mapHeader() + "<tile id=\"1\"/><image source=\"x.png\"/>" +
                               kvtest::dataElement({1}, TmxData::Base64) +
                               "<property name=\"p\" value=\"v\"/><object name=\"o\"/></map>");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getTileProperties()->count(), 0u);
    EXPECT_EQ(info->getTilesets()->count(), 0u);
    EXPECT_EQ(info->getLayers()->count(), 0u);
    ASSERT_NE(info->getProperties()->objectForKey("p"), nullptr); // the map is the parent here
    for (const char* element : {"tile element", "image element", "data element", "object element"})
        EXPECT_TRUE(log.contains(element)) << element;
}

// An unclosed layer, non-XML text, a missing file and a null path must each return nullptr and log
// at least one line.
TEST_F(TMXMapInfoTest, MalformedOrMissingFilesFail) {
    kvtest::LogCapture log;
    EXPECT_EQ(parse(mapHeader() + "<layer name=\"l\">"), nullptr);
    EXPECT_EQ(parse("not xml at all"), nullptr);
    EXPECT_EQ(CCTMXMapInfo::createWithFile("/nonexistent/folder/map.tmx"), nullptr);
    EXPECT_EQ(CCTMXMapInfo::createWithFile(nullptr), nullptr);
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(TMXMapInfoTest, ExternalTilesetsAndSelfInclusion) {
    kvtest::TempDir dir;
    // As the editor writes a tileset file: no first GID of its own (or a stale one), the picture
    // relative to the tileset file.
    kvtest::writeBytes(dir.file("maps/sets/outer.tsx"),
                       "<tileset name=\"outer\" firstgid=\"7\" tilewidth=\"16\" tileheight=\"16\">"
                       "<image source=\"../../art/tiles.png\"/><tile id=\"2\"><properties>"
                       "<property name=\"solid\" value=\"1\"/></properties></tile></tileset>");
    kvtest::writeBytes(
        dir.file("maps/sets/second.tsx"),
        "<tileset name=\"second\" tilewidth=\"16\" tileheight=\"16\"><image source=\"more.png\"/>"
        "<tile id=\"0\"><properties><property name=\"kind\" "
        "value=\"rock\"/></properties></tile>"
        "</tileset>");
    // A tileset file that points to itself, together with a missing file, must both be dropped,
    // leaving two tilesets. The self-reference logs "nested deeper".
    kvtest::writeBytes(dir.file("maps/loop.tsx"), "<tileset source=\"loop.tsx\"/>");
    kvtest::writeBytes(dir.file("maps/level.tmx"),
                       mapHeader() + "<tileset firstgid=\"1\" source=\"sets/outer.tsx\"/>"
                                     "<tileset firstgid=\"30\" source=\"sets/second.tsx\"/>"
                                     "<tileset firstgid=\"50\" source=\"loop.tsx\"/>"
                                     "<tileset firstgid=\"60\" source=\"missing.tsx\"/></map>");
    kvtest::LogCapture log;
    CCTMXMapInfo* info = CCTMXMapInfo::createWithFile(dir.file("maps/level.tmx").c_str());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getTilesets()->count(), 2u);
    CCTMXTilesetInfo* outer = info->getTilesets()->objectAtIndex(0);
    EXPECT_EQ(outer->name, "outer");
    // The image path is joined to the .tsx file's folder without normalising the "..". Properties
    // are keyed by the map's GIDs: outer's tile 2 becomes 3, and second's tile 0 becomes 30.
    EXPECT_EQ(outer->firstGID, 1u); // the map's, so that no tile is cut one tile off
    EXPECT_EQ(outer->tileSize.width, 16.0f);
    EXPECT_EQ(outer->imagePath, dir.file("maps/sets/../../art/tiles.png"));
    CCTMXTilesetInfo* second = info->getTilesets()->objectAtIndex(1);
    EXPECT_EQ(second->firstGID, 30u);
    EXPECT_EQ(second->imagePath, dir.file("maps/sets/more.png"));
    // Tile properties are keyed by the map's GIDs.
    ASSERT_NE(info->getTileProperties()->objectForKey(3), nullptr);
    EXPECT_EQ(info->getTileProperties()->objectForKey(3)->objectForKey("solid")->text, "1");
    ASSERT_NE(info->getTileProperties()->objectForKey(30), nullptr);
    EXPECT_EQ(info->getTileProperties()->objectForKey(30)->objectForKey("kind")->text, "rock");
    EXPECT_TRUE(log.contains("nested deeper"));
}

} // namespace

// --- what a map may cost ------------------------------------------------------------------------

namespace {

// A map of `wide` x `high` cells of `tile` pixels, with the given layers, as a document.
std::string costedMap(const std::string& wide, const std::string& high, const std::string& tile,
                      const std::string& layers) {
    // Sizes are taken as strings so that cases can pass "nan", "-19" or "inf". kTileset is always
    // included.
    return "<map orientation=\"orthogonal\" width=\"" + wide + "\" height=\"" + high + "\" tilewidth=\"" +
           tile + "\" tileheight=\"" + tile + "\">" + kTileset + layers + "</map>";
}

// A layer of `wide` x `high` cells, every one of GID 1, compressed as the content tool writes it.
std::string rockLayer(const char* name, int wide, int high) {
    // Every cell is GID 1 and zlib-compressed, so the document stays small even when its decoded
    // GIDs would not: 2048 x 2048 cells at 4 bytes each unpack to 16 MB.
    return tmxMapInfoLayer(name, wide, high,
                           std::vector<std::uint32_t>(std::size_t(wide) * std::size_t(high), 1),
                           TmxData::Zlib);
}

// Layers are named l0, l1, ..., so each has its own name.
std::string rockLayers(int count, int wide, int high) {
    std::string layers;
    for (int i = 0; i < count; ++i)
        layers += rockLayer(("l" + std::to_string(i)).c_str(), wide, high);
    return layers;
}

// Parses `document`: "refused" or "read" with its layers' cells held, then the log lines.
std::string parseAndSay(const std::string& document) {
    // Counts cells only for layers whose gids were decoded, then appends the captured log lines to
    // "read, N cells" or "refused" for comparison as one string.
    kvtest::LogCapture log;
    CCTMXMapInfo* info = parse(document);
    std::string answer = "refused";
    if (info != nullptr) {
        std::size_t cells = 0;
        for (CCTMXLayerInfo* layer : *info->getLayers())
            if (layer->gids != nullptr)
                cells += std::size_t(layer->layerSize.width) * std::size_t(layer->layerSize.height);
        answer = "read, " + std::to_string(cells) + " cells";
    }
    return fixtures::withLogLines(answer, log.lines);
}

} // namespace

// A map that costs more than a map may (more cells, more pixels across, more layers, more layer
// text than any map within the limits needs, or a size that is no number) is refused whole with a
// line naming the limit, before its layers' data takes memory, and read no further: each is read
// in a child where an allocation of more than 4 MB ends the test. A level of 300 x 190 or 2048 x 2048 cells
// was read and built (the latter's GIDs alone took 16 MB, unpacked from 25 kB), and its scenery ended the
// game under a gigabyte of address space. A map at every limit is read.
TEST_F(TMXMapInfoTest, AMapThatCostsMoreThanAMapMayIsRefusedBeforeItsDataIsRead) {
    // 300 x 190 = 57000 and 200 x 100 = 20000 cells exceed 16384. 30 tiles of 4096 pixels reach
    // 122880, and 2 tiles of 8192 reach 16384, both past 8192. 100 layers exceed 8. One 'A' past
    // kMaxLayerText makes a layer's text too long. NaN, negative or infinite sizes are no usable
    // size.
    const struct {
        const char* what;
        std::string document;
        const char* logged;
    } cases[] = {
        {"300 x 190 cells", costedMap("300", "190", "64", rockLayer("reef", 300, 190)),
         "the map of 300 x 190 cells of 64 x 64 pixels has more than the 16384 cells a map may have"},
        {"2048 x 2048 cells", costedMap("2048", "2048", "64", rockLayer("reef", 2048, 2048)),
         "the map of 2048 x 2048 cells of 64 x 64 pixels has more than"},
        {"a layer of more cells than a map may have", costedMap("10", "8", "32", rockLayer("big", 200, 100)),
         "layer 'big' of 200 x 100 cells of 32 x 32 pixels has more than the 16384 cells"},
        {"tiles too large for the map's size", costedMap("30", "19", "4096", rockLayer("reef", 30, 19)),
         "reaches past the 8192 pixels a map may reach"},
        {"a layer reaching past the map's pixels", costedMap("1", "1", "8192", rockLayer("wide", 2, 1)),
         "layer 'wide' of 2 x 1 cells of 8192 x 8192 pixels reaches past"},
        {"more layers than a map may have", costedMap("4", "4", "32", rockLayers(100, 2, 2)),
         "more than the 8 tile layers a map may have"},
        {"a layer's text longer than any layer's",
         costedMap("2", "2", "32",
                   "<layer name=\"long\" width=\"2\" height=\"2\"><data encoding=\"base64\">" +
                       std::string(CCTMXMapInfo::kMaxLayerText + 1, 'A') + "</data></layer>"),
         "the data of layer 'long' is longer than"},
        {"a width that is no number", costedMap("nan", "19", "64", ""), "has no usable size"},
        {"a negative height", costedMap("30", "-19", "64", ""), "has no usable size"},
        {"a tile of infinite width", costedMap("30", "19", "inf", ""), "has no usable size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fixtures::CeilingRun run =
            fixtures::runUnderMemoryCeiling(std::size_t(4) << 20, [&c] { return parseAndSay(c.document); });
        ASSERT_TRUE(run.finished) << run.failure;
        // rfind at position 0 is a prefix test: the answer must start with "refused" followed by
        // the refusal line for the parsed path. Exactly one newline must follow, so that refusal
        // is the only line logged.
        EXPECT_EQ(run.answer.rfind("refused\nCCTMXMapInfo: map '/maps/level.tmx' refused: ", 0), 0u)
            << run.answer;
        EXPECT_NE(run.answer.find(c.logged), std::string::npos) << run.answer;
        // Read no further: nothing more made, nor said.
        EXPECT_EQ(std::count(run.answer.begin(), run.answer.end(), '\n'), 1) << run.answer;
    }
    // At every limit at once: the most cells in one layer, the most pixels across and down, the
    // most layers.
    const int side = 128;
    // 128 x 128 = 16384 is the cell limit, and 128 cells of 64 pixels make 8192, the pixel limit.
    // The other kMaxMapLayers - 1 layers of 2 x 2 cells bring the map to the layer limit.
    ASSERT_EQ(std::uint32_t(side * side), CCTMXMapInfo::kMaxMapCells);
    const std::string atTheLimits =
        costedMap(std::to_string(side), std::to_string(side), "64",
                  rockLayer("reef", side, side) + rockLayers(int(CCTMXMapInfo::kMaxMapLayers) - 1, 2, 2));
    const fixtures::CeilingRun run = fixtures::runUnderMemoryCeiling(
        std::size_t(4) << 20, [&atTheLimits] { return parseAndSay(atTheLimits); });
    ASSERT_TRUE(run.finished) << run.failure;
    // The answer must match exactly, so no log line at all may be written. The cells are the 128 x
    // 128 layer plus 4 for each small layer.
    EXPECT_EQ(run.answer,
              "read, " + std::to_string(side * side + 4 * (CCTMXMapInfo::kMaxMapLayers - 1)) + " cells");
}
