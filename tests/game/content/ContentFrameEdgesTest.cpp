// The frames of every sprite sheet stand whole on their canvases: a picture drawn past its canvas
// shows, wherever the game puts it, a straight cut through what it draws (a kelp blade ending in a
// vertical line). Opaque texels may meet a side of the canvas only where the frame is made to go
// on across it: a backdrop that fills the window, a corner piece, a plant whose foot another frame
// continues, a frame laid side by side with itself. Those frames are declared below, with what
// they must meet across that side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/director/CCConfiguration.h"
#include "engine/textures/CCTexturePVR.h"
#include "engine/textures/CCTexturePixels.h"

using namespace kvcontenttest;

namespace {

enum FrameSide : unsigned { kLeftSide = 1, kRightSide = 2, kTopSide = 4, kBottomSide = 8 };
const char* const kFrameSideNames[] = {"left", "right", "top", "bottom"};

// A texel at least this opaque (0..255) is part of the picture.
constexpr int kEdgeOpaque = 128;
// A round outline that touches its canvas covers a few texels of the edge; a shape the edge cuts,
// more.
constexpr int kEdgeKissTexels = 8;
// Texels of a side this near a corner it shares with a side the picture goes on across belong to
// that side's picture (a corner piece's rim runs into the corner).
constexpr int kEdgeCornerTexels = 12;
// Across a seam, a shape may be this many texels off along the edge (it crosses at a slant), and
// this many texels of the seam may miss their other half (antialiasing at the shapes' sides).
constexpr int kSeamSlackTexels = 2;
constexpr int kSeamStrayTexels = 6;

// The alpha along the four sides of a frame's untrimmed canvas: left and right from the top down,
// top and bottom from the left; clear where the sheet trimmed the picture away.
struct FrameEdges {
    int width = 0, height = 0;
    std::vector<std::uint8_t> side[4];
};

// The edges of a canvas given texel by texel (row 0 at the top).
FrameEdges edgesOfCanvas(int width, int height, const std::vector<std::uint8_t>& alpha) {
    FrameEdges edges;
    edges.width = width;
    edges.height = height;
    for (int y = 0; y < height; ++y) {
        edges.side[0].push_back(alpha[static_cast<size_t>(y) * width]);
        edges.side[1].push_back(alpha[static_cast<size_t>(y) * width + width - 1]);
    }
    for (int x = 0; x < width; ++x) {
        edges.side[2].push_back(alpha[static_cast<size_t>(x)]);
        edges.side[3].push_back(alpha[static_cast<size_t>(height - 1) * width + x]);
    }
    return edges;
}

// How a frame is made to meet the sides of its canvas.
struct EdgeDeclaration {
    const char* sheet;
    const char* frames; // one name, or a prefix ending in '*'
    unsigned continues; // sides across which the picture goes on beyond the frame
    unsigned tiles;     // sides across which it is laid beside itself: opposite sides meet
    const char* foot;   // a frame laid under it, whose top meets its bottom; null for none
    const char* why;
};

// Whether a name is the pattern's: the name itself, or a prefix ending in '*'.
bool edgePatternNames(const std::string& pattern, const std::string& name) {
    if (!pattern.empty() && pattern.back() == '*')
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return name == pattern;
}

bool declarationNames(const EdgeDeclaration& declaration, const std::string& sheet,
                      const std::string& frame) {
    return edgePatternNames(declaration.sheet, sheet) && edgePatternNames(declaration.frames, frame);
}

// Texels of `from` opaque where `to` has nothing opaque within the slack along the edge.
int seamMisses(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to) {
    int misses = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        if (from[i] < kEdgeOpaque) continue;
        bool met = false;
        for (int d = -kSeamSlackTexels; d <= kSeamSlackTexels && !met; ++d) {
            const long j = static_cast<long>(i) + d;
            met = j >= 0 && j < static_cast<long>(to.size()) && to[static_cast<size_t>(j)] >= kEdgeOpaque;
        }
        misses += met ? 0 : 1;
    }
    return misses;
}

