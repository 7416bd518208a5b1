/*
 * Implements the scene-graph node. It holds a node's transform properties, each in points with a
 * pixel copy derived from the director's content scale factor, and every setter marks the cached
 * transforms dirty. It keeps a children array sorted by z order and guards the tree against double
 * parents and cycles. Enter, exit and cleanup passes reach the children through a retained
 * snapshot, and visit draws negative-z children, then the node itself, then the rest. Scheduling
 * and actions are handed to the shared scheduler and action manager. Actions and schedules begin
 * paused when the node is not running, and they are resumed in onEnter.
 */
#include "engine/nodes/CCNode.h"

#include "engine/actions/CCAction.h"
#include "engine/actions/CCActionManager.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCCamera.h"
#include "engine/director/CCDirector.h"
#include "engine/effects/CCGridBase.h"
#include "engine/platform/CCGL.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace kvengine {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The factor between points and pixels: with 2, a point is two pixels.
float contentScale() {
    return CCDirector::sharedContentScaleFactor();
}

CCNode* childAt(CCArray* children, unsigned index) {
    return static_cast<CCNode*>(children->objectAtIndex(index));
}

} // namespace

CCNode* CCNode::create() {
    CCNode* node = new CCNode();
    node->autorelease();
    return node;
}

namespace {
// Counts the live nodes that have at some point had a non-zero vertex Z; setVertexZ raises it and
// the destructor lowers it.
int g_nodesOffThePlane = 0;
} // namespace

int CCNode::getNodesOffThePlaneCount() {
    return g_nodesOffThePlane;
}

// Applies the change as given, with no floor at zero.
void CCNode::countOffThePlane(int change) {
    g_nodesOffThePlane += change;
}

CCNode::~CCNode() {
    if (m_leftThePlane) --g_nodesOffThePlane;
    // The camera is created lazily by getCamera and owned by the node.
    delete m_camera;
    // The children may outlive this node (others hold them too): they must not point back at it.
    if (m_children) {
        for (unsigned i = 0; i < m_children->count(); ++i)
            childAt(m_children, i)->setParent(nullptr);
    }
}

bool CCNode::isKindOf(const char* name) const {
    return name != nullptr && (std::strcmp(name, "CCNode") == 0 || CCObject::isKindOf(name));
}

// --- properties --------------------------------------------------------------------------

float CCNode::getVertexZ() const {
    // Stored in pixels: with factor 2, setVertexZ(5) stores 10 and this returns 5.
    return m_vertexZ / contentScale();
}

void CCNode::setVertexZ(float z) {
    m_vertexZ = z * contentScale();
    // A node once given depth keeps counting until it goes: what it drew with that depth (a tile
    // layer's quads) may outlast a later 0.
    if (m_vertexZ != 0.0f && !m_leftThePlane) {
        m_leftThePlane = true;
        ++g_nodesOffThePlane;
    }
}

void CCNode::setRotation(float degrees) {
    m_rotation = degrees;
    markDirty();
}

void CCNode::setScaleX(float scale) {
    m_scaleX = scale;
    markDirty();
}

void CCNode::setScaleY(float scale) {
    m_scaleY = scale;
    markDirty();
}

void CCNode::setScale(float scale) {
    m_scaleX = m_scaleY = scale;
    markDirty();
}

void CCNode::setPosition(const CCPoint& position) {
    m_position = position;
    const float f = contentScale();
    // With factor 2, position (10, 20) becomes (20, 40) pixels. The multiply is skipped at factor
    // 1.
    m_positionInPixels = f == 1.0f ? position : pointMultiply(position, f);
    markDirty();
}

void CCNode::setPositionInPixels(const CCPoint& position) {
    m_positionInPixels = position;
    const float f = contentScale();
    m_position = f == 1.0f ? position : pointMultiply(position, 1.0f / f);
    markDirty();
}

void CCNode::setSkewX(float degrees) {
    m_skewX = degrees;
    markDirty();
}

