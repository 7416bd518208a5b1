/*
 * Grid actions give a node a deformable mesh for the length of an interval. initWithSize checks
 * and records the size, and startWithTarget installs the grid from makeGrid or keeps one whose
 * reuse count is positive. The tiled variant reads and writes whole cells of a CCTiledGrid3D.
 * CCStopGrid and CCReuseGrid are the instant steps that end a grid or keep it for later grid
 * actions. The amplitude wrappers start an inner interval action on the same target and pass time
 * on to it. Each copyInto fills a holder's object when one is given, so subclasses can reuse the
 * base copying.
 */
#include "engine/effects/CCGridAction.h"

#include <algorithm>

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/base/CCLog.h"
#include "engine/effects/CCGrid3D.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

// ---------------------------------------------------------------------------------------------
// Grid actions

bool CCGridAction::initWithSize(const ccGridSize& size, float duration) {
    if (!initWithDuration(duration)) return false;
    m_gridSize = size;
    // The product is taken in 64 bits so it cannot overflow: 128 x 128 = 16384 passes, while 129 x
    // 128 fails. A zero size passes this check.
    if (size.x < 0 || size.y < 0 || static_cast<long long>(size.x) * size.y > 16384) {
        // No grid can hold this; the action then runs without one.
        logDebugMessage("CCGridAction: a %d x %d grid is not possible", size.x, size.y);
        m_gridSize = ccGridSize{};
        return false;
    }
    return true;
}

void CCGridAction::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    // Made before the reuse check; since makeGrid returns an autoreleased grid, one that goes
    // unused here is not kept by this action.
    CCGridBase* made = makeGrid();
    CCGridBase* grid = target->getGrid();
    // A grid left with a positive count by CCReuseGrid is kept. Its current vertices become the
    // rest shape only when it is active and of the same size, so the next action deforms from
    // where the last one stopped.
    if (grid != nullptr && grid->getReuseGrid() > 0) {
        if (grid->isActive() && grid->getGridSize() == m_gridSize) grid->keepCurrentVertices();
        return;
    }
    // Deactivating the old grid first keeps the off-plane count balanced and re-applies the
    // director's projection before it is replaced.
    if (grid != nullptr && grid->isActive()) grid->setActive(false);
    target->setGrid(made);
    if (made != nullptr) made->setActive(true);
}

CCFiniteTimeAction* CCGridAction::reverse() {
    return CCReverseTime::createWithAction(this);
}

CCObject* CCGridAction::copyInto(CCCopyHolder* holder) {
    CCGridAction* copy = detail::copyObjectFor<CCGridAction>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // Running initWithSize again is what copies the size; when the size is refused, the copy keeps
    // an empty size and only a log line shows it.
    if (!copy->initWithSize(m_gridSize, getDuration()))
        logDebugMessage("CCGridAction: the copy refused the grid size");
    return copy;
}

CCGridBase* CCTiledGrid3DAction::makeGrid() {
    return CCTiledGrid3D::createWithSize(m_gridSize);
}

CCTiledGrid3D* CCTiledGrid3DAction::targetGrid() const {
    CCNode* target = getTarget();
    CCGridBase* grid = target != nullptr ? target->getGrid() : nullptr;
    // Another kind of grid (kept through a reuse count) has no separate tiles to move.
    if (grid == nullptr || std::strcmp(grid->className(), "CCTiledGrid3D") != 0) return nullptr;
    return static_cast<CCTiledGrid3D*>(grid);
}

// Every one of the 12 values is always written, so callers can use out even when the target has no
// tiled grid.
void CCTiledGrid3DAction::restTile(int x, int y, float out[12]) const {
    if (CCTiledGrid3D* grid = targetGrid())
        grid->originalTile(x, y, out);
    else
        std::fill(out, out + 12, 0.0f);
}

void CCTiledGrid3DAction::storeTile(int x, int y, const float coordinates[12]) {
    if (CCTiledGrid3D* grid = targetGrid()) grid->storeTile(x, y, coordinates);
}

CCObject* CCTiledGrid3DAction::copyInto(CCCopyHolder* holder) {
    CCTiledGrid3DAction* copy = detail::copyObjectFor<CCTiledGrid3DAction>(holder);
    CCCopyHolder inner{copy};
    CCGridAction::copyInto(&inner);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Instant grid actions

CCStopGrid* CCStopGrid::create() {
    auto* action = new CCStopGrid();
    action->autorelease();
    return action;
}

void CCStopGrid::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    CCGridBase* grid = target != nullptr ? target->getGrid() : nullptr;
    // Only an active grid is switched off, and setActive(false) then also re-applies the
    // director's projection.
    if (grid != nullptr && grid->isActive()) grid->setActive(false);
}

