#pragma once
// Nodes of the environment layers that cost a software GL less fill than a plain sprite for the
// same picture. A backdrop that is a vertical gradient is drawn as bands of vertex colours
// (KVRowGradient). Others skip their faintest texels. Large layers (caustics over
// the whole level, weed covering the window) are mostly transparent or nearly so: dropping those
// texels with the alpha test, before blending, spares most of their fill on a software GL, and
// what they would have added is below what the eye sees. The parts of their quads over texels that
// the test would drop everywhere are not sent at all (KVTexelCoverage): a software GL shades a
// fragment before the test discards it.

#include "engine/base/CCRetained.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "game/environment/KVRowGradient.h"
#include "game/environment/KVTexelCoverage.h"

#include <memory>
#include <vector>

/// Texels with alpha at or below this (0..1) are not drawn.
constexpr float kEnvDroppedAlpha = 0.05f;

/// A corner of an untextured quad whose colour (0..1) is not rounded to bytes.
struct KVColourCorner {
    float x, y, z;
    float colour[4];
};

/// A sprite that draws a picture whose rows are each of one colour as bands of vertex colours,
/// and any other picture, or a quad the bands cannot follow, as a plain sprite does.
class KVGradientSprite : public kvengine::CCSprite {
public:
    CC_DECLARE_CLASS_NAME(KVGradientSprite, kvengine::CCSprite)

    /// Autoreleased, showing the picture of the file; null (logged) when it cannot be loaded.
    static KVGradientSprite* createWithFile(const char* path);
    void draw() override;
    /// Whether the last draw sent bands rather than the textured quad.
    bool drewBands() const { return m_drewBands; }
    /// Tile layers drawn after the sprite, over it: the bands leave out what their opaque
    /// rectangles hide (CCTMXLayer::hidingRects), cut with the colours they have there.
    void setOccluders(const std::vector<kvengine::CCTMXLayer*>& layers);
    /// The quads the last draw of bands sent.
    size_t getDrawnBandCount() const { return m_drawnBands; }

private:
    /// The corners of the bands' pieces that `hiding` leaves to be seen; null to draw every band
    /// whole (no hiding, or bands that are not upright rectangles of one colour along x).
    const std::vector<KVColourCorner>* shownBands(const std::vector<kvengine::CCRect>& hiding);

    KVRowGradient m_gradient;
    /// The texture m_gradient was read from; held, so that another texture cannot take its place
    /// (and its name) unnoticed.
    kvengine::CCRetained<kvengine::CCTexture2D> m_readFrom;
    bool m_isGradient = false;
    bool m_drewBands = false;
    std::vector<kvengine::ccV3F_C4B_T2F_Quad> m_cutFrom; // the quad m_bands were made for
    std::vector<kvengine::ccV3F_C4B_T2F_Quad> m_bands;
    unsigned long m_bandsRevision = 0;
    std::vector<kvengine::CCRetained<kvengine::CCTMXLayer>> m_occluders;
    std::vector<kvengine::CCRect> m_hiddenBy; // the rectangles m_shownBands were cut by
    unsigned long m_shownRevision = ~0ul;     // the bands' revision they were cut from
    bool m_bandsShowable = false;             // m_shownBands hold pieces
    std::vector<KVColourCorner> m_shownBands;
    size_t m_drawnBands = 0;
};

/// A sprite drawn with the alpha test.
class KVAlphaTestedSprite : public kvengine::CCSprite {
public:
    CC_DECLARE_CLASS_NAME(KVAlphaTestedSprite, kvengine::CCSprite)

    /// Autoreleased, showing the frame; null when the frame is null.
    static KVAlphaTestedSprite* createWithSpriteFrame(kvengine::CCSpriteFrame* frame);
    void draw() override;

private:
    std::shared_ptr<const KVTexelCoverage> m_coverage;   // shared with the other sprites of the texture
    std::vector<kvengine::ccV3F_C4B_T2F_Quad> m_cutFrom; // the quads m_parts were cut from
    std::vector<kvengine::ccV3F_C4B_T2F_Quad> m_parts;
};

/// A sprite batch drawn with the alpha test.
class KVAlphaTestedBatchNode : public kvengine::CCSpriteBatchNode {
public:
    CC_DECLARE_CLASS_NAME(KVAlphaTestedBatchNode, kvengine::CCSpriteBatchNode)

    /// Autoreleased batch of the texture, dropping texels at or below `droppedAlpha`; null when
    /// the texture is null.
    static KVAlphaTestedBatchNode* createWithTexture(kvengine::CCTexture2D* texture,
                                                     float droppedAlpha = kEnvDroppedAlpha);
    void draw() override;
    /// Brings the quads of the sprites changed since the batch last drew up to date, as drawing
    /// does first; returns a number that grows each time the quads came out different from what
    /// they were (frames, places, colours or visibility of the sprites), so that a picture made of
    /// them knows when it is stale.
    unsigned long refreshQuads();
    /// Tile layers drawn after the batch, over it: the parts of the batch that an opaque rectangle
    /// of one of them hides (CCTMXLayer::getOpaqueRects) are not drawn, while that layer shows, in
    /// the batch's scene and unturned, the picture the rectangles came from.
    void setOccluders(const std::vector<kvengine::CCTMXLayer*>& layers);
    /// The parts the last draw sent.
    size_t getDrawnPartCount() const { return m_drawnParts; }

private:
    /// m_parts without those under `hiding`.
    const std::vector<kvengine::ccV3F_C4B_T2F_Quad>& shownParts(const std::vector<kvengine::CCRect>& hiding);

    float m_droppedAlpha = kEnvDroppedAlpha;
    std::shared_ptr<const KVTexelCoverage> m_coverage; // shared with the other nodes of the texture
    bool m_partsCut = false;                           // m_parts hold the covered parts of m_cutFrom
    unsigned long m_quadsRevision = 0;
    std::vector<kvengine::ccV3F_C4B_T2F_Quad> m_cutFrom; // the quads m_parts were cut from
    std::vector<kvengine::ccV3F_C4B_T2F_Quad> m_parts;
    std::vector<kvengine::CCRetained<kvengine::CCTMXLayer>> m_occluders;
    std::vector<kvengine::CCRect> m_hiddenBy; // the rectangles m_shownParts were culled by
    unsigned long m_shownRevision = ~0ul;     // the quads' revision they were culled from
    std::vector<kvengine::ccV3F_C4B_T2F_Quad> m_shownParts;
    size_t m_drawnParts = 0;
};