void CCNode::setSkewY(float degrees) {
    m_skewY = degrees;
    markDirty();
}

CCCamera* CCNode::getCamera() {
    if (!m_camera) m_camera = new CCCamera();
    return m_camera;
}

void CCNode::setAnchorPoint(const CCPoint& point) {
    // An unchanged anchor returns early and so leaves the transform clean.
    if (pointEqualToPoint(point, m_anchorPoint)) return;
    m_anchorPoint = point;
    // The pixel anchor is the content size scaled by the anchor: 100 by 50 pixels at (0.5, 0.5)
    // gives (50, 25).
    m_anchorPointInPixels =
        CCPoint(m_contentSizeInPixels.width * point.x, m_contentSizeInPixels.height * point.y);
    markDirty();
}

void CCNode::setContentSize(const CCSize& size) {
    if (sizeEqualToSize(size, m_contentSize)) return;
    m_contentSize = size;
    const float f = contentScale();
    m_contentSizeInPixels = f == 1.0f ? size : CCSize(size.width * f, size.height * f);
    // The pixel anchor depends on the size, so it is recomputed along with the size.
    m_anchorPointInPixels = CCPoint(m_contentSizeInPixels.width * m_anchorPoint.x,
                                    m_contentSizeInPixels.height * m_anchorPoint.y);
    markDirty();
}

void CCNode::setContentSizeInPixels(const CCSize& size) {
    if (sizeEqualToSize(size, m_contentSizeInPixels)) return;
    m_contentSizeInPixels = size;
    const float f = contentScale();
    m_contentSize = f == 1.0f ? size : CCSize(size.width / f, size.height / f);
    m_anchorPointInPixels = CCPoint(m_contentSizeInPixels.width * m_anchorPoint.x,
                                    m_contentSizeInPixels.height * m_anchorPoint.y);
    markDirty();
}

CCSize CCNode::getTouchSize() const {
    // A touch size counts only when both sides are non-zero; otherwise the content size is used.
    if (m_touchSize.width != 0.0f && m_touchSize.height != 0.0f) return m_touchSize;
    return m_contentSize;
}

void CCNode::setRelativeAnchorPoint(bool relative) {
    m_relativeAnchorPoint = relative;
    markDirty();
}

void CCNode::setUserObject(CCObject* object) {
    m_userObject = object;
}

// --- lifecycle ---------------------------------------------------------------------------

void CCNode::forEachChildSnapshot(Pass pass) {
    // The children are copied and retained, so callbacks that add or remove children neither upset
    // the loop nor free a child still to be visited. Children added during the pass are not
    // visited.
    if (!m_children || m_children->count() == 0) return;
    std::vector<CCNode*> snapshot;
    snapshot.reserve(m_children->count());
    for (unsigned i = 0; i < m_children->count(); ++i) {
        CCNode* child = childAt(m_children, i);
        child->retain();
        snapshot.push_back(child);
    }
    for (CCNode* child : snapshot) {
        // A child that an earlier callback removed (or moved elsewhere) is no longer ours.
        if (child->getParent() == this) {
            switch (pass) {
            case Pass::Enter:
                child->onEnter();
                break;
            case Pass::EnterFinished:
                child->onEnterTransitionDidFinish();
                break;
            case Pass::Exit:
                child->onExit();
                break;
            case Pass::Cleanup:
                child->cleanup();
                break;
            }
        }
    }
    for (CCNode* child : snapshot)
        child->release();
}

void CCNode::onEnter() {
    forEachChildSnapshot(Pass::Enter);
    // Children enter first, and then this node's own schedules and actions resume.
    resumeSchedulerAndActions();
    m_running = true;
}

void CCNode::onEnterTransitionDidFinish() {
    forEachChildSnapshot(Pass::EnterFinished);
}

