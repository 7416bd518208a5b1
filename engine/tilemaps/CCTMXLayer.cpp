/*
 * Implements a tile map layer as a sprite batch. Each non-empty cell's tile becomes one quad in
 * the texture atlas, and a growable uint32 array kept parallel to the quads records which cell
 * each quad came from. Orthogonal layers with premultiplied blending can instead render all their
 * quads once into a render texture (the picture) and draw a few rectangles of it each frame. The
 * picture is rebuilt whenever the atlas quads or their texture change. Its opaque parts let other
 * layers, given as occluders, skip what it hides, and a file-wide counter caps the bytes all
 * pictures take together.
 */
#include "engine/tilemaps/CCTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/effects/CCRenderTexture.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureAtlas.h"
#include "engine/textures/CCTextureCache.h"
#include "engine/tilemaps/CCRectCover.h"

namespace kvengine {

// A layer of a map within its limits can be drawn from one atlas.
static_assert(CCTMXMapInfo::kMaxMapCells <= CCTextureAtlas::kMaxCapacity);

// ---------------------------------------------------------------------------------------------
// Value arrays

CCValueArrayData* createValueArrayData(std::uint32_t capacity) {
    // A zero capacity becomes 1 so the item buffer is never a zero-size allocation; calloc leaves
    // count at 0.
    if (capacity == 0) capacity = 1;
    auto* array = static_cast<CCValueArrayData*>(std::calloc(1, sizeof(CCValueArrayData)));
    if (array == nullptr) return nullptr;
    array->items = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * capacity));
    if (array->items == nullptr) {
        std::free(array);
        return nullptr;
    }
    array->capacity = capacity;
    return array;
}

void freeValueArrayData(CCValueArrayData* array) {
    if (array == nullptr) return;
    array->count = 0;
    std::free(array->items);
    std::free(array);
}

bool doubleValueArrayCapacity(CCValueArrayData* array) {
    // The cap keeps sizeof(uint32_t) * capacity * 2 within 32 bits: at most 0x1FFFFFFF items times
    // 8 bytes is 0xFFFFFFF8.
    if (array == nullptr || array->capacity > 0x7FFFFFFFu / sizeof(std::uint32_t)) return false;
    auto* items =
        static_cast<std::uint32_t*>(std::realloc(array->items, sizeof(std::uint32_t) * array->capacity * 2));
    if (items == nullptr) return false;
    array->items = items;
    array->capacity *= 2;
    return true;
}

bool insertIntoValueArrayData(CCValueArrayData* array, std::uint32_t value, std::uint32_t index) {
    if (array == nullptr) return false;
    // Growing at count + 1 >= capacity keeps one slot free after every insert. A failed growth
    // returns false and leaves the array unchanged.
    if (array->count + 1 >= array->capacity && !doubleValueArrayCapacity(array)) return false;
    if (index > array->count) index = array->count;
    // This shifts the tail one slot up to open the gap at index; an index past the end has just
    // been turned into an append.
    std::memmove(array->items + index + 1, array->items + index,
                 sizeof(std::uint32_t) * (array->count - index));
    array->items[index] = value;
    ++array->count;
    return true;
}

void removeFromValueArrayData(CCValueArrayData* array, std::uint32_t index) {
    // Indexes outside the array are ignored.
    if (array == nullptr || index >= array->count) return;
    --array->count;
    std::memmove(array->items + index, array->items + index + 1,
                 sizeof(std::uint32_t) * (array->count - index));
}

// ---------------------------------------------------------------------------------------------
// Layer

namespace {
// The memory the pictures of all layers alive take.
std::size_t g_allPicturesBytes = 0;
} // namespace

CCTMXLayer::~CCTMXLayer() {
    // Letting go of the picture through keepPicture also takes its bytes out of the shared total.
    keepPicture(nullptr);
    freeValueArrayData(m_atlasIndexes);
    delete[] m_gids;
}

std::size_t CCTMXLayer::allPicturesBytes() {
    return g_allPicturesBytes;
}