// Whether two sides meet across a seam: each side's shapes find theirs on the other.
bool sidesMeet(const std::vector<std::uint8_t>& one, const std::vector<std::uint8_t>& other) {
    return one.size() == other.size() && seamMisses(one, other) + seamMisses(other, one) <= kSeamStrayTexels;
}

// The opaque texels of a side, leaving out those by a corner it shares with a side in `open`.
int frameEdgesOpaqueTexels(const FrameEdges& edges, int side, unsigned open) {
    const std::vector<std::uint8_t>& texels = edges.side[side];
    // Along a left or right side, the corners' neighbours are the top and the bottom; along a
    // top or bottom side, the left and the right.
    const unsigned atStart = side < 2 ? kTopSide : kLeftSide;
    const unsigned atEnd = side < 2 ? kBottomSide : kRightSide;
    int count = 0;
    for (size_t i = 0; i < texels.size(); ++i) {
        const bool byStart = (open & atStart) != 0 && i < static_cast<size_t>(kEdgeCornerTexels);
        const bool byEnd = (open & atEnd) != 0 && i + kEdgeCornerTexels >= texels.size();
        if (!byStart && !byEnd && texels[i] >= kEdgeOpaque) ++count;
    }
    return count;
}

// What is wrong with the frame's edges under its declaration (null: none); `foot` is the frame
// the declaration lays under it, null when it names none or the sheet lacks it.
std::vector<std::string> edgeFaults(const FrameEdges& edges, const EdgeDeclaration* declaration,
                                    const FrameEdges* foot) {
    std::vector<std::string> faults;
    const unsigned continues = declaration != nullptr ? declaration->continues : 0;
    const unsigned tiles = declaration != nullptr ? declaration->tiles : 0;
    const bool hasFoot = declaration != nullptr && declaration->foot != nullptr;
    const unsigned open = continues | tiles | (hasFoot ? kBottomSide : 0u);
    for (int side = 0; side < 4; ++side) {
        if ((open & (1u << side)) != 0) continue;
        const int cut = frameEdgesOpaqueTexels(edges, side, open);
        if (cut > kEdgeKissTexels)
            faults.push_back(std::string("cut by its ") + kFrameSideNames[side] + " edge (" +
                             std::to_string(cut) + " texels)");
    }
    if ((tiles & (kLeftSide | kRightSide)) != 0 && !sidesMeet(edges.side[0], edges.side[1]))
        faults.push_back("does not meet itself across its left and right edges");
    if ((tiles & (kTopSide | kBottomSide)) != 0 && !sidesMeet(edges.side[2], edges.side[3]))
        faults.push_back("does not meet itself across its top and bottom edges");
    if (hasFoot) {
        if (foot == nullptr)
            faults.push_back(std::string("has no foot ") + declaration->foot + " in its sheet");
        else if (foot->width != edges.width)
            faults.push_back(std::string("is not as wide as its foot ") + declaration->foot);
        else if (!sidesMeet(edges.side[3], foot->side[2]))
            faults.push_back(std::string("does not meet its foot ") + declaration->foot);
    }
    return faults;
}

// --- the declarations ---------------------------------------------------------------------------

const unsigned kEverySide = kLeftSide | kRightSide | kTopSide | kBottomSide;