void CCNode::onExit() {
    // Exit runs in the reverse order of enter: the node pauses itself, then its children exit.
    pauseSchedulerAndActions();
    m_running = false;
    forEachChildSnapshot(Pass::Exit);
}

void CCNode::cleanup() {
    // Cleanup stops this node's actions and selectors before it recurses into the children.
    stopAllActions();
    unscheduleAllSelectors();
    forEachChildSnapshot(Pass::Cleanup);
}

// --- tree --------------------------------------------------------------------------------

void CCNode::createChildrenArray() {
    m_children = CCArray::createWithCapacity(4);
}

// Requires an existing children array. A z at or above the last child's is appended; otherwise the
// child goes after every child with z at or below its own, so children with equal z keep the order
// they were added in. With z orders [-1, 0, 2], adding at 0 inserts at index 2.
void CCNode::insertChild(CCNode* child, int z) {
    const unsigned count = m_children->count();
    CCNode* last = count > 0 ? childAt(m_children, count - 1) : nullptr;
    if (!last || z >= last->getZOrder()) {
        m_children->addObject(child);
    } else {
        unsigned index = 0;
        while (index < count && childAt(m_children, index)->getZOrder() <= z)
            ++index;
        m_children->insertObjectAtIndex(child, index);
    }
    child->storeZOrder(z);
}

void CCNode::addChildAtZWithTag(CCNode* child, int z, int tag) {
    if (!child) {
        logDebugMessage("CCNode::addChild: null child refused");
        return;
    }
    if (child->getParent()) {
        // Linking a node into a second tree would leave both trees pointing at it.
        logDebugMessage("CCNode::addChild: the child already has a parent; remove it first");
        return;
    }
    // Walking up from this node finds the child if it is this node or one of its ancestors.
    for (CCNode* n = this; n; n = n->getParent()) {
        if (n == child) {
            logDebugMessage("CCNode::addChild: a node cannot become its own descendant");
            return;
        }
    }
    if (!m_children) createChildrenArray();
    // Guards against a failed array creation.
    if (!m_children) return;
    insertChild(child, z);
    child->setTag(tag);
    child->setParent(this);
    // A child added to a running node joins the running state at once.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void CCNode::addChildAtZ(CCNode* child, int z) {
    if (!child) {
        logDebugMessage("CCNode::addChild: null child refused");
        return;
    }
    // The child keeps its own tag; only the z order is given.
    addChildAtZWithTag(child, z, child->getTag());
}

void CCNode::addChild(CCNode* child) {
    if (!child) {
        logDebugMessage("CCNode::addChild: null child refused");
        return;
    }
    // The child keeps its own z order and tag.
    addChildAtZWithTag(child, child->getZOrder(), child->getTag());
}

void CCNode::detachChild(CCNode* child, bool cleanup) {
    // The child may be freed by the final removal; keep it until the steps are done.
    child->retain();
    // Exit runs before cleanup and before the parent link is cut, so the child still sees its tree
    // while it leaves.
    if (m_running) child->onExit();
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    m_children->removeObject(child);
    child->release();
}

void CCNode::removeChild(CCNode* child, bool cleanup) {
    if (!child || !m_children || m_children->count() == 0) return;
    // A node that is not a child is ignored silently.
    if (!m_children->containsObject(child)) return;
    detachChild(child, cleanup);
}

void CCNode::removeAllChildren(bool cleanup) {
    if (!m_children) return;
    std::vector<CCNode*> snapshot;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        CCNode* child = childAt(m_children, i);
        child->retain();
        snapshot.push_back(child);
    }
    for (CCNode* child : snapshot) {
        // A child that an earlier callback moved is skipped, but the whole array is still emptied.
        if (child->getParent() != this) continue;
        if (m_running) child->onExit();
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    m_children->removeAllObjects();
    for (CCNode* child : snapshot)
        child->release();
}

