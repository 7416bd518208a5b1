/*
 * Keeps the busy notices the turn manager waits on. KVBusyReason::announce and answer post
 * "EVENT_NOTIFY_IN_ACTION" / "EVENT_NOTIFY_IDLE" with a new reason as user information.
 * KVTurnManagerBusy reads that reason, keys each notice by announcer and reason text, and keeps a
 * parallel list of announcers. A notice ends in one of three ways: by its answer, by dropActor
 * when its announcer or owner leaves, or with all the others through dropStale or clear. Each
 * change sets the flag that takeChanged reads and resets.
 */
#include "game/pawns/KVTurnManagerBusy.h"

#include <utility>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVPawn.h"

using kvengine::CCNotification;
using kvengine::CCObject;

namespace {

// The reason and the owner a notification carries; an empty reason and the announcer without one.
void readBusyReason(CCNotification* notification, CCObject* announcer, std::string* what, CCObject** owner) {
    // Any other user information, or none, gives the empty reason, so a bare
    // "EVENT_NOTIFY_IN_ACTION" and a bare "EVENT_NOTIFY_IDLE" from the same object pair up.
    auto* reason = dynamic_cast<KVBusyReason*>(notification->getUserInfo());
    *what = reason != nullptr ? reason->getWhat() : std::string();
    *owner = reason != nullptr && reason->getOwner() != nullptr ? reason->getOwner() : announcer;
}

// "KVKelvoV of the pawn steev", "KVCoconut": enough for a log line to say whose notice it was.
std::string describeBusyAnnouncer(CCObject* announcer, CCObject* owner) {
    std::string text = announcer->className();
    // An owner equal to the announcer adds nothing, so only the announcer is named, with a pawn's
    // type name after it.
    if (owner == nullptr || owner == announcer) {
        if (announcer->isKindOf("KVPawn")) {
            kvengine::CCString* name = static_cast<KVPawn*>(announcer)->getTypeName();
            if (name != nullptr) text += " " + name->text;
        }
        return text;
    }
    text += " of the ";
    text += owner->className();
    if (owner->isKindOf("KVPawn")) {
        kvengine::CCString* name = static_cast<KVPawn*>(owner)->getTypeName();
        if (name != nullptr) text += " " + name->text;
    }
    return text;
}

} // namespace

// ---- KVBusyReason ----

KVBusyReason::KVBusyReason(const char* what, CCObject* owner) : m_what(what != nullptr ? what : "") {
    m_owner = owner;
}

void KVBusyReason::cleanupBeforeDelete() {
    m_owner.reset();
    CCObject::cleanupBeforeDelete();
}

void KVBusyReason::announce(CCObject* announcer, const char* what, CCObject* owner) {
    kvengine::CCRetained<KVBusyReason> reason;
    reason.adopt(new KVBusyReason(what, owner));
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_NOTIFY_IN_ACTION, announcer,
                                                                    reason);
}

void KVBusyReason::answer(CCObject* announcer, const char* what) {
    kvengine::CCRetained<KVBusyReason> reason;
    // No owner is given: an answer is matched by announcer and reason alone.
    reason.adopt(new KVBusyReason(what, nullptr));
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_NOTIFY_IDLE, announcer, reason);
}

// ---- KVTurnManagerBusy ----

KVTurnManagerBusy::KVTurnManagerBusy() {
    m_announcers.adopt(new kvengine::CCMutableArray<CCObject*>());
}

void KVTurnManagerBusy::announce(CCNotification* notification, unsigned frame) {
    CCObject* announcer = notification != nullptr ? notification->getObject() : nullptr;
    if (announcer == nullptr) {
        // Nobody could ever answer it.
        kvengine::logDebugMessage("KVTurnManager: busy notification without an object ignored");
        return;
    }
    std::string what;
    CCObject* owner = nullptr;
    readBusyReason(notification, announcer, &what, &owner);
    // Announcing the same reason again keeps the one notice and leaves the changed flag alone, so
    // a single answer ends it; another reason from the same announcer makes a second notice.
    for (const Notice& notice : m_notices)
        if (notice.announcer == announcer && notice.what == what) return;
    Notice notice;
    notice.announcer = announcer;
    notice.what = what;
    notice.owner = owner;
    notice.since = frame;
    m_notices.push_back(std::move(notice));
    // m_announcers grows and shrinks in step with m_notices, so index i names the same notice in
    // both lists; removeAt relies on this.
    m_announcers->addObject(announcer);
    m_changed = true;
}

void KVTurnManagerBusy::answer(CCNotification* notification) {
    CCObject* announcer = notification != nullptr ? notification->getObject() : nullptr;
    if (announcer == nullptr) return;
    std::string what;
    CCObject* owner = nullptr;
    readBusyReason(notification, announcer, &what, &owner);
    for (size_t i = 0; i < m_notices.size(); ++i) {
        // The owner read above plays no part in matching; because of the check in announce, at
        // most one notice can match.
        if (m_notices[i].announcer == announcer && m_notices[i].what == what) {
            removeAt(i);
            return;
        }
    }
}

void KVTurnManagerBusy::dropActor(CCObject* actor) {
    if (actor == nullptr) return;
    // Walks backwards, so removing index i leaves the indices still to visit unchanged.
    for (size_t i = m_notices.size(); i-- > 0;)
        if (m_notices[i].announcer == actor || m_notices[i].owner == actor) removeAt(i);
}

void KVTurnManagerBusy::dropStale(unsigned stillFrames) {
    // An empty reason means the announcer waits on itself; it is logged as "its own motion".
    for (const Notice& notice : m_notices)
        kvengine::logDebugMessage("KVTurnManager: nothing moved for %u frames and no answer came from %s "
                                  "(%s), busy since frame %u: the turn goes on",
                                  stillFrames, describeBusyAnnouncer(notice.announcer, notice.owner).c_str(),
                                  notice.what.empty() ? "its own motion" : notice.what.c_str(), notice.since);
    clear();
}

void KVTurnManagerBusy::clear() {
    if (m_notices.empty()) return;
    // Moved out first: a release may end an object whose clean-up reaches back here.
    std::vector<Notice> notices;
    // The local vector releases the notices when it goes out of scope, after both lists are
    // already empty.
    notices.swap(m_notices);
    m_announcers->removeAllObjects();
    m_changed = true;
}

bool KVTurnManagerBusy::takeChanged() {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

void KVTurnManagerBusy::removeAt(size_t index) {
    // Moved out so that the retained announcer and owner are released only on return, after both
    // lists have dropped the entry.
    Notice gone = std::move(m_notices[index]);
    m_notices.erase(m_notices.begin() + static_cast<long>(index));
    m_announcers->removeObjectAtIndex(static_cast<unsigned>(index));
    m_changed = true;
}
