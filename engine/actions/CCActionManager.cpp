/*
 * Runs every action per target. Each target has an Entry kept in a hash map from target pointer,
 * for lookups, and in a doubly linked list in creation order, for the per-frame walk. addAction
 * makes entries at the tail, update steps each unpaused entry's actions by index, and the remove
 * methods erase actions and free empty entries. While update is on an entry, a removal only marks
 * that entry and keeps the action being stepped in salvagedAction, so update deletes the entry
 * itself after its turn.
 */
#include "engine/actions/CCActionManager.h"

#include "engine/actions/CCAction.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCScheduler.h"
#include "engine/nodes/CCNode.h"

#include <algorithm>
#include <utility>

namespace kvengine {

namespace {

// A target's actions go newest first, the reverse of the order they were added in.
void releaseNewestFirst(std::vector<CCRetained<CCAction>>& actions) {
    // Each pop_back releases one action, and that release may run code that calls back into the
    // manager, so callers pass a vector already swapped out of its entry.
    while (!actions.empty())
        actions.pop_back();
}

} // namespace

CCActionManager* CCActionManager::makeSharedInstance() {
    // The new manager's own reference is handed back to the singleton; the scheduler keeps its
    // hold through retainAsTarget while the manager stays registered.
    auto* manager = new CCActionManager();
    // Made first, so that the scheduler outlives the manager when the director purges both.
    CCScheduler::getInstance()->scheduleUpdateForTarget(manager, 0, false);
    return manager;
}

void CCActionManager::purgeInstance() {
    // existingInstance is used so that a purge never makes a manager, or a scheduler, only to drop
    // it. Unscheduling comes first so the scheduler lets go of its hold and stops calling update
    // before the singleton releases the manager.
    CCActionManager* manager = existingInstance();
    if (!manager) return;
    if (CCScheduler* scheduler = CCScheduler::existingInstance())
        scheduler->unscheduleUpdateForTarget(manager);
    CCSingleton::purgeInstance();
}

CCActionManager::~CCActionManager() {
    removeAllActions();
}

CCActionManager::Entry* CCActionManager::findEntry(CCObject* target) const {
    if (!target) return nullptr;
    auto found = m_table.find(target);
    return found == m_table.end() ? nullptr : found->second;
}

void CCActionManager::addAction(CCAction* action, CCNode* target, bool paused) {
    if (!action || !target) {
        logDebugMessage("CCActionManager::addAction: null %s ignored", action ? "target" : "action");
        return;
    }
    Entry* entry = findEntry(target);
    // A new entry is linked at the tail, so targets are stepped in creation order. When this runs
    // during update, the walk still reaches the new entry in the same frame, because update reads
    // next after the current turn.
    if (!entry) {
        entry = new Entry();
        entry->paused = paused;
        entry->target = target;
        entry->actions.reserve(4);
        entry->prev = m_tail;
        if (m_tail) {
            m_tail->next = entry;
        } else {
            m_head = entry;
        }
        m_tail = entry;
        m_table.emplace(target, entry);
    }
    // During update the index loop rechecks the size on each pass, so an action added to the entry
    // being stepped is also stepped this frame. The action is held before it is started.
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void CCActionManager::removeActionAtIndex(size_t index, Entry* entry) {
    CCAction* action = entry->actions[index];
    // Removed during its own step: it stays alive until the step returns.
    if (action == entry->currentAction && !entry->salvagedAction) entry->salvagedAction = action;
    // The entry's hold moves to a local and the slot is erased before the release, so code run by
    // the release finds the list already without this action.
    CCRetained<CCAction> removed(std::move(entry->actions[index]));
    entry->actions.erase(entry->actions.begin() + static_cast<std::ptrdiff_t>(index));
    removed.reset();
    // The action that moved into the freed place is stepped next (from 0 this wraps, and the
    // walk's increment brings it back to 0).
    if (entry->actionIndex >= index) --entry->actionIndex;
    // An empty entry that is being stepped is only marked, so its loop never touches freed memory;
    // any other empty entry is deleted at once.
    if (entry->actions.empty()) {
        if (entry == m_currentTarget) {
            m_currentTargetSalvaged = true;
        } else {
            deleteTargetEntry(entry);
        }
    }
}

void CCActionManager::deleteTargetEntry(Entry* entry) {
    // The entry is unlinked and taken out of the map first, so releases run below can reach it
    // neither through the list nor through findEntry.
    if (entry->prev) {
        entry->prev->next = entry->next;
    } else {
        m_head = entry->next;
    }
    if (entry->next) {
        entry->next->prev = entry->prev;
    } else {
        m_tail = entry->prev;
    }
    m_table.erase(entry->target.get());
    std::vector<CCRetained<CCAction>> actions;
    actions.swap(entry->actions);
    // The target goes last, when this function returns: its actions are released before it.
    CCRetained<CCObject> target;
    target.adopt(entry->target.take());
    delete entry;
    releaseNewestFirst(actions);
}

void CCActionManager::removeAllActions() {
    for (Entry* entry = m_head; entry;) {
        Entry* next = entry->next;
        removeAllActionsFromTarget(entry->target);
        entry = next;
    }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* target) {
    Entry* entry = findEntry(target);
    if (!entry) return;
    // The action being stepped is salvaged only while the list still holds it, so it outlives the
    // swap-out below until its step returns.
    if (entry->currentAction && !entry->salvagedAction &&
        std::find(entry->actions.begin(), entry->actions.end(), entry->currentAction) != entry->actions.end())
        entry->salvagedAction = entry->currentAction;
    if (entry != m_currentTarget) {
        // Out of the table before any action is released: a release may free an owner that
        // stops this target's actions again, and must find nothing left to delete.
        deleteTargetEntry(entry);
        return;
    }
    // The entry being stepped is emptied but kept. Its index loop ends because the size is now 0,
    // and update deletes the entry after its turn.
    m_currentTargetSalvaged = true;
    std::vector<CCRetained<CCAction>> actions;
    actions.swap(entry->actions);
    releaseNewestFirst(actions);
}

void CCActionManager::removeAction(CCAction* action) {
    if (!action) return;
    // The lookup uses the action's start target, not its current one. When the same action was
    // added twice, only the first copy is removed.
    Entry* entry = findEntry(action->getOriginalTarget());
    if (!entry) return;
    auto found = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (found == entry->actions.end()) return;
    removeActionAtIndex(static_cast<size_t>(found - entry->actions.begin()), entry);
}

void CCActionManager::removeActionByTag(int tag, CCObject* target) {
    Entry* entry = findEntry(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        CCAction* action = entry->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

CCAction* CCActionManager::getActionByTag(int tag, CCObject* target) const {
    Entry* entry = findEntry(target);
    if (!entry) return nullptr;
    for (CCAction* action : entry->actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

unsigned CCActionManager::countActionsForTarget(CCObject* target) const {
    Entry* entry = findEntry(target);
    return entry ? static_cast<unsigned>(entry->actions.size()) : 0u;
}

void CCActionManager::pauseTarget(CCObject* target) {
    // Pausing a target without an entry does nothing; its first addAction takes the paused flag
    // passed there.
    if (Entry* entry = findEntry(target)) entry->paused = true;
}

void CCActionManager::resumeTarget(CCObject* target) {
    if (Entry* entry = findEntry(target)) entry->paused = false;
}

bool CCActionManager::isTargetPaused(CCObject* target) const {
    Entry* entry = findEntry(target);
    return entry && entry->paused;
}

void CCActionManager::update(float dt) {
    for (Entry* entry = m_head; entry;) {
        m_currentTarget = entry;
        m_currentTargetSalvaged = false;
        if (!entry->paused) {
            for (entry->actionIndex = 0; entry->actionIndex < entry->actions.size(); ++entry->actionIndex) {
                CCAction* action = entry->actions[entry->actionIndex];
                entry->currentAction = action;
                if (!action) continue;
                action->step(dt);
                // The action was removed during its own step. Dropping the salvage hold here may
                // free it, and it is neither checked for done nor stopped.
                if (entry->salvagedAction) {
                    entry->salvagedAction.reset();
                } else if (action->isDone()) {
                    // A finished action is stopped here, because removeAction does not call stop.
                    action->stop();
                    // Cleared first so the removal does not salvage it.
                    entry->currentAction = nullptr;
                    removeAction(action);
                }
                entry->currentAction = nullptr;
            }
        }
        // next is read after the turn, so entries made during it are reached. It is also read
        // before the entry may be deleted.
        Entry* next = entry->next;
        // The entry is deleted only when it is marked and still empty, so an action added after
        // the removal keeps the entry alive.
        if (m_currentTargetSalvaged && entry->actions.empty()) {
            m_currentTarget = nullptr;
            deleteTargetEntry(entry);
        }
        entry = next;
    }
    m_currentTarget = nullptr;
}

} // namespace kvengine