void CCNode::reorderChild(CCNode* child, int z) {
    // Fails with a log message when the node is not a child.
    if (!child || !m_children || !m_children->containsObject(child)) {
        logDebugMessage("CCNode::reorderChild: not a child of this node");
        return;
    }
    // Removing the child from the array could drop the last reference, so it is held until it is
    // re-inserted.
    child->retain();
    m_children->removeObject(child);
    insertChild(child, z);
    child->release();
}

void CCNode::removeChildByTag(int tag, bool cleanup) {
    if (CCNode* child = getChildByTag(tag)) removeChild(child, cleanup);
}

CCNode* CCNode::getChildByTag(int tag) const {
    // Returns the first match in children order, so a duplicate tag finds the one with the lowest
    // z order.
    if (!m_children) return nullptr;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        CCNode* child = childAt(m_children, i);
        if (child->getTag() == tag) return child;
    }
    return nullptr;
}

void CCNode::removeFromParent(bool cleanup) {
    // A node without a parent is left as it is.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void CCNode::removeFromParentNoCleanup() {
    // Removes the node but leaves its actions and schedules alone.
    removeFromParent(false);
}

// --- drawing -----------------------------------------------------------------------------

void CCNode::visit() {
    if (!m_visible) return;
    // The matrix is pushed so that this node's transform applies only to itself and its subtree.
    glPushMatrix();
    CCGridBase* grid = m_grid != nullptr && m_grid->isActive() ? m_grid.get() : nullptr;
    if (grid) grid->beforeDraw();
    transform();
    // The index is shared by both loops: the first stops at the first child with z of 0 or more,
    // and the second carries on from there. Children with z orders [-2, -1, 0, 3] are drawn as -2,
    // -1, the node, 0, 3.
    unsigned i = 0;
    if (m_children) {
        for (; i < m_children->count(); ++i) {
            CCNode* child = childAt(m_children, i);
            if (child->getZOrder() >= 0) break;
            child->visit();
        }
    }
    draw();
    if (m_children) {
        for (; i < m_children->count(); ++i)
            childAt(m_children, i)->visit();
    }
    // An active grid wraps the whole subtree, the node's own drawing included.
    if (grid) grid->afterDraw(this);
    glPopMatrix();
}

void CCNode::setGrid(CCGridBase* grid) {
    m_grid = grid;
}

void CCNode::transform() {
    // The affine transform is laid into a column-major 4x4 matrix: a and b form the first column,
    // c and d the second, and tx and ty the translation.
    if (m_glMatrixDirty) {
        const CCAffineTransform t = nodeToParentTransform();
        std::memset(m_glMatrix, 0, sizeof(m_glMatrix));
        m_glMatrix[0] = t.a;
        m_glMatrix[1] = t.b;
        m_glMatrix[4] = t.c;
        m_glMatrix[5] = t.d;
        m_glMatrix[12] = t.tx;
        m_glMatrix[13] = t.ty;
        m_glMatrix[10] = 1.0f;
        m_glMatrix[15] = 1.0f;
        m_glMatrixDirty = false;
    }
    glMultMatrixf(m_glMatrix);
    // Vertex Z is applied after the 2D transform, as depth along the node's own axis.
    if (m_vertexZ != 0.0f) glTranslatef(0.0f, 0.0f, m_vertexZ);
    if (m_camera) {
        // The camera is placed relative to the anchor point, which is moved in and then out around
        // it.
        const bool translate = m_anchorPointInPixels.x != 0.0f || m_anchorPointInPixels.y != 0.0f;
        if (translate) glTranslatef(m_anchorPointInPixels.x, m_anchorPointInPixels.y, 0.0f);
        m_camera->locate();
        if (translate) glTranslatef(-m_anchorPointInPixels.x, -m_anchorPointInPixels.y, 0.0f);
    }
}

void CCNode::transformAncestors() {
    // Recursion runs from the root down, so each ancestor's matrix is applied in order.
    if (!m_parent) return;
    m_parent->transformAncestors();
    m_parent->transform();
}

// --- transforms --------------------------------------------------------------------------

