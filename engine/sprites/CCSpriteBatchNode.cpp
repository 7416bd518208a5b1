/*
 * Keeps every sprite under the node, at any depth, as one quad of a single texture atlas and draws
 * them all in one call. A sprite is placed by computeAtlasIndexForChild, then
 * insertSpriteIntoAtlas writes its quad, records it in the descendants array and shifts later
 * indices so position i and atlas index i stay equal. Changed sprites wait on an update queue,
 * each holding its own slot number. draw rebuilds the queued quads before drawing, so every quad
 * is current when it reaches GL.
 */
#include "engine/sprites/CCSpriteBatchNode.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/effects/CCGridBase.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureAtlas.h"
#include "engine/textures/CCTextureCache.h"

#include <algorithm>

namespace kvengine {

namespace {

// The cast is unchecked; it relies on the descendants and children arrays holding only CCSprite
// objects, which addChildAtZWithTag enforces.
CCSprite* spriteAt(CCArray* array, unsigned index) {
    return static_cast<CCSprite*>(array->objectAtIndex(index));
}

} // namespace

CCSpriteBatchNode* CCSpriteBatchNode::createWithFile(const char* file, uint32_t capacity) {
    auto* node = new CCSpriteBatchNode();
    if (!node->initWithFile(file, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

CCSpriteBatchNode* CCSpriteBatchNode::createWithTexture(CCTexture2D* texture, uint32_t capacity) {
    auto* node = new CCSpriteBatchNode();
    if (!node->initWithTexture(texture, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Sprites can outlive the node, so their queue slots are cleared and each descendant is switched
// back to self rendering, dropping its weak links to this node and its atlas.
CCSpriteBatchNode::~CCSpriteBatchNode() {
    // Sprites kept alive elsewhere must not write into the atlas that dies here.
    for (CCSprite* sprite : m_updateQueue)
        sprite->setUpdateSlot(CCSprite::kIndexNotInitialized);
    m_updateQueue.clear();
    if (m_descendants) {
        for (unsigned i = 0; i < m_descendants->count(); ++i)
            spriteAt(m_descendants, i)->useSelfRender();
    }
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* texture, uint32_t capacity) {
    // The blend is set before the texture check, so even a failed init leaves a defined value.
    m_blendFunc = kCCPremultipliedBlend;
    if (!texture) {
        logDebugMessage("CCSpriteBatchNode: no texture");
        return false;
    }
    auto* atlas = new CCTextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        logDebugMessage("CCSpriteBatchNode: cannot make an atlas of %u quads", capacity);
        return false;
    }
    // The atlas is adopted only after its init succeeds; on failure it is released above and the
    // node stays without one.
    m_textureAtlas.adopt(atlas);
    updateBlendFunc();
    if (!m_children) createChildrenArray();
    if (!m_descendants) m_descendants = CCArray::createWithCapacity(capacity);
    return m_children != nullptr && m_descendants != nullptr;
}

bool CCSpriteBatchNode::initWithFile(const char* file, uint32_t capacity) {
    // A null file is treated like an image that cannot load, so no null path reaches the texture
    // cache.
    CCTexture2D* texture = file ? CCTextureCache::getInstance()->addImage(file) : nullptr;
    if (!texture) {
        logDebugMessage("CCSpriteBatchNode: cannot load the image %s", file ? file : "(null)");
        return false;
    }
    return initWithTexture(texture, capacity);
}

// --- atlas bookkeeping -------------------------------------------------------------------------

void CCSpriteBatchNode::shiftDescendantIndices(unsigned position, int delta) {
    // Example: inserting at 2 in [a0,a1,a2,a3] gives [a0,a1,new,a2,a3]; starting at 3 moves the
    // old a2 and a3 to indices 3 and 4.
    for (unsigned i = position; i < m_descendants->count(); ++i) {
        CCSprite* sprite = spriteAt(m_descendants, i);
        sprite->setAtlasIndex(sprite->getAtlasIndex() + delta);
    }
}

bool CCSpriteBatchNode::increaseAtlasCapacity() {
    // The last step stops at the atlas's limit instead of overshooting it and failing.
    const uint32_t capacity =
        std::min<uint32_t>((m_textureAtlas->getCapacity() + 1) * 4 / 3, CCTextureAtlas::kMaxCapacity);
    // Growth repeats (n + 1) * 4 / 3: 29 becomes 40, and 0 becomes 1. The +1 keeps small
    // capacities from getting stuck. Once the cap is reached the result equals the current
    // capacity, which counts as full.
    if (capacity == m_textureAtlas->getCapacity()) {
        logDebugMessage("CCSpriteBatchNode: the atlas is full at %u quads", capacity);
        return false;
    }
    if (!m_textureAtlas->resizeCapacity(capacity)) {
        logDebugMessage("CCSpriteBatchNode: the atlas cannot grow to %u quads", capacity);
        return false;
    }
    return true;
}

void CCSpriteBatchNode::insertSpriteIntoAtlas(CCSprite* sprite, uint32_t index) {
    if (!sprite || !m_textureAtlas) return;
    if (index > m_textureAtlas->getTotalQuads() || index > m_descendants->count()) {
        logDebugMessage("CCSpriteBatchNode: atlas index %u out of range", index);
        return;
    }
    // Only one growth step is tried; a full atlas that cannot grow leaves the sprite unbatched.
    if (m_textureAtlas->getTotalQuads() == m_textureAtlas->getCapacity() && !increaseAtlasCapacity()) return;
    sprite->useBatchNode(this);
    sprite->setAtlasIndex(index);
    // The quad inserted next is only a placeholder; queuing makes the next draw rebuild it with
    // the full transform chain.
    sprite->queueForUpdate();
    m_textureAtlas->insertQuad(sprite->getQuad(), index);
    m_descendants->insertObjectAtIndex(sprite, index);
    shiftDescendantIndices(index + 1, +1);

    // Children are placed after the parent has its index, because computeAtlasIndexForChild
    // measures from the parent's atlas index.
    if (CCArray* children = sprite->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i) {
            CCSprite* child = spriteAt(children, i);
            insertSpriteIntoAtlas(child, computeAtlasIndexForChild(child, child->getZOrder()));
        }
    }
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite) {
    if (!sprite || !m_textureAtlas || sprite->getBatchNode() != this) return;
    const uint32_t index = sprite->getAtlasIndex();
    unsigned position = index;
    // The stored index is tried first. If it is stale, the array is searched, and a sprite not
    // found leaves position at or beyond count.
    if (position >= m_descendants->count() || m_descendants->objectAtIndex(position) != sprite)
        position = m_descendants->indexOfObject(sprite);
    // The quad is removed only if the index lies inside the atlas, so a sprite that was never
    // placed does not touch it.
    if (index < m_textureAtlas->getTotalQuads()) m_textureAtlas->removeQuadAtIndex(index);
    sprite->useSelfRender();
    if (position < m_descendants->count()) {
        // The array may hold the last reference; the sprite's children are still walked below.
        sprite->retain();
        m_descendants->removeObjectAtIndex(position);
        // Descendants after the removed one move down by one. Its children are removed afterwards,
        // each finding its own shifted index.
        shiftDescendantIndices(position, -1);
        if (CCArray* children = sprite->getChildren())
            for (unsigned i = 0; i < children->count(); ++i)
                removeSpriteFromAtlas(spriteAt(children, i));
        sprite->release();
        return;
    }
    if (CCArray* children = sprite->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            removeSpriteFromAtlas(spriteAt(children, i));
}

uint32_t CCSpriteBatchNode::highestAtlasIndexInChild(CCSprite* sprite) {
    CCArray* children = sprite->getChildren();
    // A leaf, or a branch whose last child is not yet placed, ends at the sprite's own index.
    if (!children || children->count() == 0) return sprite->getAtlasIndex();
    CCSprite* last = spriteAt(children, children->count() - 1);
    if (last->getBatchNode() != this || last->getAtlasIndex() == CCSprite::kIndexNotInitialized)
        return sprite->getAtlasIndex();
    // A branch whose children all lie below the sprite (negative z) ends with the sprite itself.
    return std::max(sprite->getAtlasIndex(), highestAtlasIndexInChild(last));
}

uint32_t CCSpriteBatchNode::lowestAtlasIndexInChild(CCSprite* sprite) {
    CCArray* children = sprite->getChildren();
    if (!children || children->count() == 0) return sprite->getAtlasIndex();
    CCSprite* first = spriteAt(children, 0);
    const bool placed =
        first->getBatchNode() == this && first->getAtlasIndex() != CCSprite::kIndexNotInitialized;
    // Only a first child with negative z is drawn before the parent. Otherwise the parent itself
    // has the lowest index in its branch.
    return first->getZOrder() < 0 && placed ? lowestAtlasIndexInChild(first) : sprite->getAtlasIndex();
}

uint32_t CCSpriteBatchNode::computeAtlasIndexForChild(CCSprite* sprite, int z) {
    CCNode* parent = sprite->getParent();
    CCArray* siblings = parent ? parent->getChildren() : nullptr;
    if (!siblings) return 0;
    // Appending is the usual case: the new child is the last one, found without a search.
    const unsigned count = siblings->count();
    // Falls back to a linear search when the sprite is not last. A sprite missing from the array
    // gives an index at or past count, so previous stays null.
    const unsigned k = count > 0 && siblings->objectAtIndex(count - 1) == sprite
                           ? count - 1
                           : siblings->indexOfObject(sprite);
    CCSprite* previous = k > 0 && k < siblings->count() ? spriteAt(siblings, k - 1) : nullptr;
    // Direct children of the batch node go right after the whole branch of the previous sibling.
    // Example: a sibling branch ending at index 6 puts the new child at 7.
    if (parent == this) return previous ? highestAtlasIndexInChild(previous) + 1 : 0;
    auto* parentSprite = static_cast<CCSprite*>(parent);
    if (!previous) {
        // With no earlier sibling, a non-negative child follows its parent directly. Example:
        // parent at 3 gives 4.
        if (z >= 0) return parentSprite->getAtlasIndex() + 1;
        // First child below the parent: it goes before the parent's other children below it.
        CCSprite* next = k + 1 < siblings->count() ? spriteAt(siblings, k + 1) : nullptr;
        const bool nextPlaced = next && next->getZOrder() < 0 && next->getBatchNode() == this &&
                                next->getAtlasIndex() != CCSprite::kIndexNotInitialized;
        // With no placed sibling below, the child takes the parent's index, which pushes the
        // parent up by one.
        return nextPlaced ? lowestAtlasIndexInChild(next) : parentSprite->getAtlasIndex();
    }
    const bool sameSide = (previous->getZOrder() < 0) == (z < 0);
    // When the previous sibling sits below the parent and the new child above it, the child starts
    // right after the parent.
    return sameSide ? highestAtlasIndexInChild(previous) + 1 : parentSprite->getAtlasIndex() + 1;
}

void CCSpriteBatchNode::queueSpriteForUpdate(CCSprite* sprite) {
    // A sprite that already has a slot is ignored, so a sprite changed many times before one draw
    // is queued only once.
    if (!sprite || sprite->getUpdateSlot() != CCSprite::kIndexNotInitialized) return;
    sprite->setUpdateSlot(static_cast<uint32_t>(m_updateQueue.size()));
    m_updateQueue.push_back(sprite);
}

void CCSpriteBatchNode::forgetQueuedSprite(CCSprite* sprite) {
    if (!sprite) return;
    const uint32_t slot = sprite->getUpdateSlot();
    if (slot >= m_updateQueue.size() || m_updateQueue[slot] != sprite) return;
    // Swap-with-last removal: the last sprite fills the freed slot and its stored slot is updated.
    // The queue order changes, but no sprite is lost. When the sprite is itself last, it is just
    // popped.
    CCSprite* last = m_updateQueue.back();
    m_updateQueue[slot] = last;
    last->setUpdateSlot(slot);
    m_updateQueue.pop_back();
    sprite->setUpdateSlot(CCSprite::kIndexNotInitialized);
}

void CCSpriteBatchNode::insertQuadFromSprite(CCSprite* sprite, uint32_t index) {
    if (!sprite || !m_textureAtlas) return;
    // Unlike insertSpriteIntoAtlas, this grows repeatedly until both the index and one more quad
    // fit, and gives up silently when growth fails.
    while (index >= m_textureAtlas->getCapacity() ||
           m_textureAtlas->getTotalQuads() == m_textureAtlas->getCapacity()) {
        if (!increaseAtlasCapacity()) return;
    }
    sprite->useBatchNode(this);
    sprite->setAtlasIndex(index);
    m_textureAtlas->insertQuad(sprite->getQuad(), index);
    // The plain flag store, not queueForUpdate, so updateTransform rewrites the quad right away.
    // The sprite never enters the descendants array or the queue.
    sprite->setDirty(true);
    sprite->updateTransform();
}

// --- children ----------------------------------------------------------------------------------

void CCSpriteBatchNode::addChildAtZWithTag(CCNode* child, int z, int tag) {
    auto* sprite = dynamic_cast<CCSprite*>(child);
    if (!sprite) {
        logDebugMessage("CCSpriteBatchNode::addChild: only sprites can be added");
        return;
    }
    // A texture mismatch is only logged; the sprite is still added and will be drawn with the
    // node's texture.
    if (sprite->getTexture() && getTexture() && sprite->getTexture()->getName() != getTexture()->getName())
        logDebugMessage("CCSpriteBatchNode::addChild: the sprite shows another texture");
    CCNode::addChildAtZWithTag(child, z, tag);
    // Checking the parent afterwards covers any child the base class refused, so no atlas entry is
    // made for it.
    if (child->getParent() != this) return; // refused by the node
    insertSpriteIntoAtlas(sprite, computeAtlasIndexForChild(sprite, z));
}

void CCSpriteBatchNode::addChildAtZ(CCNode* child, int z) {
    if (!child) {
        logDebugMessage("CCSpriteBatchNode::addChild: null child refused");
        return;
    }
    addChildAtZWithTag(child, z, child->getTag());
}

void CCSpriteBatchNode::addChild(CCNode* child) {
    if (!child) {
        logDebugMessage("CCSpriteBatchNode::addChild: null child refused");
        return;
    }
    addChildAtZWithTag(child, child->getZOrder(), child->getTag());
}

void CCSpriteBatchNode::removeChild(CCNode* child, bool cleanup) {
    if (!child || child->getParent() != this) return;
    // Every child is a sprite because addChildAtZWithTag refuses others. The atlas entry goes
    // first, while the child is still attached and alive.
    removeSpriteFromAtlas(static_cast<CCSprite*>(child));
    CCNode::removeChild(child, cleanup);
}

void CCSpriteBatchNode::removeAllChildren(bool cleanup) {
    if (m_children)
        for (unsigned i = 0; i < m_children->count(); ++i)
            removeSpriteFromAtlas(spriteAt(m_children, i));
    // Both arrays and the atlas are cleared afterwards as well, so nothing stale is left even if
    // the per-child removals missed an entry.
    CCNode::removeAllChildren(cleanup);
    if (m_descendants) m_descendants->removeAllObjects();
    if (m_textureAtlas) m_textureAtlas->removeAllQuads();
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int z) {
    if (!child || child->getParent() != this) {
        logDebugMessage("CCSpriteBatchNode::reorderChild: not a child of this node");
        return;
    }
    if (child->getZOrder() == z) return;
    // The retain keeps the child alive between removeChild, which may drop its last reference, and
    // re-adding it, which recomputes its atlas index for the new z.
    child->retain();
    removeChild(child, false);
    addChildAtZ(child, z);
    child->release();
}

// --- drawing -----------------------------------------------------------------------------------

void CCSpriteBatchNode::draw() {
    if (!m_textureAtlas || m_textureAtlas->getTotalQuads() == 0) return;
    // Queued sprites are rebuilt before the draw call, so moves and rotations since the last frame
    // are drawn.
    updateQueuedSprites();
    // GL blend state changes only for a non-default blend and is restored afterwards, so other
    // nodes see the default.
    const bool changeBlend = m_blendFunc != kCCPremultipliedBlend;
    if (changeBlend) glBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_textureAtlas->drawQuads(m_textureAtlas->getTotalQuads());
    if (changeBlend) glBlendFunc(kCCPremultipliedBlend.src, kCCPremultipliedBlend.dst);
}

void CCSpriteBatchNode::updateQueuedSprites() {
    // Only the queued sprites can be dirty. An update never queues a sprite again.
    for (CCSprite* sprite : m_updateQueue) {
        // The slot is cleared before the update, so a change made later can queue the sprite
        // again.
        sprite->setUpdateSlot(CCSprite::kIndexNotInitialized);
        sprite->updateTransform();
    }
    m_updateQueue.clear();
}

void CCSpriteBatchNode::visit() {
    if (!m_visible) return;
    glPushMatrix();
    CCGridBase* grid = m_grid != nullptr && m_grid->isActive() ? m_grid.get() : nullptr;
    if (grid) grid->beforeDraw();
    // Children are not visited: their quads are already in the atlas, and visiting them would draw
    // them twice.
    transform();
    draw();
    if (grid) grid->afterDraw(this);
    glPopMatrix();
}

// --- texture -----------------------------------------------------------------------------------

CCTexture2D* CCSpriteBatchNode::getTexture() {
    return m_textureAtlas ? m_textureAtlas->getTexture() : nullptr;
}

void CCSpriteBatchNode::setTexture(CCTexture2D* texture) {
    if (!m_textureAtlas) return;
    m_textureAtlas->setTexture(texture);
    updateBlendFunc();
}

void CCSpriteBatchNode::updateBlendFunc() {
    CCTexture2D* texture = getTexture();
    // Only a texture without premultiplied alpha changes the blend, to this fixed pair. A
    // premultiplied texture keeps whatever blend the node already has.
    if (texture && !texture->hasPremultipliedAlpha()) m_blendFunc = ccBlendFunc{770, 771};
}

} // namespace kvengine