void CCTMXLayer::keepPicture(CCRenderTexture* picture) {
    // The old picture's bytes leave the total before the new one's are added, so replacing or
    // clearing keeps the sum right. The count uses the texture's own pixel size at 4 bytes a
    // texel, so a texture padded by GL counts in full.
    g_allPicturesBytes -= m_pictureBytes;
    m_picture.reset(picture);
    const CCTexture2D* texture = picture != nullptr ? picture->getTexture() : nullptr;
    m_pictureBytes = texture != nullptr
                         ? std::size_t(texture->getPixelsWide()) * std::size_t(texture->getPixelsHigh()) * 4
                         : 0;
    g_allPicturesBytes += m_pictureBytes;
}

CCTMXLayer* CCTMXLayer::createWithTilesetLayerMapInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo,
                                                      CCTMXMapInfo* mapInfo) {
    auto* layer = new CCTMXLayer();
    // On failure the creation reference is released; on success the caller gets an autoreleased
    // layer.
    if (!layer->initWithTilesetLayerMapInfo(tileset, layerInfo, mapInfo)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CCTMXLayer::initWithTilesetLayerMapInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo,
                                             CCTMXMapInfo* mapInfo) {
    if (tileset == nullptr || layerInfo == nullptr || mapInfo == nullptr || layerInfo->gids == nullptr) {
        logDebugMessage("CCTMXLayer: a layer needs a tileset, a map and tile data");
        return false;
    }
    const CCSize size = layerInfo->layerSize;
    const float total = size.width * size.height;
    // The atlas starts with room for about 35% of the cells plus one. Example: a 20 x 10 layer
    // starts with 71 quads.
    const auto capacity = static_cast<std::uint32_t>(static_cast<float>(total * 0.35 + 1));
    CCTexture2D* texture = CCTextureCache::getInstance()->addImage(tileset->imagePath.c_str());
    if (texture == nullptr) {
        logDebugMessage("CCTMXLayer: tileset picture '%s' of layer '%s' could not be loaded",
                        tileset->imagePath.c_str(), layerInfo->name.c_str());
        return false;
    }
    if (!initWithTexture(texture, capacity)) return false;

    m_layerName = layerInfo->name;
    m_layerSize = size;
    // The layer frees the cells from now on.
    m_gids = layerInfo->gids;
    // This cell count bounds every index into m_gids from here on.
    m_cellCount = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    layerInfo->ownsGIDs = false;
    m_minGID = layerInfo->minGID;
    m_maxGID = layerInfo->maxGID;
    m_opacity = layerInfo->opacity;
    CCTMXProperties* properties =
        layerInfo->getProperties() ? layerInfo->getProperties()->duplicate() : new CCTMXProperties();
    setProperties(properties);
    properties->release();
    m_contentScale = CCDirector::sharedContentScaleFactor();
    setTileset(tileset);
    m_mapTileSize = mapInfo->tileSize;
    m_orientation = mapInfo->orientation;

    // The offset here and the content size below use the map's tile size as given. Only afterwards
    // is it divided by the content scale for later tile positions.
    setPosition(layerOffset(layerInfo->offset));
    // The array gets one slot per cell, enough for a quad per non-empty cell. A failed allocation
    // is what makes init return false at the end.
    m_atlasIndexes = createValueArrayData(static_cast<std::uint32_t>(total));
    setContentSizeInPixels(CCSize(size.width * m_mapTileSize.width, size.height * m_mapTileSize.height));
    // Example: 32-pixel tiles at content scale 2 become 16-point tiles.
    m_mapTileSize = CCSize(m_mapTileSize.width / m_contentScale, m_mapTileSize.height / m_contentScale);
    m_automaticVertexZ = false;
    m_vertexZValue = 0;
    m_alphaTestValue = 0;
    return m_atlasIndexes != nullptr;
}

void CCTMXLayer::setTileset(CCTMXTilesetInfo* tileset) {
    m_tileset = tileset;
}

void CCTMXLayer::setProperties(CCTMXProperties* properties) {
    m_properties = properties;
}

CCString* CCTMXLayer::findProperty(const char* name) const {
    if (name == nullptr || m_properties == nullptr) return nullptr;
    return m_properties->objectForKey(name);
}

void CCTMXLayer::readLayerProperties() {
    // A value of "automatic" gives each tile a depth from its cell; any other value sets one depth
    // for all tiles.
    if (CCString* vertexZ = findProperty("cc_vertexz")) {
        if (vertexZ->text == "automatic")
            m_automaticVertexZ = true;
        else
            m_vertexZValue = vertexZ->toInt();
    }
    if (CCString* alpha = findProperty("cc_alpha_func")) m_alphaTestValue = alpha->toFloat();
}

void CCTMXLayer::setupTiles() {
    CCTexture2D* texture = getTexture();
    if (m_tileset == nullptr || texture == nullptr || m_gids == nullptr) return;
    m_tileset->imageSize = texture->getContentSizeInPixels();
    texture->setTexParameters(GL_LINEAR, GL_LINEAR);
    // Properties are read before the tiles are added because tileVertexZ depends on
    // m_automaticVertexZ.
    readLayerProperties();
    for (float y = 0; y < m_layerSize.height; ++y) {
        for (float x = 0; x < m_layerSize.width; ++x) {
            // Cells are stored row by row from the top, so index = x + y * width.
            const auto index = static_cast<std::size_t>(x + y * m_layerSize.width);
            if (index >= m_cellCount) continue;
            const std::uint32_t gid = m_gids[index];
            // Gid 0 marks an empty cell and gets no quad.
            if (gid == 0) continue;
            appendTile(gid, CCPoint(x, y));
            m_minGID = gid < m_minGID ? gid : m_minGID;
            m_maxGID = gid > m_maxGID ? gid : m_maxGID;
        }
    }
}

CCSprite* CCTMXLayer::appendTile(std::uint32_t gid, const CCPoint& cell) {
    if (m_tileset == nullptr || m_atlasIndexes == nullptr) return nullptr;
    CCRect rect = m_tileset->textureRectForGID(gid);
    rect = CCRect(rect.origin.x / m_contentScale, rect.origin.y / m_contentScale,
                  rect.size.width / m_contentScale, rect.size.height / m_contentScale);
    // This is the cell's index, stored in the atlas index array at the same position as the quad.
    const auto z = static_cast<std::uint32_t>(cell.x + cell.y * m_layerSize.width);
    // One sprite is reused for every tile and only stamps a quad into the atlas. The returned
    // pointer therefore describes the last tile appended.
    if (m_stampSprite == nullptr) m_stampSprite.adopt(new CCSprite());
    if (!m_stampSprite->initWithTextureRect(getTexture(), rect)) return nullptr; // no tileset image (logged)
    m_stampSprite->useBatchNode(this);
    m_stampSprite->setPosition(tilePosition(cell));
    m_stampSprite->setVertexZ(static_cast<float>(tileVertexZ(cell)));
    m_stampSprite->setAnchorPoint(CCPoint(0, 0));
    m_stampSprite->setOpacity(m_opacity);
    // Appending at count keeps the atlas quads and m_atlasIndexes in the same order, index for
    // index, which removeChild relies on.
    const std::uint32_t index = m_atlasIndexes->count;
    insertQuadFromSprite(m_stampSprite, index);
    insertIntoValueArrayData(m_atlasIndexes, z, index);
    return m_stampSprite;
}

CCPoint CCTMXLayer::tilePosition(const CCPoint& cell) const {
    const float W = m_layerSize.width, H = m_layerSize.height;
    const float w = m_mapTileSize.width, h = m_mapTileSize.height;
    switch (m_orientation) {
    case kCCTMXOrientationOrtho:
        // Rows count from the top, so row 0 lies highest. Example: H = 10 with 32 x 32 tiles puts
        // cell (3, 0) at (96, 288).
        return CCPoint(cell.x * w, (H - cell.y - 1) * h);
    case kCCTMXOrientationHex: {
        float y = (H - cell.y - 1) * h;
        // Odd columns drop by half a tile, and columns stand three quarters of a tile width apart.
        if (static_cast<int>(cell.x) % 2 == 1) y -= h / 2;
        return CCPoint(cell.x * w * 3 * 0.25f, y);
    }
    case kCCTMXOrientationIso:
        // Example: 10 x 10 tiles of 64 x 32 put cell (0, 0) at x = 32 * 9 = 288 and y = 16 * 18 =
        // 288.
        return CCPoint(w / 2 * (W + cell.x - cell.y - 1), h / 2 * ((H * 2 - cell.x - cell.y) - 2));
    default:
        return CCPoint(0, 0);
    }
}

int CCTMXLayer::tileVertexZ(const CCPoint& cell) const {
    if (!m_automaticVertexZ) return m_vertexZValue;
    const float W = m_layerSize.width, H = m_layerSize.height;
    switch (m_orientation) {
    case kCCTMXOrientationOrtho:
        // Row 0 gets -H and the bottom row gets -1, so lower rows lie in front.
        return static_cast<int>(-(H - cell.y));
    case kCCTMXOrientationIso: {
        const auto m = static_cast<std::uint32_t>(W + H);
        // Depth grows with x + y. Example: on a 10 x 10 map, cell (0, 0) gets -20 and cell (9, 9)
        // gets -2.
        return static_cast<int>(-(static_cast<float>(m) - (cell.x + cell.y)));
    }
    default:
        return 0;
    }
}

CCPoint CCTMXLayer::layerOffset(const CCPoint& offset) const {
    const float w = m_mapTileSize.width, h = m_mapTileSize.height;
    switch (m_orientation) {
    case kCCTMXOrientationOrtho:
        // The map's y axis runs downward, so a positive y offset moves the layer down.
        return CCPoint(offset.x * w, -offset.y * h);
    case kCCTMXOrientationIso:
        return CCPoint(w / 2 * (offset.x - offset.y), h / 2 * (-offset.x - offset.y));
    default:
        return CCPoint(0, 0);
    }
}

void CCTMXLayer::addChildAtZWithTag(CCNode*, int, int) {
    // Tiles enter the layer only through appendTile; any other child is refused with a log line.
    logDebugMessage("CCTMXLayer: nodes cannot be added to a tile layer");
}

void CCTMXLayer::removeChild(CCNode* child, bool cleanup) {
    auto* sprite = dynamic_cast<CCSprite*>(child);
    if (sprite == nullptr || child->getParent() != this || m_atlasIndexes == nullptr) return;
    // The sprite's atlas index finds both its quad and, in the parallel array, its cell.
    const std::uint32_t i = sprite->getAtlasIndex();
    if (i >= m_atlasIndexes->count) return;
    const std::uint32_t cell = m_atlasIndexes->items[i];
    if (cell < m_cellCount) m_gids[cell] = 0;
    // The index entry and the quad are removed at the same position so the two stay parallel.
    removeFromValueArrayData(m_atlasIndexes, i);
    if (getTextureAtlas()) getTextureAtlas()->removeQuadAtIndex(i);
    CCNode::removeChild(child, cleanup);
}

void CCTMXLayer::draw() {
    m_drewPicture = false;
    // Tiles with their own depths are drawn with an alpha test at the cc_alpha_func value, and
    // never from the picture, which holds a single depth.
    if (m_automaticVertexZ) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, m_alphaTestValue);
    }
    if (m_automaticVertexZ || !drawPicture()) CCSpriteBatchNode::draw();
    if (m_automaticVertexZ) glDisable(GL_ALPHA_TEST);
}

