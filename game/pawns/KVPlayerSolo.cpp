/*
 * Keeps a solo player's kelvos in a retained list that is made in initWithModel and released on
 * game shutdown or cleanup.
 */
#include "game/pawns/KVPlayerSolo.h"

#include "game/pawns/KVPawn.h"

bool KVPlayerSolo::initWithModel(KVSpawnPoints* model) {
    if (!KVPlayer::initWithModel(model)) return false;
    m_kelvos.adopt(new kvengine::CCMutableArray<KVPawn*>());
    return true;
}

void KVPlayerSolo::addPawn(KVPawn* pawn) {
    if (m_kelvos != nullptr && pawn != nullptr) m_kelvos->addObject(pawn);
}

bool KVPlayerSolo::hasPawn(KVPawn* pawn) {
    return m_kelvos != nullptr && m_kelvos->containsObject(pawn);
}

void KVPlayerSolo::removePawn(KVPawn* pawn) {
    if (m_kelvos != nullptr && pawn != nullptr) m_kelvos->removeObject(pawn);
}

void KVPlayerSolo::onGameShutdown(kvengine::CCNotification* notification) {
    (void)notification;
    // After this, addPawn and removePawn do nothing and hasPawn is false, since each checks the
    // list for null first.
    m_kelvos.reset();
}

void KVPlayerSolo::cleanupBeforeDelete() {
    // Releases the list before the base removes observers and clears the spawn record.
    onGameShutdown(nullptr);
    KVPlayer::cleanupBeforeDelete();
}
