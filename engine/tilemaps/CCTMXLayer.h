#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/CCRetained.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/textures/CCQuad.h"
#include "engine/tilemaps/CCTMXMapInfo.h"

namespace kvengine {

class CCRenderTexture;
class CCSprite;
class CCTextureAtlas;

/// A plain growable array of 32-bit values (not reference-counted).
struct CCValueArrayData {
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
    std::uint32_t* items = nullptr; ///< malloc'd
};

/// New array with room for capacity values (0 becomes 1); null when memory runs out.
CCValueArrayData* createValueArrayData(std::uint32_t capacity);
void freeValueArrayData(CCValueArrayData* array);
/// False when the capacity cannot grow (the array is unchanged).
bool doubleValueArrayCapacity(CCValueArrayData* array);
/// Inserts value before index (an index past the count is clamped to it); false when full and
/// unable to grow.
bool insertIntoValueArrayData(CCValueArrayData* array, std::uint32_t value, std::uint32_t index);
/// Removes the value at index; an index not below the count is ignored.
void removeFromValueArrayData(CCValueArrayData* array, std::uint32_t index);

/// One tile layer of a TMX map: a sprite batch node whose atlas holds one quad per non-empty
/// cell, in row order from the top row. The cells are not nodes; one stamp sprite produces every
/// quad. No node can be added to a layer.
///
/// An orthogonal layer keeps a picture of its tiles: when first drawn, and again whenever a quad
/// changed, the quads are drawn into a texture of their own pixels, and each frame draws that
/// texture over the few rectangles that cover the tiles instead of a quad per tile. The picture
/// is the same but for the tiles' edges, where a tile drawn on its own reads the tileset's next
/// tile and the picture reads the next tile of the map. Layers with the alpha test, turned or
/// blended other than premultiplied tiles, a picture larger than the GL or kMaxPictureBytes
/// allows, one that would take the pictures of all layers past kMaxAllPicturesBytes (with a log
/// line), or a GL without frame buffers draw their quads; so does, from then on, a layer whose
/// picture found no memory (with a log line). Where opaque tile layers drawn over
/// the layer hide it (setOccluders), the picture's rectangles leave that out.
class CCTMXLayer : public CCSpriteBatchNode {
public:
    CCTMXLayer() = default;
    ~CCTMXLayer() override;

    const char* className() const override { return "CCTMXLayer"; }

    /// Autoreleased layer, or null when the tileset picture cannot be loaded or the atlas cannot
    /// be made. Takes over the layer info's GIDs only when the caller clears its ownsGIDs.
    static CCTMXLayer* createWithTilesetLayerMapInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo,
                                                     CCTMXMapInfo* mapInfo);
    [[nodiscard]] bool initWithTilesetLayerMapInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo,
                                                   CCTMXMapInfo* mapInfo);

    virtual CCTMXTilesetInfo* getTileset() const { return m_tileset; }
    virtual void setTileset(CCTMXTilesetInfo* tileset);
    virtual CCTMXProperties* getProperties() const { return m_properties; }
    virtual void setProperties(CCTMXProperties* properties);

    /// Writes the quads; called once after creation.
    void setupTiles();
    /// The layer property of that name, or null.
    CCString* findProperty(const char* name) const;

    /// Bottom-left corner of the cell's quad, in points.
    CCPoint tilePosition(const CCPoint& cell) const;
    int tileVertexZ(const CCPoint& cell) const;
    /// Node position of a layer offset given in tiles (uses the tile size in pixels).
    CCPoint layerOffset(const CCPoint& offsetInTiles) const;
    CCSprite* appendTile(std::uint32_t gid, const CCPoint& cell);
    void readLayerProperties();

    void addChildAtZWithTag(CCNode* child, int z, int tag) override;
    void addChildAtZ(CCNode* child, int z) override { addChildAtZWithTag(child, z, 0); }
    void addChild(CCNode* child) override { addChildAtZWithTag(child, 0, 0); }
    void removeChild(CCNode* child, bool cleanup) override;
    void draw() override;

    /// The most memory a layer's picture may take.
    static constexpr std::size_t kMaxPictureBytes = 64u << 20;
    /// The most memory the pictures of all layers alive may take together: two of the largest. A
    /// shipped level's layers, with the strips that continue them past the level's edges, keep
    /// about 5 MB of pictures; a map within its limits (CCTMXMapInfo) has up to eight layers of
    /// 64 MB pictures, and the strips around them more.
    static constexpr std::size_t kMaxAllPicturesBytes = 2 * kMaxPictureBytes;
    /// The memory the pictures of all layers alive take now.
    static std::size_t allPicturesBytes();
    /// Whether the layer draws from a picture of its tiles when it can (by default). A layer whose
    /// tiles change every frame draws faster without.
    void setKeepsPicture(bool keeps);
    bool keepsPicture() const { return m_keepsPicture; }
    /// Whether the last draw came from the picture.
    bool drewPicture() const { return m_drewPicture; }
    /// Rectangles of the layer, in its own space, where its picture is opaque (whole cells of
    /// kOpaqueCell x kOpaqueCell texels of alpha 1, and the texels around them, which filtering
    /// blends in), as of the picture's last making: what is drawn before the layer there is hidden
    /// by it, at any scale. Empty without a picture.
    const std::vector<CCRect>& getOpaqueRects() const { return m_opaqueRects; }
    static constexpr int kOpaqueCell = 8;
    /// Whether the layer has a picture that shows its quads as they are now.
    bool pictureIsCurrent() const;
    /// Of `occluders`, drawn after `node`, the opaque rectangles in `node`'s space of those that
    /// hide it now: shown in the same scene as `node`, their picture current, and neither turned
    /// nor skewed against it.
    static std::vector<CCRect> hidingRects(CCNode* node,
                                           const std::vector<CCRetained<CCTMXLayer>>& occluders);
    /// The layers of `layers` held as occluders of `hidden`: those that are not null nor `hidden`.
    static std::vector<CCRetained<CCTMXLayer>> heldOccluders(const std::vector<CCTMXLayer*>& layers,
                                                             const CCNode* hidden);
    /// Tile layers drawn after this one, over it: the picture's rectangles leave out what their
    /// opaque rectangles hide (hidingRects).
    void setOccluders(const std::vector<CCTMXLayer*>& layers);
    /// The rectangles the last draw from the picture sent.
    std::size_t getDrawnRectCount() const { return m_drawnRects; }

    const std::string& getLayerName() const { return m_layerName; }
    CCSize getLayerSize() const { return m_layerSize; }
    CCSize getMapTileSize() const { return m_mapTileSize; }
    /// GIDs of the cells, layer width x layer height, top row first; 0 is empty.
    const std::uint32_t* getGIDs() const { return m_gids; }
    std::uint32_t getMinGID() const { return m_minGID; }
    std::uint32_t getMaxGID() const { return m_maxGID; }
    std::uint8_t getLayerOpacity() const { return m_opacity; }
    int getLayerOrientation() const { return m_orientation; }
    bool isAutomaticVertexZ() const { return m_automaticVertexZ; }
    int getVertexZValue() const { return m_vertexZValue; }
    float getAlphaTestValue() const { return m_alphaTestValue; }
    /// For atlas quad i, the cell index x + y x layer width.
    const CCValueArrayData* getAtlasIndexes() const { return m_atlasIndexes; }