// ---------------------------------------------------------------------------------------------
// Picture

namespace {

// Whether the quad is an upright rectangle of some area at one depth, as an orthogonal map's
// tiles are.
bool isUpright(const ccV3F_C4B_T2F_Quad& quad) {
    return isUprightQuad(quad) && quad.tl.vertices.z == quad.br.vertices.z;
}

CCRect rectOf(const ccV3F_C4B_T2F_Quad& quad) {
    // The rectangle takes bl as its origin, br for the width and tl for the height.
    return CCRect(quad.bl.vertices.x, quad.bl.vertices.y, quad.br.vertices.x - quad.bl.vertices.x,
                  quad.tl.vertices.y - quad.bl.vertices.y);
}

} // namespace

void CCTMXLayer::setKeepsPicture(bool keeps) {
    m_keepsPicture = keeps;
    if (keeps) return;
    // Everything built for the picture is dropped and m_triedPicture cleared. madeFromTheQuads
    // then fails, so a later setKeepsPicture(true) rebuilds from scratch.
    keepPicture(nullptr);
    m_cover.reset();
    m_coverRects.clear();
    m_opaqueRects.clear();
    m_shownCover.reset();
    m_pictureOf = std::vector<ccV3F_C4B_T2F_Quad>();
    m_triedPicture = false;
}

