#pragma once

#include "engine/base/CCRetained.h"
#include "engine/textures/CCQuad.h"

namespace kvengine {
class CCRenderTexture;
class CCSprite;
class CCTexture2D;
} // namespace kvengine

class KVAlphaTestedBatchNode;

/// The still part of a screen's backdrop, an opaque picture and the caustics added over it, kept
/// as one picture the size of the viewport. Between two frames of the caustics' tiles (a tenth of a
/// second) both draw the same pixels, at the cost of a window of textured fill and some thousands
/// of alpha-tested triangles each frame on a software GL: the texture is filled only when what
/// they show changed, and each frame is one opaque quad over the picture's place, sampled texel
/// for pixel, so the pixels are those the two would have drawn.
///
/// The texture is made on the first draw and lives until release(). What counts as a change:
/// the GL projection, viewport and matrices the pair is drawn under (a moving screen is filled
/// again at each place), the picture's quad (frame, colour, opacity), texture and blending, and
/// the caustics' quads, transform, texture and blending.
class KVBackdropCache {
public:
    KVBackdropCache();
    ~KVBackdropCache();
    KVBackdropCache(const KVBackdropCache&) = delete;
    KVBackdropCache& operator=(const KVBackdropCache&) = delete;

    /// Draws the picture, then the caustics, as visiting them would under the current GL state,
    /// filling the texture first when it is missing or stale. False, having drawn nothing and let
    /// the texture go, when it cannot: the GL has no frame-buffer objects, the viewport is not the
    /// size of the texture (a transition's picture of the scene; the texture is made anew at the
    /// next size), or the pair cannot stand as one picture (see canCache).
    bool draw(kvengine::CCSprite* picture, KVAlphaTestedBatchNode* caustics);

    /// Lets the texture go (a screen that leaves the stage holds none).
    void release();
    bool hasTexture() const;
    /// How many times the texture was filled since it was made.
    int getFillCount() const { return m_fills; }

private:
    // Everything the pair's pixels depend on, as drawn last.
    struct State {
        float projection[16] = {};
        int viewport[4] = {};
        float pictureMatrix[16] = {};
        float causticsMatrix[16] = {};
        kvengine::ccV3F_C4B_T2F_Quad pictureQuad;
        unsigned pictureTexture = 0;
        unsigned causticsTexture = 0;
        int pictureBlend[2] = {};
        int causticsBlend[2] = {};
        unsigned long causticsRevision = 0;
        const void* picture = nullptr;
        const void* caustics = nullptr;
        bool upsideDown = false; // filled rows from the top (see fill)
        bool operator==(const State& other) const;
    };

    /// Whether the pair can be drawn from one picture: both visible and free of children and
    /// grids; the picture unrotated, covering the caustics' area, and opaque: drawn without
    /// blending, or over texels that are all opaque (read back once per texture and frame), so
    /// that the texture holds every pixel of its place whatever lay under it.
    bool canCache(kvengine::CCSprite* picture, KVAlphaTestedBatchNode* caustics);
    /// Whether the texels of the quad's rectangle of the texture are all opaque.
    bool samplesOpaqueTexels(kvengine::CCTexture2D* texture, const kvengine::ccV3F_C4B_T2F_Quad& quad);
    /// Makes the texture at the viewport's size; false when the GL cannot fill one.
    bool makeTexture(int pixelsWide, int pixelsHigh);
    void fill(kvengine::CCSprite* picture, KVAlphaTestedBatchNode* caustics, const State& state);
    /// The opaque quad over the picture's place, under the picture's matrix.
    void drawTexture(const State& state) const;

    kvengine::CCRetained<kvengine::CCRenderTexture> m_texture;
    State m_filled;
    bool m_noFramebuffers = false;
    // The last answer of samplesOpaqueTexels, and what it was for.
    unsigned m_checkedTexture = 0;
    kvengine::ccV3F_C4B_T2F_Quad m_checkedQuad;
    bool m_checkedOpaque = false;
    int m_fills = 0;
};
