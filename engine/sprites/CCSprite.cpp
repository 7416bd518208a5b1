/*
 * Implements a sprite that draws one textured quad, either by itself or as one quad in a batch
 * node's texture atlas. Factories run an init, then autorelease the sprite on success or release
 * it on failure. Setting the texture rectangle stores the pixel and point rectangles, the texture
 * coordinates and a centring offset, then either builds the local corners or queues the sprite
 * with its batch. A dirty batched sprite rebuilds its corners in updateTransform, while a simple
 * one writes moved corners straight into the atlas. Colour changes reach both the sprite's own
 * quad and, when batched, its atlas quad.
 */
#include "engine/sprites/CCSprite.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCQuadArrays.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureAtlas.h"
#include "engine/textures/CCTextureCache.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace kvengine {

namespace {

// Multiplier from degrees to radians, used for rotation and skew angles.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr ccBlendFunc kStraightAlphaBlend{770, 771};

float contentScale() {
    return CCDirector::sharedContentScaleFactor();
}

// Shared tail of the factories: a failed init releases the sprite made by new and returns null,
// and a good one is autoreleased, so a caller that keeps it must retain it.
CCSprite* finishCreate(CCSprite* sprite, bool ok) {
    if (!ok) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// The tangent of the X skew shears x by y, and the tangent of the Y skew shears y by x: a
// 45-degree X skew moves x one unit for each unit of y.
CCAffineTransform skewTransform(float skewX, float skewY) {
    return makeAffineTransform(1.0f, std::tan(skewY * kDegreesToRadians), std::tan(skewX * kDegreesToRadians),
                               1.0f, 0.0f, 0.0f);
}

} // namespace

// --- creation --------------------------------------------------------------------------------

CCSprite* CCSprite::createWithFile(const char* file) {
    auto* sprite = new CCSprite();
    return finishCreate(sprite, sprite->initWithFile(file));
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture) {
    auto* sprite = new CCSprite();
    return finishCreate(sprite, sprite->initWithTexture(texture));
}

CCSprite* CCSprite::createWithSpriteFrame(CCSpriteFrame* frame) {
    auto* sprite = new CCSprite();
    return finishCreate(sprite, sprite->initWithSpriteFrame(frame));
}

CCSprite* CCSprite::createWithSpriteFrameName(const char* name) {
    CCSpriteFrame* frame = CCSpriteFrameCache::getInstance()->findSpriteFrameByName(name);
    // Null, rather than a blank sprite, when the name is not in the cache.
    return frame ? createWithSpriteFrame(frame) : nullptr; // the cache logged the missing name
}

CCSprite::CCSprite() {
    // The constructor already leaves a blank self-rendered sprite, so each factory's init path
    // runs init a second time over it.
    if (!CCSprite::init()) logDebugMessage("CCSprite: the blank sprite could not be set up");
}

CCSprite::~CCSprite() {
    // Batched sprites are retained by their batch node; a sprite queued without being in its
    // descendants (a tile drawn through insertQuadFromSprite) must not stay on the queue.
    if (m_updateSlot != kIndexNotInitialized && m_batchNode) m_batchNode->forgetQueuedSprite(this);
}

// --- initialisation ----------------------------------------------------------------------------

bool CCSprite::init() {
    // Puts back a blank self-rendered sprite. useSelfRender must come before setTexture, because
    // setTexture does nothing while m_usesBatchNode is set.
    m_dirty = m_recursiveDirty = false;
    useSelfRender();
    m_opacity = 255;
    m_color = m_colorUnmodified = ccColor3B{255, 255, 255};
    m_opacityModifyRGB = true;
    m_blendFunc = kCCPremultipliedBlend;
    setTexture(nullptr);
    m_quad = ccV3F_C4B_T2F_Quad();
    m_flipX = m_flipY = false;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_offsetPositionInPixels = CCPointZero;
    m_honorParentTransform = kHonorAll;
    m_hasChildren = false;
    const ccColor4B white{255, 255, 255, 255};
    m_quad.tl.colors = m_quad.bl.colors = m_quad.tr.colors = m_quad.br.colors = white;
    // Runs last, after the flips and offset are reset, since it derives the texture coordinates
    // and the corner offset from them.
    setTextureRectInPixels(CCRectZero, false, CCSizeZero);
    return true;
}

bool CCSprite::initWithTextureRect(CCTexture2D* texture, const CCRect& rect) {
    // init runs first, so any earlier batch membership is dropped before the texture is set. The
    // rect is in points and setTextureRect scales it to pixels.
    if (!init()) return false;
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool CCSprite::initWithTexture(CCTexture2D* texture) {
    if (!texture) {
        logDebugMessage("CCSprite: no texture to show");
        return false;
    }
    const CCSize size = texture->getContentSize();
    // The whole texture as the rect: a 64x32 content size gives (0, 0, 64, 32).
    return initWithTextureRect(texture, CCRect(0, 0, size.width, size.height));
}

bool CCSprite::initWithFile(const char* file) {
    CCTexture2D* texture = file ? CCTextureCache::getInstance()->addImage(file) : nullptr;
    if (!texture) {
        logDebugMessage("CCSprite: cannot load the image %s", file ? file : "(null)");
        return false;
    }
    return initWithTexture(texture);
}

bool CCSprite::initWithSpriteFrame(CCSpriteFrame* frame) {
    if (!frame) {
        logDebugMessage("CCSprite: no sprite frame to show");
        return false;
    }
    // setDisplayFrame then replaces the plain rect with the frame's pixel rect, rotation, offset
    // and original size.
    const bool ok = initWithTextureRect(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return ok;
}

bool CCSprite::initWithBatchNodeRect(CCSpriteBatchNode* batchNode, const CCRect& rect) {
    if (!batchNode) {
        logDebugMessage("CCSprite: no batch node");
        return false;
    }
    // The batch is joined after init, because init's useSelfRender clears any batch membership.
    const bool ok = initWithTextureRect(batchNode->getTexture(), rect);
    useBatchNode(batchNode);
    return ok;
}

bool CCSprite::initWithBatchNodeRectInPixels(CCSpriteBatchNode* batchNode, const CCRect& rect) {
    if (!batchNode || !batchNode->getTexture()) {
        logDebugMessage("CCSprite: no batch node texture");
        return false;
    }
    // initWithTexture first covers the whole texture. The pixel rect then replaces it, with its
    // own size as the untrimmed size, while the sprite is still self-rendered, so its corners are
    // built; only then does the sprite join the batch.
    if (!initWithTexture(batchNode->getTexture())) return false;
    setTextureRectInPixels(rect, false, rect.size);
    useBatchNode(batchNode);
    return true;
}

// --- rectangle ---------------------------------------------------------------------------------

void CCSprite::setTextureRect(const CCRect& rect) {
    const float f = contentScale();
    // Point rect to pixels by the content scale: with a factor of 2, (10, 10, 32, 32) becomes (20,
    // 20, 64, 64).
    const CCRect pixels(rect.origin.x * f, rect.origin.y * f, rect.size.width * f, rect.size.height * f);
    setTextureRectInPixels(pixels, false, pixels.size);
}

void CCSprite::setTextureRectInPixels(const CCRect& rect, bool rotated, const CCSize& untrimmedSize) {
    m_rectInPixels = rect;
    const float f = contentScale();
    // Keeps the point rect in step with the pixel rect by dividing each value by the content
    // scale.
    m_rect = CCRect(rect.origin.x / f, rect.origin.y / f, rect.size.width / f, rect.size.height / f);
    m_rectRotated = rotated;
    // The content size is the untrimmed size, so a trimmed frame's rect can be smaller than the
    // node.
    setContentSizeInPixels(untrimmedSize);
    updateTextureCoords(m_rectInPixels);

    // The frame's offset from the centre is mirrored by the flips, then the trimmed rect is
    // centred in the untrimmed size: content 100 wide, rect 60 wide and offset 5 give x = 5 + 20 =
    // 25.
    CCPoint relative = m_unflippedOffsetPositionFromCenter;
    if (m_flipX) relative.x = -relative.x;
    if (m_flipY) relative.y = -relative.y;
    m_offsetPositionInPixels.x = relative.x + (m_contentSizeInPixels.width - m_rectInPixels.size.width) / 2;
    m_offsetPositionInPixels.y = relative.y + (m_contentSizeInPixels.height - m_rectInPixels.size.height) / 2;

    // A batched sprite's corners depend on its node transform, so it is only queued for
    // updateTransform; a self-rendered sprite builds its local corners now.
    if (m_usesBatchNode)
        queueForUpdate();
    else
        buildSelfQuadPositions();
}

void CCSprite::buildSelfQuadPositions() {
    // Local corners before any node transform: the offset is the bottom-left corner, the rect size
    // spans the quad and z stays 0.
    const float x1 = m_offsetPositionInPixels.x;
    const float y1 = m_offsetPositionInPixels.y;
    const float x2 = x1 + m_rectInPixels.size.width;
    const float y2 = y1 + m_rectInPixels.size.height;
    m_quad.bl.vertices = ccVertex3F{x1, y1, 0};
    m_quad.br.vertices = ccVertex3F{x2, y1, 0};
    m_quad.tl.vertices = ccVertex3F{x1, y2, 0};
    m_quad.tr.vertices = ccVertex3F{x2, y2, 0};
}

void CCSprite::updateTextureCoords(const CCRect& rect) {
    // Batched sprites read the atlas's texture, since setTexture ignores them. A texture with a
    // width or height of 0 leaves the coordinates as they were, which avoids a division by zero.
    CCTexture2D* texture = m_usesBatchNode && m_textureAtlas ? m_textureAtlas->getTexture() : m_texture;
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) return;
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    // Texture coordinates are fractions of the texture's pixel size: x 64 in a 256-wide texture
    // gives left 0.25.
    float left = rect.origin.x / wide;
    float top = rect.origin.y / high;
    // A rotated rect is stored turned a quarter in the texture, so its width runs along v and its
    // height along u, and each flip swaps the pair on the other axis.
    if (m_rectRotated) {
        float right = left + rect.size.height / wide;
        float bottom = top + rect.size.width / high;
        if (m_flipX) std::swap(top, bottom);
        if (m_flipY) std::swap(left, right);
        m_quad.bl.texCoords = ccTex2F{left, top};
        m_quad.br.texCoords = ccTex2F{left, bottom};
        m_quad.tl.texCoords = ccTex2F{right, top};
        m_quad.tr.texCoords = ccTex2F{right, bottom};
    } else {
        float right = left + rect.size.width / wide;
        float bottom = top + rect.size.height / high;
        if (m_flipX) std::swap(left, right);
        if (m_flipY) std::swap(top, bottom);
        // The quad's bottom corners take the larger v, so texture rows are counted from the top of
        // the image.
        m_quad.bl.texCoords = ccTex2F{left, bottom};
        m_quad.br.texCoords = ccTex2F{right, bottom};
        m_quad.tl.texCoords = ccTex2F{left, top};
        m_quad.tr.texCoords = ccTex2F{right, top};
    }
}

void CCSprite::setDisplayFrame(CCSpriteFrame* frame) {
    if (!frame) {
        logDebugMessage("CCSprite::setDisplayFrame: null frame ignored");
        return;
    }
    // The offset is stored before setTextureRectInPixels, which mirrors it and applies it.
    m_unflippedOffsetPositionFromCenter = frame->getOffsetInPixels();
    CCTexture2D* texture = frame->getTexture();
    // A new texture also resets the blend and the premultiplied-tint flag through updateBlendFunc;
    // for batched sprites setTexture does nothing.
    if (texture != m_texture) setTexture(texture);
    m_rectRotated = frame->isRotated();
    setTextureRectInPixels(frame->getRectInPixels(), frame->isRotated(), frame->getOriginalSizeInPixels());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame) const {
    if (!frame) return false;
    const uint32_t mine = m_texture ? m_texture->getName() : 0;
    const uint32_t theirs = frame->getTexture() ? frame->getTexture()->getName() : 0;
    // A match needs the same point rect and the same texture name. A missing texture counts as
    // name 0 on either side.
    return rectEqualToRect(m_rect, frame->getRect()) && mine == theirs;
}

CCSpriteFrame* CCSprite::createDisplayedFrame() {
    // Rebuilds a frame from the texture, rect, rotation, offset and untrimmed size that
    // setDisplayFrame stored.
    return CCSpriteFrame::createWithTexture(m_texture, m_rectRotated, m_rectInPixels,
                                            m_unflippedOffsetPositionFromCenter, m_contentSizeInPixels);
}

void CCSprite::setFlipX(bool flip) {
    // Nothing changes when the flag is unchanged. Otherwise the rect is set again with its current
    // values, so the texture coordinates and the mirrored offset follow the flip.
    if (m_flipX == flip) return;
    m_flipX = flip;
    setTextureRectInPixels(m_rectInPixels, m_rectRotated, m_contentSizeInPixels);
}

void CCSprite::setFlipY(bool flip) {
    if (m_flipY == flip) return;
    m_flipY = flip;
    setTextureRectInPixels(m_rectInPixels, m_rectRotated, m_contentSizeInPixels);
}

// --- batch membership ----------------------------------------------------------------------------

void CCSprite::useBatchNode(CCSpriteBatchNode* batchNode) {
    // Only records the membership and the atlas used for texture coordinates and quad writes;
    // nothing is queued or written here.
    m_usesBatchNode = true;
    m_textureAtlas = batchNode ? batchNode->getTextureAtlas() : nullptr;
    m_batchNode = batchNode;
}

void CCSprite::queueForUpdate() {
    // Always marks the sprite dirty, but enqueues it only when m_updateSlot shows it is not on the
    // batch's queue already.
    m_dirty = true;
    if (m_updateSlot == kIndexNotInitialized && m_usesBatchNode && m_batchNode)
        m_batchNode->queueSpriteForUpdate(this);
}

void CCSprite::useSelfRender() {
    // The sprite leaves the batch's queue while m_batchNode is still known; then every batch link
    // is cleared and the local corners are rebuilt.
    if (m_updateSlot != kIndexNotInitialized && m_batchNode) m_batchNode->forgetQueuedSprite(this);
    m_updateSlot = kIndexNotInitialized;
    m_atlasIndex = kIndexNotInitialized;
    m_usesBatchNode = false;
    m_textureAtlas = nullptr;
    m_batchNode = nullptr;
    m_dirty = m_recursiveDirty = false;
    buildSelfQuadPositions();
}

void CCSprite::markBatchDirty() {
    // m_recursiveDirty stops repeated work: once it is set, later changes skip the queueing and
    // the walk over the children until updateTransform or setDirtyRecursively clears it.
    if (!m_usesBatchNode || m_recursiveDirty) return;
    m_recursiveDirty = true;
    queueForUpdate();
    if (m_hasChildren) setDirtyRecursively(true);
}

bool CCSprite::isSimpleInBatch() const {
    // Fast-path test: a clean, visible, batched sprite that sits directly on its batch, has no
    // rotation, skew or children, and holds a slot within the atlas can have its corners written
    // without a matrix.
    return m_usesBatchNode && !m_dirty && m_parent == static_cast<const CCNode*>(m_batchNode) &&
           m_rotation == 0.0f && m_skewX == 0.0f && m_skewY == 0.0f && !m_hasChildren && m_visible &&
           m_textureAtlas != nullptr && m_atlasIndex < m_textureAtlas->getTotalQuads();
}

ccV3F_C4B_T2F_Quad* CCSprite::atlasQuad() const {
    // Null when there is no atlas or the index is not among its quads.
    if (!m_textureAtlas || m_atlasIndex >= m_textureAtlas->getTotalQuads()) return nullptr;
    return m_textureAtlas->getQuads() + m_atlasIndex;
}

// The transform (scale, then position, less the scaled anchor) written out: the same products and
// sums, in the same order, as the general matrix gives for an angle and skew of 0, so a quad
// written here equals one rebuilt by updateTransform.
void CCSprite::writeSimpleCorners(ccV3F_C4B_T2F_Quad& quad) const {
    // With position 100, scale 2 and anchor 16, tx = 100 - 32 = 68; an offset x of 0 and a width
    // of 32 then put left at 68 and right at 132.
    const float tx = m_positionInPixels.x + m_scaleX * -m_anchorPointInPixels.x;
    const float ty = m_positionInPixels.y + m_scaleY * -m_anchorPointInPixels.y;
    const float x1 = m_offsetPositionInPixels.x;
    const float y1 = m_offsetPositionInPixels.y;
    const float x2 = x1 + m_rectInPixels.size.width;
    const float y2 = y1 + m_rectInPixels.size.height;
    const float left = x1 * m_scaleX + tx, right = x2 * m_scaleX + tx;
    const float bottom = y1 * m_scaleY + ty, top = y2 * m_scaleY + ty;
    quad.bl.vertices = ccVertex3F{left, bottom, m_vertexZ};
    quad.br.vertices = ccVertex3F{right, bottom, m_vertexZ};
    quad.tr.vertices = ccVertex3F{right, top, m_vertexZ};
    quad.tl.vertices = ccVertex3F{left, top, m_vertexZ};
}

void CCSprite::positionChanged() {
    // Any other sprite is only marked dirty. The fast path updates the corners of both m_quad and
    // the atlas quad at once, leaving the atlas quad's colours and texture coordinates as they
    // are.
    if (!isSimpleInBatch()) {
        markBatchDirty();
        return;
    }
    writeSimpleCorners(m_quad);
    ccV3F_C4B_T2F_Quad& target = m_textureAtlas->getQuads()[m_atlasIndex];
    target.bl.vertices = m_quad.bl.vertices;
    target.br.vertices = m_quad.br.vertices;
    target.tr.vertices = m_quad.tr.vertices;
    target.tl.vertices = m_quad.tl.vertices;
}

void CCSprite::setDirtyRecursively(bool value) {
    // Clearing the flag resets only this sprite's flags; each child that is a sprite is passed
    // true, and so on down its own children, while other children are skipped.
    m_recursiveDirty = value;
    if (value)
        queueForUpdate();
    else
        m_dirty = false;
    if (!m_hasChildren || !m_children) return;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        auto* child = dynamic_cast<CCSprite*>(m_children->objectAtIndex(i));
        if (child) child->setDirtyRecursively(true);
    }
}

void CCSprite::writeDegenerateQuad() {
    // Hides a batched sprite by collapsing all four corners to one point, so its quad covers no
    // pixels, and writes that to its atlas slot.
    m_quad.tl.vertices = m_quad.bl.vertices = m_quad.tr.vertices = m_quad.br.vertices = ccVertex3F{0, 0, 0};
    if (m_textureAtlas && m_atlasIndex != kIndexNotInitialized)
        m_textureAtlas->updateQuad(m_quad, m_atlasIndex);
    m_dirty = m_recursiveDirty = false;
}

void CCSprite::updateTransform() {
    // Only a dirty sprite is rebuilt; an invisible one is collapsed instead.
    if (!m_dirty) return;
    if (!m_visible) {
        writeDegenerateQuad();
        return;
    }
    // Direct means no parent, or the batch itself as parent, so only the sprite's own transform
    // applies.
    const bool direct = !m_parent || m_parent == static_cast<CCNode*>(m_batchNode);
    if (direct && m_rotation == 0.0f && m_skewX == 0.0f && m_skewY == 0.0f) {
        // The same corners as positionChanged's fast path, but written through updateQuad together
        // with the colours and texture coordinates.
        writeSimpleCorners(m_quad);
        if (m_textureAtlas && m_atlasIndex != kIndexNotInitialized)
            m_textureAtlas->updateQuad(m_quad, m_atlasIndex);
        m_dirty = m_recursiveDirty = false;
        return;
    }
    CCAffineTransform matrix;
    if (direct) {
        // Most batched sprites are not rotated: skip the trigonometry for them.
        const float radians = -m_rotation * kDegreesToRadians;
        const float c = m_rotation == 0.0f ? 1.0f : std::cos(radians);
        const float s = m_rotation == 0.0f ? 0.0f : std::sin(radians);
        // With rotation 90, radians is -pi/2, so c is about 0 and s is -1: a becomes about 0 and b
        // becomes -scaleX.
        matrix = makeAffineTransform(c * m_scaleX, s * m_scaleX, -s * m_scaleY, c * m_scaleY,
                                     m_positionInPixels.x, m_positionInPixels.y);
        // The skew matrix is concatenated only when a skew is set, and the anchor translation is
        // applied last.
        if (m_skewX != 0.0f || m_skewY != 0.0f)
            matrix = concatAffineTransform(skewTransform(m_skewX, m_skewY), matrix);
        matrix = translateAffineTransform(matrix, -m_anchorPointInPixels.x, -m_anchorPointInPixels.y);
    } else {
        // For nested sprites the walk goes from this sprite up to the batch, accumulating each
        // node's transform. previousHonor comes from the node just visited, so a sprite's
        // m_honorParentTransform decides which parts of its parent's transform are applied.
        matrix = CCAffineTransformIdentity;
        int previousHonor = kHonorAll;
        for (CCNode* p = this; p && p != static_cast<CCNode*>(m_batchNode); p = p->getParent()) {
            // A hidden ancestor below the batch hides this sprite too.
            if (!p->isVisible()) {
                writeDegenerateQuad();
                return;
            }
            CCAffineTransform n = CCAffineTransformIdentity;
            if (previousHonor & kHonorTranslate) {
                const CCPoint position = p->getPositionInPixels();
                n = translateAffineTransform(n, position.x, position.y);
            }
            if (previousHonor & kHonorRotate)
                n = rotateAffineTransform(n, -p->getRotation() * kDegreesToRadians);
            if (previousHonor & kHonorSkew)
                n = concatAffineTransform(skewTransform(p->getSkewX(), p->getSkewY()), n);
            if (previousHonor & kHonorScale) n = scaleAffineTransform(n, p->getScaleX(), p->getScaleY());
            const CCPoint anchor = p->getAnchorPointInPixels();
            n = translateAffineTransform(n, -anchor.x, -anchor.y);
            matrix = concatAffineTransform(matrix, n);
            auto* sprite = dynamic_cast<CCSprite*>(p);
            previousHonor = sprite ? sprite->m_honorParentTransform : kHonorAll;
        }
    }

    // Local corners from the offset and rect size, mapped by the matrix: x' = a x + c y + tx and
    // y' = b x + d y + ty.
    const float x1 = m_offsetPositionInPixels.x;
    const float y1 = m_offsetPositionInPixels.y;
    const float x2 = x1 + m_rectInPixels.size.width;
    const float y2 = y1 + m_rectInPixels.size.height;
    auto corner = [&](float x, float y) {
        return ccVertex3F{x * matrix.a + y * matrix.c + matrix.tx, x * matrix.b + y * matrix.d + matrix.ty,
                          m_vertexZ};
    };
    m_quad.bl.vertices = corner(x1, y1);
    m_quad.br.vertices = corner(x2, y1);
    m_quad.tr.vertices = corner(x2, y2);
    m_quad.tl.vertices = corner(x1, y2);
    // The whole quad goes to the atlas only when a slot has been assigned; otherwise only m_quad
    // changes.
    if (m_textureAtlas && m_atlasIndex != kIndexNotInitialized)
        m_textureAtlas->updateQuad(m_quad, m_atlasIndex);
    m_dirty = m_recursiveDirty = false;
}

// --- node properties -----------------------------------------------------------------------------

void CCSprite::setVertexZ(float z) {
    // Vertex z, rotation, skew, visibility and anchor always mark the sprite dirty for a full
    // rebuild; the scale and position setters try positionChanged's fast path first.
    CCNode::setVertexZ(z);
    markBatchDirty();
}

void CCSprite::setRotation(float degrees) {
    CCNode::setRotation(degrees);
    markBatchDirty();
}

void CCSprite::setScaleX(float scale) {
    CCNode::setScaleX(scale);
    positionChanged();
}

void CCSprite::setScaleY(float scale) {
    CCNode::setScaleY(scale);
    positionChanged();
}

void CCSprite::setScale(float scale) {
    CCNode::setScale(scale);
    positionChanged();
}

void CCSprite::setPosition(const CCPoint& position) {
    CCNode::setPosition(position);
    positionChanged();
}

void CCSprite::setPositionInPixels(const CCPoint& position) {
    CCNode::setPositionInPixels(position);
    positionChanged();
}

void CCSprite::setSkewX(float degrees) {
    CCNode::setSkewX(degrees);
    markBatchDirty();
}

void CCSprite::setSkewY(float degrees) {
    CCNode::setSkewY(degrees);
    markBatchDirty();
}

void CCSprite::setVisible(bool visible) {
    CCNode::setVisible(visible);
    markBatchDirty();
}

void CCSprite::setAnchorPoint(const CCPoint& point) {
    CCNode::setAnchorPoint(point);
    markBatchDirty();
}

void CCSprite::setRelativeAnchorPoint(bool relative) {
    CCNode::setRelativeAnchorPoint(relative);
    markBatchDirty();
}

// --- children --------------------------------------------------------------------------------------

void CCSprite::addChildAtZWithTag(CCNode* child, int z, int tag) {
    auto* sprite = dynamic_cast<CCSprite*>(child);
    // A batched sprite keeps its children as quads in the batch's atlas, so a child that is not a
    // sprite is refused.
    if (m_usesBatchNode && child && !sprite) {
        logDebugMessage("CCSprite::addChild: a batched sprite takes only sprites as children");
        return;
    }
    CCNode::addChildAtZWithTag(child, z, tag);
    if (!child || child->getParent() != this) return; // refused by the node
    // The child's quad goes into the atlas at the index the batch computes for its z.
    // m_hasChildren lets markBatchDirty and setDirtyRecursively reach the children.
    if (m_usesBatchNode && m_batchNode)
        m_batchNode->insertSpriteIntoAtlas(sprite, m_batchNode->computeAtlasIndexForChild(sprite, z));
    m_hasChildren = true;
}

void CCSprite::addChildAtZ(CCNode* child, int z) {
    if (!child) {
        logDebugMessage("CCSprite::addChild: null child refused");
        return;
    }
    addChildAtZWithTag(child, z, child->getTag());
}

void CCSprite::addChild(CCNode* child) {
    if (!child) {
        logDebugMessage("CCSprite::addChild: null child refused");
        return;
    }
    addChildAtZWithTag(child, child->getZOrder(), child->getTag());
}

void CCSprite::removeChild(CCNode* child, bool cleanup) {
    if (!child || child->getParent() != this) return;
    // The child's quad leaves the atlas before the node lets go of the child, while the child is
    // still sure to exist.
    if (m_usesBatchNode && m_batchNode)
        if (auto* sprite = dynamic_cast<CCSprite*>(child)) m_batchNode->removeSpriteFromAtlas(sprite);
    CCNode::removeChild(child, cleanup);
}

void CCSprite::removeAllChildren(bool cleanup) {
    if (m_usesBatchNode && m_batchNode && m_children) {
        for (unsigned i = 0; i < m_children->count(); ++i)
            if (auto* sprite = dynamic_cast<CCSprite*>(m_children->objectAtIndex(i)))
                m_batchNode->removeSpriteFromAtlas(sprite);
    }
    CCNode::removeAllChildren(cleanup);
    // m_hasChildren is cleared only here; removeChild leaves it set even when the last child goes.
    m_hasChildren = false;
}

void CCSprite::reorderChild(CCNode* child, int z) {
    if (!child || child->getParent() != this) {
        logDebugMessage("CCSprite::reorderChild: not a child of this sprite");
        return;
    }
    if (child->getZOrder() == z) return;
    if (!m_usesBatchNode) {
        CCNode::reorderChild(child, z);
        return;
    }
    // For a batched sprite, reordering means removing and adding again, so that the atlas index
    // follows the new z; the retain keeps the child alive while it has no parent.
    child->retain();
    removeChild(child, false);
    addChildAtZ(child, z);
    child->release();
}

// --- drawing -----------------------------------------------------------------------------------------

void CCSprite::draw() {
    // Fill rate is what software GL runs short of: a quad that would leave every pixel as it was
    // is not drawn at all, and an opaque one is drawn without reading the pixels under it.
    const ccColor4B& color = m_quad.tl.colors;
    // The top-left colour stands for all four corners, since updateColor gives every corner the
    // same colour.
    if (blendShowsNothing(m_blendFunc, color)) return;
    // Blending is turned off only when the replace test holds and blending was on, so the restore
    // at the end turns back on only what was turned off here.
    const bool blendOff =
        blendIsReplace(m_blendFunc, color.a, m_texture != nullptr && m_texture->isOpaque()) &&
        glIsEnabled(GL_BLEND);
    if (blendOff) glDisable(GL_BLEND);
    // The premultiplied blend is what the code restores to, so only a different blend needs
    // setting and resetting.
    const bool changeBlend = !blendOff && m_blendFunc != kCCPremultipliedBlend;
    if (changeBlend) glBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    glBindTexture(GL_TEXTURE_2D, m_texture ? m_texture->getName() : 0);
    pointArraysAtCorners(&m_quad.tl);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (changeBlend) glBlendFunc(kCCPremultipliedBlend.src, kCCPremultipliedBlend.dst);
    if (blendOff) glEnable(GL_BLEND);
}

// --- texture and colour ----------------------------------------------------------------------------

void CCSprite::setTexture(CCTexture2D* texture) {
    // Batched sprites ignore this: their texture is the batch atlas's.
    if (m_usesBatchNode) return;
    m_texture = texture;
    updateBlendFunc();
}

void CCSprite::updateBlendFunc() {
    // No texture counts as straight alpha. The premultiplied-tint flag follows the texture, and
    // setColor reads it.
    if (!m_texture || !m_texture->hasPremultipliedAlpha()) {
        m_blendFunc = kStraightAlphaBlend;
        m_opacityModifyRGB = false;
    } else {
        m_blendFunc = kCCPremultipliedBlend;
        m_opacityModifyRGB = true;
    }
}

void CCSprite::setColor(const ccColor3B& color) {
    m_colorUnmodified = color;
    m_color = color;
    if (m_opacityModifyRGB) {
        // With a premultiplied texture the colour is scaled by the opacity: red 255 at opacity 51
        // stores 51.
        m_color.r = static_cast<uint8_t>(color.r * m_opacity / 255);
        m_color.g = static_cast<uint8_t>(color.g * m_opacity / 255);
        m_color.b = static_cast<uint8_t>(color.b * m_opacity / 255);
    }
    updateColor();
}

ccColor3B CCSprite::getColor() {
    // With a premultiplied texture this returns the colour as it was given, not the scaled copy.
    return m_opacityModifyRGB ? m_colorUnmodified : m_color;
}

void CCSprite::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    // setColor rescales the colour and calls updateColor itself; the second call covers straight
    // alpha, where only the alpha byte changes.
    if (m_opacityModifyRGB) setColor(m_colorUnmodified);
    updateColor();
}

void CCSprite::updateColor() {
    const ccColor4B color{m_color.r, m_color.g, m_color.b, m_opacity};
    m_quad.tl.colors = m_quad.bl.colors = m_quad.tr.colors = m_quad.br.colors = color;
    if (!m_usesBatchNode) return;
    // A batched sprite that holds a slot writes the colour straight into its atlas quad; without a
    // slot it is queued, so the colour goes in with the next rebuild.
    if (ccV3F_C4B_T2F_Quad* target = atlasQuad())
        target->tl.colors = target->bl.colors = target->tr.colors = target->br.colors = color;
    else
        queueForUpdate();
}

} // namespace kvengine