bool CCTMXLayer::madeFromTheQuads() const {
    const CCTextureAtlas* atlas = getTextureAtlas();
    // The picture stands for the atlas only while the snapshot still matches: same quad count,
    // same texture name and the same quad bytes. Any tile moved, recoloured or removed forces a
    // rebuild.
    return m_triedPicture && atlas != nullptr && atlas->getTexture() != nullptr &&
           atlas->getTotalQuads() == m_pictureOf.size() &&
           m_pictureOfTexture == atlas->getTexture()->getName() &&
           std::memcmp(m_pictureOf.data(), atlas->getQuads(),
                       m_pictureOf.size() * sizeof(ccV3F_C4B_T2F_Quad)) == 0;
}

bool CCTMXLayer::pictureIsCurrent() const {
    // Queued sprite updates not yet written to the atlas make the picture stale even while the
    // quads still match. hidingRects checks this before letting an occluder hide another layer's
    // tiles.
    return m_picture != nullptr && m_cover != nullptr && m_updateQueue.empty() && madeFromTheQuads();
}

bool CCTMXLayer::drawPicture() {
    CCTextureAtlas* atlas = getTextureAtlas();
    // False sends draw() back to ordinary batch drawing.
    if (!m_keepsPicture || atlas == nullptr || atlas->getTotalQuads() == 0 ||
        atlas->getTexture() == nullptr || m_orientation != kCCTMXOrientationOrtho ||
        m_blendFunc != kCCPremultipliedBlend)
        return false;
    // Pending sprite changes reach the atlas first, so the comparison below sees the quads as they
    // will be drawn.
    updateQueuedSprites();
    if (!madeFromTheQuads()) {
        bool made = false;
        try {
            // The snapshot and m_triedPicture are set before makePicture runs, so a picture that
            // cannot be made is not tried again until the quads change. Until then, the null
            // picture below makes each frame return false.
            m_pictureOf.assign(atlas->getQuads(), atlas->getQuads() + atlas->getTotalQuads());
            m_pictureOfTexture = atlas->getTexture()->getName();
            m_triedPicture = true;
            // A new revision invalidates the cached shown cover in shownCover.
            ++m_pictureRevision;
            made = makePicture();
        } catch (const std::bad_alloc&) {
            // The picture only spares drawing time: the tiles are drawn one by one from now on,
            // and the memory is not asked for again.
            logDebugMessage("CCTMXLayer: layer '%s' draws its tiles one by one: no memory for its picture",
                            m_layerName.c_str());
            setKeepsPicture(false);
            return false;
        }
        if (!made) {
            // A failed attempt leaves no stale picture or cover behind, and its bytes leave the
            // shared total.
            keepPicture(nullptr);
            m_cover.reset();
            m_coverRects.clear();
            m_opaqueRects.clear();
        }
    }
    if (m_picture == nullptr || m_cover == nullptr) return false;
    // With occluders, this is the cover minus what their opaque rectangles hide. Null means
    // nothing is hidden or there were too many cells, and the full cover is drawn instead.
    CCTextureAtlas* shown = m_occluders.empty() ? nullptr : shownCover(hidingRects(this, m_occluders));
    CCTextureAtlas* drawn = shown != nullptr ? shown : m_cover.get();
    // A shown cover holds no quads when everything is hidden; nothing is drawn, yet the layer
    // still counts as drawn from its picture.
    m_drawnRects = drawn->getTotalQuads();
    if (m_drawnRects != 0) drawn->drawAllQuads();
    m_drewPicture = true;
    return true;
}