CCAffineTransform CCNode::nodeToParentTransform() {
    // The transform is cached until a setter marks it dirty again.
    if (!m_transformDirty) return m_transform;
    CCAffineTransform t = CCAffineTransformIdentity;
    const bool anchored = m_anchorPointInPixels.x != 0.0f || m_anchorPointInPixels.y != 0.0f;
    // A node without a relative anchor point is moved by its anchor first, which cancels the final
    // anchor shift.
    if (!m_relativeAnchorPoint && anchored) {
        t = translateAffineTransform(t, m_anchorPointInPixels.x, m_anchorPointInPixels.y);
    }
    if (m_positionInPixels.x != 0.0f || m_positionInPixels.y != 0.0f) {
        t = translateAffineTransform(t, m_positionInPixels.x, m_positionInPixels.y);
    }
    // The rotation is negated before it is applied.
    if (m_rotation != 0.0f) t = rotateAffineTransform(t, -m_rotation * kDegreesToRadians);
    if (m_skewX != 0.0f || m_skewY != 0.0f) {
        const CCAffineTransform skew =
            makeAffineTransform(1.0f, std::tan(m_skewY * kDegreesToRadians),
                                std::tan(m_skewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
        t = concatAffineTransform(skew, t);
    }
    if (m_scaleX != 1.0f || m_scaleY != 1.0f) t = scaleAffineTransform(t, m_scaleX, m_scaleY);
    // Shifts so that the anchor point, not the origin, lands on the position. With position (100,
    // 100) and a relative anchor of (50, 25) pixels, the local (50, 25) maps to (100, 100).
    if (anchored) t = translateAffineTransform(t, -m_anchorPointInPixels.x, -m_anchorPointInPixels.y);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

CCAffineTransform CCNode::nodeToWorldTransform() {
    CCAffineTransform t = nodeToParentTransform();
    // Each ancestor's cached transform is chained on up to the root. The result is in pixels.
    for (CCNode* p = m_parent; p; p = p->getParent())
        t = concatAffineTransform(t, p->nodeToParentTransform());
    return t;
}

CCAffineTransform CCNode::worldToNodeTransform() {
    return invertAffineTransform(nodeToWorldTransform());
}

CCRect CCNode::boundingBoxInPixels() {
    // The content box is mapped into the parent's space, in pixels.
    const CCRect rect(0.0f, 0.0f, m_contentSizeInPixels.width, m_contentSizeInPixels.height);
    return applyAffineTransformToRect(rect, nodeToParentTransform());
}

CCPoint CCNode::convertToWorldSpace(const CCPoint& nodePoint) {
    const float f = contentScale();
    // The point is scaled to pixels, mapped, and scaled back, because the transforms work in
    // pixels.
    if (f == 1.0f) return applyAffineTransformToPoint(nodePoint, nodeToWorldTransform());
    const CCPoint p = applyAffineTransformToPoint(pointMultiply(nodePoint, f), nodeToWorldTransform());
    return pointMultiply(p, 1.0f / f);
}

CCPoint CCNode::convertToNodeSpace(const CCPoint& worldPoint) {
    const float f = contentScale();
    // Mirrors convertToWorldSpace, using the inverse of the world transform.
    if (f == 1.0f) return applyAffineTransformToPoint(worldPoint, worldToNodeTransform());
    const CCPoint p = applyAffineTransformToPoint(pointMultiply(worldPoint, f), worldToNodeTransform());
    return pointMultiply(p, 1.0f / f);
}

bool CCNode::containsWorldPoint(const CCPoint& worldPoint) {
    // A hidden node never contains a point.
    if (!m_visible) return false;
    const CCPoint local = convertToNodeSpace(worldPoint);
    // Uses the touch size, so a hit area can be larger or smaller than the content.
    const CCSize size = getTouchSize();
    return rectContainsPoint(CCRect(0.0f, 0.0f, size.width, size.height), local);
}

bool CCNode::subtreeContainsWorldPoint(const CCPoint& worldPoint) {
    // Each child runs its own visibility check, while this node's hidden state does not stop its
    // children from being tested.
    if (containsWorldPoint(worldPoint)) return true;
    if (!m_children) return false;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        if (childAt(m_children, i)->subtreeContainsWorldPoint(worldPoint)) return true;
    }
    return false;
}

// --- scheduling and actions --------------------------------------------------------------

void CCNode::schedule(SEL_SCHEDULE selector, float interval) {
    // A node that is not running schedules its selector paused; onEnter resumes it.
    CCScheduler::getInstance()->scheduleSelector(selector, this, interval, !m_running);
}

void CCNode::unschedule(SEL_SCHEDULE selector) {
    if (!selector) return;
    // When there is no scheduler there is nothing to unschedule, and none is created.
    if (CCScheduler* scheduler = CCScheduler::existingInstance())
        scheduler->unscheduleSelector(selector, this);
}

void CCNode::unscheduleAllSelectors() {
    if (CCScheduler* scheduler = CCScheduler::existingInstance())
        scheduler->unscheduleAllSelectorsForTarget(this);
}

void CCNode::scheduleUpdateWithPriority(int priority) {
    // Starts paused when the node is not running, like schedule.
    CCScheduler::getInstance()->scheduleUpdateForTarget(this, priority, !m_running);
}

void CCNode::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void CCNode::unscheduleUpdate() {
    if (CCScheduler* scheduler = CCScheduler::existingInstance()) scheduler->unscheduleUpdateForTarget(this);
}

void CCNode::pauseSchedulerAndActions() {
    if (CCScheduler* scheduler = CCScheduler::existingInstance()) scheduler->pauseTarget(this);
    if (CCActionManager* manager = CCActionManager::existingInstance()) manager->pauseTarget(this);
}

void CCNode::resumeSchedulerAndActions() {
    if (CCScheduler* scheduler = CCScheduler::existingInstance()) scheduler->resumeTarget(this);
    if (CCActionManager* manager = CCActionManager::existingInstance()) manager->resumeTarget(this);
}

CCAction* CCNode::runAction(CCAction* action) {
    if (!action) {
        logDebugMessage("CCNode::runAction: null action ignored");
        return nullptr;
    }
    // The action starts paused when the node is not running, and the same action is returned for
    // chaining.
    CCActionManager::getInstance()->addAction(action, this, !m_running);
    return action;
}

void CCNode::stopAction(CCAction* action) {
    if (CCActionManager* manager = CCActionManager::existingInstance()) manager->removeAction(action);
}

void CCNode::stopActionByTag(int tag) {
    if (CCActionManager* manager = CCActionManager::existingInstance()) manager->removeActionByTag(tag, this);
}

CCAction* CCNode::getActionByTag(int tag) {
    CCActionManager* manager = CCActionManager::existingInstance();
    return manager ? manager->getActionByTag(tag, this) : nullptr;
}

void CCNode::stopAllActions() {
    if (CCActionManager* manager = CCActionManager::existingInstance())
        manager->removeAllActionsFromTarget(this);
}

unsigned CCNode::numberOfRunningActions() {
    CCActionManager* manager = CCActionManager::existingInstance();
    // Gives 0 when no action manager exists.
    return manager ? manager->countActionsForTarget(this) : 0u;
}

// --- helpers -----------------------------------------------------------------------------

CCPoint scalePoint(const CCPoint& point, float factor) {
    return CCPoint(point.x * factor, point.y * factor);
}

void callOnEachArrayObject(CCArray* array, void (CCNode::*method)()) {
    // A null array or method does nothing, and null entries are skipped.
    if (!array || !method) return;
    for (unsigned i = 0; i < array->count(); ++i) {
        if (CCNode* node = static_cast<CCNode*>(array->objectAtIndex(i))) (node->*method)();
    }
}

} // namespace kvengine
