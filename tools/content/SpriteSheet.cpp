/*
 * Packs named frames into one texture and writes it with its frame list. pack checks that names
 * are unique and may trim each picture to its opaque bounds. It then sorts the pictures tallest
 * first and doubles a box from 64 x 64 until shelf packing fits. Finally it copies the texels and
 * records a PackedFrame with its rectangle and offset. write reads the m_texture and m_frames that
 * pack filled: it turns the frames into a format-2 plist and the texture into PVR inside CCZ, so
 * pack must run first.
 */
#include "tools/content/SpriteSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "tools/content/Plist.h"
#include "tools/content/PvrWriter.h"

namespace kvcontent {

namespace {
// Transparent texels between frames keep linear filtering from bleeding neighbours in.
const int kSpacing = 2;

// index points back into the caller's frames, which the height sort no longer follows. trimX and
// trimY are the trimmed picture's top-left corner within the untrimmed one.
struct Trimmed {
    size_t index;
    Image picture;
    int trimX, trimY;
};

// Shelf packing into a width x height box; false when something does not fit.
bool placeAll(std::vector<Trimmed>& items, int width, int height, std::vector<std::pair<int, int>>& places) {
    // Items go in their current order, left to right. When one would overflow the row, a new shelf
    // starts below the row's tallest item plus kSpacing. At width 64, a 40-wide item sits at x 0;
    // a 30-wide one would need 42 + 30 > 64, so it opens the next shelf.
    places.assign(items.size(), {0, 0});
    int x = 0, y = 0, shelf = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const int w = items[i].picture.width, h = items[i].picture.height;
        if (w > width) return false;
        if (x + w > width) {
            x = 0;
            y += shelf + kSpacing;
            shelf = 0;
        }
        if (y + h > height) return false;
        places[i] = {x, y};
        x += w + kSpacing;
        shelf = std::max(shelf, h);
    }
    return true;
}

// pattern must take exactly two doubles. Ints passed in convert to double, and %g prints whole
// values without decimals, as in "{12,34}".
std::string fmt(const char* pattern, double a, double b) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}
} // namespace

bool SpriteSheet::pack(std::vector<SheetFrame> frames, bool trim) {
    std::set<std::string> names;
    std::vector<Trimmed> items;
    for (size_t i = 0; i < frames.size(); ++i) {
        // insert is evaluated before && unique, so every name and sameAs alias enters the set even
        // after a clash.
        bool unique = names.insert(frames[i].name).second;
        for (const std::string& other : frames[i].sameAs)
            unique = names.insert(other).second && unique;
        if (!unique) {
            logLine("two frames named alike near " + frames[i].name);
            return false;
        }
        int x = 0, y = 0, w = frames[i].picture.width, h = frames[i].picture.height;
        if (trim) opaqueBounds(frames[i].picture, x, y, w, h);
        items.push_back({i, crop(frames[i].picture, x, y, w, h), x, y});
    }
    // Tallest first keeps the shelves full.
    std::stable_sort(items.begin(), items.end(),
                     [](const Trimmed& a, const Trimmed& b) { return a.picture.height > b.picture.height; });
    std::vector<std::pair<int, int>> places;
    int width = 64, height = 64;
    // Doubles width first on a tie: 64×64, 128×64, 128×128, 256×128, and so on, failing once
    // either side passes 4096.
    while (!placeAll(items, width, height, places)) {
        if (width <= height)
            width *= 2;
        else
            height *= 2;
        if (width > 4096 || height > 4096) {
            logLine("frames do not fit a 4096 x 4096 sheet");
            return false;
        }
    }
    m_texture = Image();
    m_texture.width = width;
    m_texture.height = height;
    m_texture.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    m_frames.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const Trimmed& item = items[i];
        const Image& source = frames[item.index].picture;
        for (int j = 0; j < item.picture.height; ++j) {
            std::memcpy(m_texture.pixel(places[i].first, places[i].second + j), item.picture.pixel(0, j),
                        static_cast<size_t>(item.picture.width) * 4);
        }
        if (frames[item.index].extrude && item.picture.width > 0 && item.picture.height > 0) {
            // One texel of the spacing on each side (its other texel is the neighbour's).
            for (int j = -1; j <= item.picture.height; ++j) {
                for (int k = -1; k <= item.picture.width; ++k) {
                    const bool border = j < 0 || k < 0 || j == item.picture.height || k == item.picture.width;
                    const int x = places[i].first + k, y = places[i].second + j;
                    if (!border || x < 0 || y < 0 || x >= width || y >= height) continue;
                    std::memcpy(m_texture.pixel(x, y),
                                item.picture.pixel(std::clamp(k, 0, item.picture.width - 1),
                                                   std::clamp(j, 0, item.picture.height - 1)),
                                4);
                }
            }
        }
        PackedFrame packed;
        packed.name = frames[item.index].name;
        packed.x = places[i].first;
        packed.y = places[i].second;
        packed.w = item.picture.width;
        packed.h = item.picture.height;
        packed.sourceW = source.width;
        packed.sourceH = source.height;
        // Source 100×80 trimmed to 50×30 at (10, 20) gives offsetX = 35 - 50 = -15 and offsetY =
        // 40 - 35 = 5, with y pointing up.
        packed.offsetX = (item.trimX + packed.w / 2.f) - source.width / 2.f;
        packed.offsetY = source.height / 2.f - (item.trimY + packed.h / 2.f);
        m_frames.push_back(packed);
        for (const std::string& other : frames[item.index].sameAs) {
            packed.name = other;
            m_frames.push_back(packed);
        }
    }
    return true;
}