private:
    /// Draws the picture, made again when the quads changed; false when the layer has none.
    bool drawPicture();
    /// Whether the picture was made (or last failed to be) from the quads and texture as they are.
    bool madeFromTheQuads() const;
    /// Draws the quads into a new picture and lays its cover; false (nothing kept) when it cannot.
    bool makePicture();
    /// The atlas of the picture's rectangles that `hiding` leaves to be seen; null to draw them all.
    CCTextureAtlas* shownCover(const std::vector<CCRect>& hiding);
    /// A new atlas of the picture over `rects`, in the layer's space; null when it cannot be made.
    CCTextureAtlas* coverAtlas(const std::vector<CCRect>& rects) const;
    /// Keeps `picture` (null: none) in m_picture, counting its memory among all layers'.
    void keepPicture(CCRenderTexture* picture);

    CCSize m_layerSize;
    CCSize m_mapTileSize;
    std::uint32_t* m_gids = nullptr;
    std::size_t m_cellCount = 0;
    CCRetained<CCTMXTilesetInfo> m_tileset;
    int m_orientation = kCCTMXOrientationOrtho;
    CCRetained<CCTMXProperties> m_properties;
    std::string m_layerName;
    std::uint8_t m_opacity = 255;
    std::uint32_t m_minGID = 100000;
    std::uint32_t m_maxGID = 0;
    int m_vertexZValue = 0;
    bool m_automaticVertexZ = false;
    float m_alphaTestValue = 0;
    CCRetained<CCSprite> m_stampSprite;
    CCValueArrayData* m_atlasIndexes = nullptr;
    float m_contentScale = 1.0f;
    bool m_keepsPicture = true;
    bool m_drewPicture = false;
    /// The quads and texture the picture was made from (or, with no picture, last failed to be).
    std::vector<ccV3F_C4B_T2F_Quad> m_pictureOf;
    unsigned m_pictureOfTexture = 0;
    bool m_triedPicture = false;
    CCRetained<CCRenderTexture> m_picture;
    std::size_t m_pictureBytes = 0; // m_picture's share of allPicturesBytes
    /// The rectangles of the picture drawn each frame.
    CCRetained<CCTextureAtlas> m_cover;
    std::vector<CCRect> m_coverRects;
    CCPoint m_pictureOrigin; // the layer's point at the picture's texel (0, 0)
    unsigned long m_pictureRevision = 0;
    std::vector<CCRect> m_opaqueRects;
    std::vector<CCRetained<CCTMXLayer>> m_occluders;
    /// What the hiding rectangles m_hiddenBy, as of picture m_shownRevision, leave of the cover.
    std::vector<CCRect> m_hiddenBy;
    unsigned long m_shownRevision = ~0ul;
    CCRetained<CCTextureAtlas> m_shownCover;
    std::size_t m_drawnRects = 0;
};

} // namespace kvengine