namespace {

// The topmost ancestor of `node` when it and every ancestor are visible; null otherwise.
const CCNode* visibleRoot(const CCNode* node) {
    const CCNode* root = node;
    // Any invisible node on the way up means the node is not drawn.
    for (const CCNode* at = node; at != nullptr; at = at->getParent()) {
        if (!at->isVisible()) return nullptr;
        root = at;
    }
    return root;
}

} // namespace

std::vector<CCRect> CCTMXLayer::hidingRects(CCNode* node,
                                            const std::vector<CCRetained<CCTMXLayer>>& occluders) {
    std::vector<CCRect> rects;
    if (node == nullptr || occluders.empty()) return rects;
    const CCNode* root = visibleRoot(node);
    if (root == nullptr) return rects;
    const CCAffineTransform toNode = node->worldToNodeTransform();
    for (const CCRetained<CCTMXLayer>& occluder : occluders) {
        // Only occluders in the same visible tree with an up-to-date picture count, since their
        // opaque rectangles match what they draw only then.
        if (occluder.get() == node || visibleRoot(occluder) != root || !occluder->pictureIsCurrent())
            continue;
        // This maps from occluder space to world space and then into this layer's space.
        const CCAffineTransform t = concatAffineTransform(occluder->nodeToWorldTransform(), toNode);
        if (t.b != 0 || t.c != 0) continue; // turned or skewed: the rectangles would not stay upright
        for (const CCRect& rect : occluder->getOpaqueRects())
            rects.push_back(applyAffineTransformToRect(rect, t));
    }
    return rects;
}