CCObject* CCStopGrid::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCStopGrid, CCActionInstant>(this, holder);
}

CCReuseGrid* CCReuseGrid::createWithTimes(int times) {
    return ccCreate<CCReuseGrid>(&CCReuseGrid::initWithTimes, times);
}

bool CCReuseGrid::initWithTimes(int times) {
    m_times = times;
    return true;
}

void CCReuseGrid::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    CCGridBase* grid = target != nullptr ? target->getGrid() : nullptr;
    // Counts add up: two CCReuseGrid(1) in a row leave a count of 2. A missing or inactive grid is
    // left unchanged.
    if (grid != nullptr && grid->isActive()) grid->setReuseGrid(grid->getReuseGrid() + m_times);
}

CCObject* CCReuseGrid::copyInto(CCCopyHolder* holder) {
    CCReuseGrid* copy = detail::copyObjectFor<CCReuseGrid>(holder);
    CCCopyHolder inner{copy};
    CCActionInstant::copyInto(&inner);
    if (!copy->initWithTimes(m_times)) logDebugMessage("CCReuseGrid: the copy refused the count");
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Amplitude wrappers

namespace {

template <class T> T* makeWrapper(CCAction* action, float duration) {
    // One factory serves all three wrappers; each passes its own type, so the result has that
    // dynamic kind.
    return ccCreate<T>([&](T* made) { return made->initWithAction(action, duration); });
}

} // namespace

CCAccelAmplitude* CCAccelAmplitude::createWithAction(CCAction* action, float duration) {
    return makeWrapper<CCAccelAmplitude>(action, duration);
}

CCDeccelAmplitude* CCDeccelAmplitude::createWithAction(CCAction* action, float duration) {
    return makeWrapper<CCDeccelAmplitude>(action, duration);
}

CCAccelDeccelAmplitude* CCAccelDeccelAmplitude::createWithAction(CCAction* action, float duration) {
    return makeWrapper<CCAccelDeccelAmplitude>(action, duration);
}

bool CCAccelAmplitude::initWithAction(CCAction* action, float duration) {
    // Only interval actions can be started and stepped by time here; any other action makes init
    // fail.
    auto* interval = dynamic_cast<CCActionInterval*>(action);
    if (interval == nullptr) {
        logDebugMessage("CCAccelAmplitude: the inner action must be an interval action");
        return false;
    }
    if (!initWithDuration(duration)) return false;
    m_rate = 1.0f;
    m_other = interval;
    return true;
}

void CCAccelAmplitude::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (m_other) m_other->startWithTarget(target);
}

void CCAccelAmplitude::update(float t) {
    // The combined variant answers false here, so its inner action is started but never stepped.
    if (m_other && forwardsTime()) m_other->update(t);
}

CCFiniteTimeAction* CCAccelAmplitude::reverse() {
    if (m_other == nullptr) return nullptr;
    // makeSame keeps the dynamic kind, so reversing a decelerating wrapper gives a decelerating
    // wrapper around the reversed inner action.
    CCAccelAmplitude* wrapper = makeSame();
    if (!wrapper->initWithAction(m_other->reverse(), getDuration())) {
        wrapper->release();
        return nullptr;
    }
    wrapper->autorelease();
    return wrapper;
}

CCObject* CCAccelAmplitude::copyInto(CCCopyHolder* holder) {
    CCAccelAmplitude* copy = holder != nullptr && holder->object != nullptr
                                 ? static_cast<CCAccelAmplitude*>(holder->object)
                                 : makeSame();
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    if (m_other != nullptr) {
        CCRetained<CCObject> otherCopy;
        // adopt takes over the reference that copy() hands back; initWithAction then stores the
        // inner copy in the new wrapper's m_other.
        otherCopy.adopt(m_other->copy());
        if (!copy->initWithAction(static_cast<CCAction*>(otherCopy.get()), getDuration()))
            logDebugMessage("CCAccelAmplitude: the copy refused the inner action's copy");
    }
    // Set after init, because initWithAction puts the rate back to 1.
    copy->m_rate = m_rate;
    return copy;
}

} // namespace kvengine
