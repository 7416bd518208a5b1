/*
 * Builds sprite frames, each a rectangle of a texture stored in texels and in points, with its
 * rotation flag, trim offset and untrimmed size. createWithTexture and copyInto both go through
 * initWithTexture, which derives the point rectangle from the director's content scale factor at
 * the time of the call.
 */
#include "engine/sprites/CCSpriteFrame.h"

#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/textures/CCTexture2D.h"

namespace kvengine {

// The argument order differs from initWithTexture (rotated comes second here); ccCreate is handed
// them in initWithTexture's order.
CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* texture, bool rotated,
                                                const CCRect& rectInPixels, const CCPoint& offsetInPixels,
                                                const CCSize& untrimmedSizeInPixels) {
    return ccCreate<CCSpriteFrame>(&CCSpriteFrame::initWithTexture, texture, rectInPixels, rotated,
                                   offsetInPixels, untrimmedSizeInPixels);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* texture, const CCRect& rectInPixels, bool rotated,
                                    const CCPoint& offsetInPixels, const CCSize& untrimmedSizeInPixels) {
    m_texture = texture;
    m_rectInPixels = rectInPixels;
    // The point rectangle divides every component by this factor: with a factor of 2, a rectangle
    // of (10, 20, 64, 32) texels becomes (5, 10, 32, 16) points.
    const float f = CCDirector::sharedContentScaleFactor();
    m_rect = CCRect(rectInPixels.origin.x / f, rectInPixels.origin.y / f, rectInPixels.size.width / f,
                    rectInPixels.size.height / f);
    m_rotated = rotated;
    m_offsetInPixels = offsetInPixels;
    m_originalSizeInPixels = untrimmedSizeInPixels;
    return true;
}

CCObject* CCSpriteFrame::copyInto(CCCopyHolder* holder) {
    (void)holder; // a frame is always copied into a new object
    // The copy re-derives its point rectangle from the stored texels, so it uses the scale factor
    // current at copy time.
    auto* copy = new CCSpriteFrame();
    if (!copy->initWithTexture(m_texture, m_rectInPixels, m_rotated, m_offsetInPixels,
                               m_originalSizeInPixels))
        logDebugMessage("CCSpriteFrame: the copy could not take the frame's texture and rectangles");
    return copy;
}

} // namespace kvengine