std::vector<CCRetained<CCTMXLayer>> CCTMXLayer::heldOccluders(const std::vector<CCTMXLayer*>& layers,
                                                              const CCNode* hidden) {
    std::vector<CCRetained<CCTMXLayer>> held;
    // Null entries and the hidden layer itself are skipped; each remaining layer is retained while
    // held.
    for (CCTMXLayer* layer : layers)
        if (layer != nullptr && layer != hidden) held.emplace_back(layer);
    return held;
}

void CCTMXLayer::setOccluders(const std::vector<CCTMXLayer*>& layers) {
    m_occluders = heldOccluders(layers, this);
    m_hiddenBy.clear();
    m_shownCover.reset();
    // An impossible revision forces shownCover to rebuild on its next call.
    m_shownRevision = ~0ul;
}

CCTextureAtlas* CCTMXLayer::shownCover(const std::vector<CCRect>& hiding) {
    if (hiding.empty()) return nullptr;
    // The cover is rebuilt only when the picture changed or the hiding rectangles differ from last
    // time's. Otherwise the cached atlas is reused.
    if (m_shownRevision != m_pictureRevision || !sameRects(hiding, m_hiddenBy)) {
        m_hiddenBy = hiding;
        m_shownRevision = m_pictureRevision;
        m_shownCover.reset();
        const std::optional<std::vector<CCRect>> shown = disjointCoverWithout(m_coverRects, hiding);
        // Past the cell limit the shown cover stays null, and the caller draws the whole cover.
        if (shown) m_shownCover.adopt(coverAtlas(*shown));
    }
    return m_shownCover.get();
}