bool SpriteSheet::write(const std::string& folder, const std::string& sheetName) const {
    return write(folder, sheetName, pvrFormatForSheet(sheetName));
}

bool SpriteSheet::write(const std::string& folder, const std::string& sheetName, PvrFormat format) const {
    PlistNode root = PlistNode::makeDict();
    PlistNode& frameDict = root.set("frames", PlistNode::makeDict());
    for (const PackedFrame& f : m_frames) {
        PlistNode entry = PlistNode::makeDict();
        entry.set("frame",
                  PlistNode::str("{" + fmt("{%g,%g}", f.x, f.y) + "," + fmt("{%g,%g}", f.w, f.h) + "}"));
        entry.set("offset", PlistNode::str(fmt("{%g,%g}", f.offsetX, f.offsetY)));
        entry.set("rotated", PlistNode::flag(false));
        entry.set("sourceSize", PlistNode::str(fmt("{%g,%g}", f.sourceW, f.sourceH)));
        frameDict.set(f.name, entry);
    }
    PlistNode& meta = root.set("metadata", PlistNode::makeDict());
    meta.set("format", PlistNode::str("2"));
    meta.set("textureFileName", PlistNode::str(sheetName + ".pvr.ccz"));
    meta.set("size", PlistNode::str(fmt("{%g,%g}", m_texture.width, m_texture.height)));
    std::string text;
    if (!writePlistDocument(root, text)) return false;
    // A plain PNG of the sheet for reviewing the drawings, when asked for (the odd
    // capitals keep the preview out of the scrambled names).
    if (const char* preview = std::getenv("KELVOS_CONTENT_PREVIEW")) {
        // The preview's result does not change what write returns.
        writeResource(std::string(preview) + "/" + sheetName + "-preview.PnG", encodePng(m_texture));
    }
    const Bytes pvr = encodePvr(m_texture, format);
    // An encoding failure returns before any file is written, and the .pvr.ccz is written only
    // after the .plist write succeeds.
    if (pvr.empty()) return false;
    const Bytes ccz = wrapCCZ(pvr);
    if (ccz.empty()) return false;
    return writeResource(folder + "/" + sheetName + ".plist", Bytes(text.begin(), text.end())) &&
           writeResource(folder + "/" + sheetName + ".pvr.ccz", ccz);
}

} // namespace kvcontent