const EdgeDeclaration kEdgeDeclarations[] = {
    // The scenery of the missions (tools/content/EnvironmentArt.cpp): the frame animations are laid
    // side by side over the window, their plants' feet continued below them.
    {"env_kelp_ss", "env_kelp_0*", 0, kLeftSide | kRightSide, "env_kelp_foot.png",
     "trench kelp, laid side by side, its stalks going on below"},
    {"env_kelp_ss", "env_kelp_foot.png", 0, kLeftSide | kRightSide | kTopSide | kBottomSide, nullptr,
     "the kelp's stalks, laid under the kelp and under itself"},
    {"env_weed_ss", "env_weed_0*", 0, kLeftSide | kRightSide, "env_weed_foot.png",
     "weed, laid side by side, its blades going on below"},
    {"env_weed_ss", "env_weed_foot.png", 0, kLeftSide | kRightSide | kTopSide | kBottomSide, nullptr,
     "the weed's blades, laid under the weed and under itself"},
    // Backdrops and dimmers that fill what they are stretched over.
    {"background_ss", "KV_Fond.png", kEverySide, 0, nullptr, "the menus' backdrop"},
    {"ipad_menu_88_ss", "KV_Fond.png", kEverySide, 0, nullptr, "the menus' backdrop"},
    {"background_ss", "KV_FondBasZoneShop.png", kEverySide, 0, nullptr, "the shop's lower band"},
    {"background_ss", "KV_FondhautZoneShop.png", kLeftSide | kRightSide | kTopSide, 0, nullptr,
     "the shop's upper band"},
    {"background_HD_ss", "Bg_Tiki.png", kEverySide, 0, nullptr, "the play-mode backdrop"},
    {"worldmap_65_ss", "KV_Fond_Prologue.png", kEverySide, 0, nullptr, "the world map"},
    {"bgr_main_anim_*", "bgr_main_anim_*", kEverySide, 0, nullptr, "the main menu's animated backdrop"},
    {"loading_screen_pvrtc2_ss", "Loading_layer_background.png", kEverySide, 0, nullptr,
     "the loading screen's backdrop"},
    {"loading_screen_pvrtc4_ss", "Loading_layer_middle.png", kLeftSide | kRightSide | kBottomSide, 0, nullptr,
     "the loading screen's sea bed, across the window"},
    {"loading_screen_pvrtc4_ss", "KV_Loading_Banner.png", kLeftSide | kRightSide | kBottomSide, 0, nullptr,
     "the loading screen's banner, across the window"},
    {"menu_TC2_ss", "Bg_GreyLayer.png", kEverySide, 0, nullptr, "a dimmer, stretched over the window"},
    {"characterchatter_88_ss", "Bg_GreyLayer.png", kEverySide, 0, nullptr,
     "a dimmer, stretched over the window"},
    {"fail_screen_8888_ss", "vignette_fx.png", kEverySide, 0, nullptr,
     "a vignette, stretched over the window"},
    {"fail_screen_5551_ss", "ooze_corner.png", kRightSide | kTopSide, 0, nullptr,
     "ooze in the window's corner, going on past it"},
    // Cards, frames and gauges whose outline is their canvas's.
    {"frontEnd_51_ss", "KV_ImagePrologue_CommingSoon.png", kEverySide, 0, nullptr, "a chapter card"},
    {"frontEnd_51_ss", "KV_ImageChapitre1.png", kEverySide, 0, nullptr, "a chapter card"},
    {"frontEnd_51_ss", "KV_CadreImageChapitre.png", kEverySide, 0, nullptr, "a chapter card's frame"},
    {"frontEnd_51_ss", "Bt_HuddleGrey.png", kEverySide, 0, nullptr, "a chapter card"},
    {"frontEnd_88_ss", "KV_CadreLargeSelect.png", kEverySide, 0, nullptr, "a card's selection frame"},
    {"frontEnd_88_ss", "KV_CadreStuffSelect.png", kEverySide, 0, nullptr, "a card's selection frame"},
    {"top_sfx_51_ss", "HP_GaugeSmall_Stroke.png", kEverySide, 0, nullptr, "a gauge's outline"},
    {"low_sfx_88_ss", "Kv_EncartHP_*", kEverySide, 0, nullptr, "a hit-point label's plate"},
};

// --- reading the built sheets -------------------------------------------------------------------