CCTextureAtlas* CCTMXLayer::coverAtlas(const std::vector<CCRect>& rects) const {
    if (m_picture == nullptr || rects.size() > CCTextureAtlas::kMaxCapacity) return nullptr;
    CCTexture2D* picture = m_picture->getTexture();
    auto* atlas = new CCTextureAtlas();
    // An atlas holds at least one quad.
    if (!atlas->initWithTexture(picture,
                                static_cast<std::uint32_t>(std::max<std::size_t>(rects.size(), 1)))) {
        atlas->release();
        return nullptr;
    }
    // Texture coordinates divide by the texture's full pixel size, padding included, so one layer
    // unit maps to one texel. Example: left = 100, a 512-wide texture and x0 = 132 give u = 32 /
    // 512 = 0.0625.
    const float u = 1.0f / float(picture->getPixelsWide());
    const float v = 1.0f / float(picture->getPixelsHigh());
    // Every quad of the snapshot has this depth, as makePicture requires.
    const float z = m_pictureOf.front().tl.vertices.z;
    const float left = m_pictureOrigin.x, bottom = m_pictureOrigin.y;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const CCRect& rect = rects[i];
        const float x0 = rect.origin.x, y0 = rect.origin.y;
        const float x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
        ccV3F_C4B_T2F_Quad quad;
        quad.tl = {{x0, y1, z}, {255, 255, 255, 255}, {(x0 - left) * u, (y1 - bottom) * v}};
        quad.bl = {{x0, y0, z}, {255, 255, 255, 255}, {(x0 - left) * u, (y0 - bottom) * v}};
        quad.tr = {{x1, y1, z}, {255, 255, 255, 255}, {(x1 - left) * u, (y1 - bottom) * v}};
        quad.br = {{x1, y0, z}, {255, 255, 255, 255}, {(x1 - left) * u, (y0 - bottom) * v}};
        atlas->insertQuad(quad, static_cast<std::uint32_t>(i));
    }
    return atlas;
}

