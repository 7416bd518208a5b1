/*
 * Scores a multiplayer mission: each side's points change as kelvos leave the board during that
 * side's turn. The sides' placings are recomputed after each change and once when the game has
 * loaded. The side whose turn it is comes from the pawn of each "EVENT_START_TURN", and
 * "EVENT_MOVE_OVER" resets the streak that decides when a combo message is posted. Only
 * KVPlayerHuddle sides are kept, and all four observers are removed on teardown.
 */
#include "game/score/KVScoreManagerHuddle.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVKelvoPlayer.h"
#include "game/pawns/KVPlayerHuddle.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;

KVScoreManagerHuddle::KVScoreManagerHuddle() {
    m_players.adopt(new kvengine::CCMutableArray<KVPlayerHuddle*>());
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVScoreManagerHuddle::onRemoveActor), EVENT_REMOVE_ACTOR);
    centre->addObserver(this, notification_selector(KVScoreManagerHuddle::onStartTurn), EVENT_START_TURN);
    centre->addObserver(this, notification_selector(KVScoreManagerHuddle::onMoveOver), EVENT_MOVE_OVER);
    centre->addObserver(this, notification_selector(KVScoreManagerHuddle::updatePlacings),
                        EVENT_POST_LOAD_GAME);
}

void KVScoreManagerHuddle::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    // The current player is cleared before the list is dropped and the base teardown runs.
    setCurrentPlayer(nullptr);
    m_players.reset();
    KVScoreManager::cleanupBeforeDelete();
}

void KVScoreManagerHuddle::setCurrentPlayer(KVPlayer* player) {
    m_currentPlayer = player;
}

void KVScoreManagerHuddle::addPlayer(KVPlayer* player) {
    // Only multiplayer sides join; anything else, null included, is logged and dropped.
    if (player == nullptr || !player->isKindOf("KVPlayerHuddle")) {
        kvengine::logDebugMessage("KVScoreManagerHuddle::addPlayer: %s is no multiplayer side, ignored",
                                  player != nullptr ? player->className() : "null");
        return;
    }
    // After teardown the list is null, and a side added then is ignored.
    if (m_players != nullptr) m_players->addObject(static_cast<KVPlayerHuddle*>(player));
}

void KVScoreManagerHuddle::onStartTurn(CCNotification* notification) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    KVPawn* pawn = object != nullptr && object->isKindOf("KVPawn") ? static_cast<KVPawn*>(object) : nullptr;
    // A notification without a pawn clears the current player, so kelvos removed until the next
    // turn score for nobody.
    setCurrentPlayer(pawn != nullptr ? pawn->getOwnerPlayer() : nullptr);
}

void KVScoreManagerHuddle::onMoveOver(CCNotification* notification) {
    (void)notification;
    m_streak = 0;
    // With a mark of 1, the first enemy kelvo removed in the next move posts a combo.
    m_streakMark = 1;
}

void KVScoreManagerHuddle::onRemoveActor(CCNotification* notification) {
    // Once any side has reached kWinningPoints, later removals change no points.
    if (m_defeatRequested) return;
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    if (object == nullptr || !object->isKindOf("KVKelvoPlayer")) return;
    auto* kelvo = static_cast<KVKelvoPlayer*>(object);
    if (m_currentPlayer == nullptr || !m_currentPlayer->isKindOf("KVPlayerHuddle")) {
        // A kelvo lost outside anyone's turn scores for nobody.
        kvengine::logDebugMessage(
            "KVScoreManagerHuddle: a kelvo left the board with no player's turn running");
        return;
    }
    auto* current = static_cast<KVPlayerHuddle*>(m_currentPlayer.get());
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    if (kelvo->getOwnerPlayer() == m_currentPlayer) {
        current->points -= 1;
        m_streak -= 1;
        // Example from a reset (streak 0, mark 1): a first own loss gives streak -1, which is at
        // most 0, so the mark drops to -2 and a combo is posted; the next combo needs streak -3.
        if (m_streak <= m_streakMark - 1) {
            m_streakMark = m_streak - 1;
            centre->postNotification(EVENT_SHOW_COMBO_MESSAGE, this);
        }
    } else {
        m_streak += 1;
        current->points += 1;
        // Reaching the winning points sets the defeat request, which the base update then
        // declares.
        if (current->points >= kWinningPoints) m_defeatRequested = true;
        // Example from a reset: enemy kelvos take the streak to 1 and then 2; each meets the mark
        // (1, then 2), raises it by one and posts a combo.
        if (m_streak >= m_streakMark) {
            m_streakMark = m_streak + 1;
            centre->postNotification(EVENT_SHOW_COMBO_MESSAGE, this);
        }
    }
    // Placings are recomputed after every point change.
    updatePlacings(nullptr);
}

void KVScoreManagerHuddle::updatePlacings(CCNotification* notification) {
    (void)notification;
    // Also the observer of "EVENT_POST_LOAD_GAME", so placings exist before the first turn.
    KVPlayerHuddle::assignPlacings(m_players);
}