// The edges of every frame of a built sheet, by frame name; false when the sheet's texture
// cannot be read.
bool sheetFrameEdges(const std::string& sheet, std::map<std::string, FrameEdges>& out) {
    Dict* plist = loadPlist(sheet + ".plist");
    const std::string path = resourcePath(textAt(dictAt(plist, "metadata"), "textureFileName"));
    kvengine::CCTexturePVR::FileBytes bytes;
    kvengine::CCTexturePVR pvr;
    if (path.empty() || !kvengine::CCTexturePVR::readPVRFile(path.c_str(), &bytes) ||
        !pvr.unpackPVRData(bytes.data.get(), bytes.size) || pvr.getLevelCount() < 1)
        return false;
    const size_t wide = pvr.getWidth(), high = pvr.getHeight();
    const unsigned char* texels = pvr.getLevel(0).data;
    const size_t length = pvr.getLevel(0).length;
    const int format = pvr.getFormat();
    auto alpha = [&](int x, int y) -> std::uint8_t {
        if (x < 0 || y < 0 || static_cast<size_t>(x) >= wide || static_cast<size_t>(y) >= high) return 0;
        const size_t i = static_cast<size_t>(y) * wide + static_cast<size_t>(x);
        if (format == kvengine::kCCPixelFormatRGBA8888) return i * 4 + 3 < length ? texels[i * 4 + 3] : 0;
        if (i * 2 + 1 >= length) return 0;
        const unsigned packed = texels[i * 2] | (texels[i * 2 + 1] << 8);
        if (format == kvengine::kCCPixelFormatRGBA4444)
            return static_cast<std::uint8_t>((packed & 15u) * 17u);
        if (format == kvengine::kCCPixelFormatRGB5A1) return (packed & 1u) != 0 ? 255 : 0;
        return 255; // no alpha: every texel is opaque
    };
    Dict* frames = dictAt(plist, "frames");
    for (const std::string& name : keysOf(frames)) {
        Dict* frame = dictAt(frames, name);
        int x = 0, y = 0, w = 0, h = 0, sourceW = 0, sourceH = 0;
        float offsetX = 0, offsetY = 0;
        if (std::sscanf(textAt(frame, "frame").c_str(), "{{%d,%d},{%d,%d}}", &x, &y, &w, &h) != 4 ||
            std::sscanf(textAt(frame, "offset").c_str(), "{%f,%f}", &offsetX, &offsetY) != 2 ||
            std::sscanf(textAt(frame, "sourceSize").c_str(), "{%d,%d}", &sourceW, &sourceH) != 2 ||
            sourceW <= 0 || sourceH <= 0) {
            ADD_FAILURE() << sheet << ": frame " << name << " has no rectangle, offset or size";
            continue;
        }
        // Where the trimmed picture lies on its canvas (the offset is its centre's, y up).
        const int left = static_cast<int>(std::lround((sourceW - w) / 2.0f + offsetX));
        const int top = static_cast<int>(std::lround((sourceH - h) / 2.0f - offsetY));
        FrameEdges edges;
        edges.width = sourceW;
        edges.height = sourceH;
        auto canvas = [&](int cx, int cy) -> std::uint8_t {
            const int tx = cx - left, ty = cy - top;
            return tx >= 0 && ty >= 0 && tx < w && ty < h ? alpha(x + tx, y + ty) : 0;
        };
        for (int cy = 0; cy < sourceH; ++cy) {
            edges.side[0].push_back(canvas(0, cy));
            edges.side[1].push_back(canvas(sourceW - 1, cy));
        }
        for (int cx = 0; cx < sourceW; ++cx) {
            edges.side[2].push_back(canvas(cx, 0));
            edges.side[3].push_back(canvas(cx, sourceH - 1));
        }
        out[name] = std::move(edges);
    }
    return true;
}

std::vector<std::string> builtSheets() {
    std::vector<std::string> sheets;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(KELVOS_RESOURCES_DIR) / "sheets", error))
        if (entry.path().extension() == ".plist") sheets.push_back(entry.path().stem().string());
    std::sort(sheets.begin(), sheets.end());
    return sheets;
}