bool CCTMXLayer::makePicture() {
    m_opaqueRects.clear();
    std::vector<CCRect> tiles;
    tiles.reserve(m_pictureOf.size());
    for (const ccV3F_C4B_T2F_Quad& quad : m_pictureOf) {
        // Any quad that is not an upright rectangle, or that lies at another depth, makes the
        // picture impossible, and the tiles are drawn one by one.
        if (!isUpright(quad) || quad.tl.vertices.z != m_pictureOf.front().tl.vertices.z) return false;
        tiles.push_back(rectOf(quad));
    }
    // The picture's bounds are the union of all tiles, in layer units.
    float left = tiles.front().origin.x, bottom = tiles.front().origin.y;
    float right = left, top = bottom;
    for (const CCRect& tile : tiles) {
        left = std::min(left, tile.origin.x);
        bottom = std::min(bottom, tile.origin.y);
        right = std::max(right, tile.origin.x + tile.size.width);
        top = std::max(top, tile.origin.y + tile.size.height);
    }
    // Quads are in pixels, as tiles are drawn from the tileset: the picture holds them texel for
    // texel.
    const double wide = std::ceil(double(right - left)), high = std::ceil(double(top - bottom));
    const int maxSize = CCTexture2D::getMaxTextureSize();
    // The picture is refused for empty bounds, for sides past the GL maximum when that is above 0,
    // or for more than kMaxPictureBytes at 4 bytes a texel.
    if (!(wide >= 1 && high >= 1) || (maxSize > 0 && (wide > maxSize || high > maxSize)) ||
        wide * high * 4 > double(kMaxPictureBytes))
        return false;
    const std::vector<CCRect> cover = disjointCover(tiles);
    // The cover comes back empty when the tile edges would cut the plane into too many cells.
    if (cover.empty() || cover.size() > CCTextureAtlas::kMaxCapacity) return false;

    // An existing picture of the same size is redrawn in place. Otherwise the old picture is let
    // go first, so its bytes do not count against the new one.
    if (m_picture == nullptr || m_picture->getTexture() == nullptr ||
        m_picture->getTexture()->getContentSizeInPixels().width != float(wide) ||
        m_picture->getTexture()->getContentSizeInPixels().height != float(high)) {
        // What the other layers' pictures leave, counted before the texture is made (at its
        // least: a GL that pads textures to powers of two takes more, counted once it is made).
        keepPicture(nullptr);
        const std::size_t least = std::size_t(wide) * std::size_t(high) * 4;
        // Example: a 300 x 200 picture counts at least 240000 bytes. If GL pads it to 512 x 256,
        // keepPicture counts 524288, and the check after creation catches that.
        if (g_allPicturesBytes + least > kMaxAllPicturesBytes) {
            logDebugMessage(
                "CCTMXLayer: layer '%s' draws its tiles one by one: a picture of %g x %g pixels would "
                "take the pictures of all layers past %zu bytes",
                m_layerName.c_str(), wide, high, kMaxAllPicturesBytes);
            return false;
        }
        keepPicture(CCRenderTexture::createWithPixelSize(int(wide), int(high)));
        if (m_picture == nullptr || g_allPicturesBytes > kMaxAllPicturesBytes) return false;
    }
    if (!m_picture->drawsIntoTexture()) return false;
    CCTexture2D* picture = m_picture->getTexture();
    glBindTexture(GL_TEXTURE_2D, picture->getName());
    // The opaque test below relies on clamping at the texture's edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The quads, drawn as the layer draws them, with (left, bottom) at texel (0, 0).
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // The scissor state and clear colour are saved here and restored after drawing, so the frame
    // in progress keeps them.
    GLfloat clearColour[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    m_picture->beginAsViewport();
    if (scissor) glDisable(GL_SCISSOR_TEST);
    // Clearing to transparent gives alpha 0 to texels no tile covers, so they never count as
    // opaque.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The projection gives one unit per texel, with a depth range wide enough for the quads' z.
    glOrtho(0, wide, 0, high, -65536, 65536);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The translation puts the tiles' bottom-left corner at texel (0, 0).
    glTranslatef(-left, -bottom, 0);
    // Only the quads snapshotted in m_pictureOf are drawn.
    getTextureAtlas()->drawQuads(static_cast<std::uint32_t>(m_pictureOf.size()));
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    m_picture->end();

    // Where the picture is opaque, read back once. A cell counts with the ring of texels around
    // it: filtering blends a texel's neighbours into the pixels over its edge (past the texture's
    // edge, the edge's own texels, as it is clamped).
    const std::vector<std::uint8_t> alpha = picture->readTexels(true);
    const int texelsWide = int(picture->getPixelsWide()), texelsHigh = int(picture->getPixelsHigh());
    // The opaque rectangles stay empty when the read-back does not hold one byte per texel.
    if (alpha.size() == std::size_t(texelsWide) * std::size_t(texelsHigh)) {
        std::vector<CCRect> opaque;
        // Partial cells at the right and top edges are left out, since the sides are divided down.
        const int cellsWide = int(wide) / kOpaqueCell, cellsHigh = int(high) / kOpaqueCell;
        for (int cy = 0; cy < cellsHigh; ++cy) {
            for (int cx = 0; cx < cellsWide; ++cx) {
                // Example: cell cx = 0 checks texels 0 to kOpaqueCell inclusive, clamped at 0 on
                // the left, and cell cx = 1 checks from kOpaqueCell - 1 to 2 * kOpaqueCell.
                const int x0 = std::max(cx * kOpaqueCell - 1, 0),
                          x1 = std::min((cx + 1) * kOpaqueCell + 1, texelsWide);
                const int y0 = std::max(cy * kOpaqueCell - 1, 0),
                          y1 = std::min((cy + 1) * kOpaqueCell + 1, texelsHigh);
                bool full = true;
                for (int y = y0; full && y < y1; ++y) {
                    const std::uint8_t* row =
                        &alpha[std::size_t(y) * std::size_t(texelsWide) + std::size_t(x0)];
                    // A single texel below 255 in the cell or its ring leaves the cell out.
                    full = std::all_of(row, row + (x1 - x0), [](std::uint8_t a) { return a == 255; });
                }
                if (full)
                    opaque.emplace_back(left + float(cx * kOpaqueCell), bottom + float(cy * kOpaqueCell),
                                        float(kOpaqueCell), float(kOpaqueCell));
            }
        }
        // Too many cells gives no rectangles, and then this layer hides nothing of the others.
        m_opaqueRects = disjointCover(opaque);
    }

    // Each frame: the cover's rectangles, showing the picture texel for texel.
    m_coverRects = cover;
    // coverAtlas measures texture coordinates from this origin.
    m_pictureOrigin = CCPoint(left, bottom);
    m_cover.adopt(coverAtlas(cover));
    // False when the cover atlas could not be made; drawPicture then drops the picture and cover.
    return m_cover != nullptr;
}

} // namespace kvengine