// A canvas of `width` x `height` clear texels with opaque rectangles painted on it.
struct PaintedCanvas {
    int width, height;
    std::vector<std::uint8_t> alpha;
    PaintedCanvas(int w, int h) : width(w), height(h), alpha(static_cast<size_t>(w) * h, 0) {}
    PaintedCanvas& paint(int x0, int y0, int x1, int y1, std::uint8_t a = 255) {
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                alpha[static_cast<size_t>(y) * width + x] = a;
        return *this;
    }
    FrameEdges edges() const { return edgesOfCanvas(width, height, alpha); }
};

} // namespace

// The ways a frame can meet its canvas wrongly, and the ways it may meet it, on small canvases.
TEST(ContentFrameEdges, TheCheckTellsACutFromAPictureMadeToGoOn) {
    const EdgeDeclaration tilesSideways{"s", "f", 0, kLeftSide | kRightSide, nullptr, ""};
    const EdgeDeclaration fills{"s", "f", kEverySide, 0, nullptr, ""};
    const EdgeDeclaration corner{"s", "f", kRightSide | kTopSide, 0, nullptr, ""};
    const EdgeDeclaration rooted{"s", "f", 0, 0, "foot", ""};
    const FrameEdges foot = PaintedCanvas(40, 10).paint(8, 0, 12, 10).paint(28, 0, 32, 10).edges();
    const FrameEdges shiftedFoot = PaintedCanvas(40, 10).paint(18, 0, 22, 10).paint(28, 0, 32, 10).edges();
    const FrameEdges narrowFoot = PaintedCanvas(30, 10).paint(8, 0, 12, 10).edges();
    const struct {
        const char* what;
        FrameEdges edges;
        const EdgeDeclaration* declaration;
        const FrameEdges* foot;
        std::vector<std::string> faults;
    } cases[] = {
        {"a shape inside its canvas",
         PaintedCanvas(40, 40).paint(5, 5, 35, 35).edges(),
         nullptr,
         nullptr,
         {}},
        {"a blade past the left edge",
         PaintedCanvas(40, 40).paint(0, 10, 6, 30).edges(),
         nullptr,
         nullptr,
         {"cut by its left edge (20 texels)"}},
        {"a blade past the right edge",
         PaintedCanvas(40, 40).paint(30, 5, 40, 17).edges(),
         nullptr,
         nullptr,
         {"cut by its right edge (12 texels)"}},
        {"a stalk past the top edge",
         PaintedCanvas(40, 40).paint(10, 0, 20, 20).edges(),
         nullptr,
         nullptr,
         {"cut by its top edge (10 texels)"}},
        {"roots past the bottom edge",
         PaintedCanvas(40, 40).paint(2, 30, 38, 40).edges(),
         nullptr,
         nullptr,
         {"cut by its bottom edge (36 texels)"}},
        {"a shape past two edges",
         PaintedCanvas(40, 40).paint(0, 0, 20, 20).edges(),
         nullptr,
         nullptr,
         {"cut by its left edge (20 texels)", "cut by its top edge (20 texels)"}},
        {"a round outline touching its canvas",
         PaintedCanvas(40, 40).paint(0, 17, 3, 23).edges(),
         nullptr,
         nullptr,
         {}},
        {"a faint glow reaching the edge",
         PaintedCanvas(40, 40).paint(0, 0, 40, 40, 60).edges(),
         nullptr,
         nullptr,
         {}},
        {"a backdrop made to fill its window",
         PaintedCanvas(40, 40).paint(0, 0, 40, 40).edges(),
         &fills,
         nullptr,
         {}},
        {"a backdrop no one declared",
         PaintedCanvas(40, 40).paint(0, 0, 40, 40).edges(),
         nullptr,
         nullptr,
         {"cut by its left edge (40 texels)", "cut by its right edge (40 texels)",
          "cut by its top edge (40 texels)", "cut by its bottom edge (40 texels)"}},
        {"a corner piece running into its corner",
         PaintedCanvas(40, 40).paint(0, 0, 40, 6).paint(30, 0, 40, 40).edges(),
         &corner,
         nullptr,
         {}},
        {"a corner piece cut on a side it stops at",
         PaintedCanvas(40, 40).paint(0, 0, 40, 40).edges(),
         &corner,
         nullptr,
         {"cut by its left edge (28 texels)", "cut by its bottom edge (28 texels)"}},
        {"a frame that meets itself side by side",
         PaintedCanvas(40, 40).paint(0, 10, 4, 20).paint(37, 11, 40, 21).edges(),
         &tilesSideways,
         nullptr,
         {}},
        {"a frame whose sides do not meet",
         PaintedCanvas(40, 40).paint(0, 10, 4, 20).paint(37, 25, 40, 35).edges(),
         &tilesSideways,
         nullptr,
         {"does not meet itself across its left and right edges"}},
        {"a frame laid side by side, cut at its top",
         PaintedCanvas(40, 40).paint(14, 0, 26, 20).edges(),
         &tilesSideways,
         nullptr,
         {"cut by its top edge (12 texels)"}},
        {"stalks that their foot goes on",
         PaintedCanvas(40, 40).paint(8, 20, 12, 40).paint(28, 10, 32, 40).edges(),
         &rooted,
         &foot,
         {}},
        {"stalks beside their foot's",
         PaintedCanvas(40, 40).paint(8, 20, 12, 40).paint(28, 10, 32, 40).edges(),
         &rooted,
         &shiftedFoot,
         {"does not meet its foot foot"}},
        {"stalks over a narrower foot",
         PaintedCanvas(40, 40).paint(8, 20, 12, 40).edges(),
         &rooted,
         &narrowFoot,
         {"is not as wide as its foot foot"}},
        {"stalks without their foot",
         PaintedCanvas(40, 40).paint(8, 20, 12, 40).edges(),
         &rooted,
         nullptr,
         {"has no foot foot in its sheet"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edgeFaults(c.edges, c.declaration, c.foot), c.faults) << c.what;
}

// Every frame of every built sheet, under its declaration.
TEST(ContentFrameEdges, NoFrameIsCutByItsCanvasUnlessItIsMadeToGoOn) {
    PoolScope pool;
    // Sheets as large as the content tool packs them.
    kvengine::CCConfiguration::getInstance()->initWithExtensions("", 4096);
    const std::vector<std::string> sheets = builtSheets();
    ASSERT_GT(sheets.size(), 50u);
    std::set<const EdgeDeclaration*> usedDeclarations;
    for (const std::string& sheet : sheets) {
        std::map<std::string, FrameEdges> frames;
        if (!sheetFrameEdges(sheet, frames)) {
            ADD_FAILURE() << sheet << ": its texture cannot be read";
            continue;
        }
        for (const auto& [name, edges] : frames) {
            const EdgeDeclaration* declaration = nullptr;
            for (const EdgeDeclaration& candidate : kEdgeDeclarations)
                if (declarationNames(candidate, sheet, name)) declaration = &candidate;
            const FrameEdges* foot = nullptr;
            if (declaration != nullptr && declaration->foot != nullptr) {
                const auto found = frames.find(declaration->foot);
                foot = found != frames.end() ? &found->second : nullptr;
            }
            const std::vector<std::string> faults = edgeFaults(edges, declaration, foot);
            for (const std::string& fault : faults)
                ADD_FAILURE() << sheet << ": " << name << " is " << fault;
            if (declaration != nullptr) usedDeclarations.insert(declaration);
        }
    }
    for (const EdgeDeclaration& declaration : kEdgeDeclarations)
        EXPECT_TRUE(usedDeclarations.count(&declaration))
            << "no frame " << declaration.frames << " of " << declaration.sheet
            << ": take out its declaration";
}
