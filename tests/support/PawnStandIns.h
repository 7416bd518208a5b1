#pragma once
// What the game tests that play helps, dialogues or the HUD without a mission stand in for it with:
// a pawn without a body, and a running mission that answers only whose turn it is.
// Header-only: the engine's test programs link the support library without the game.

#include <initializer_list>

#include "game/data/KVDataAccess.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVObject.h"
#include "game/world/KVRunningMission.h"

namespace kvtest {

/// A pawn without a body (autoreleased), with 2 HP, 2 SP and two dashes a turn, and the abilities
/// named in `flags` ("hasAOEAttack", "hasDashAbility", ...); driven by the AI when `aiDriven`, on the
/// enemies' side when `enemy`.
inline KVPawn* pawnWith(std::initializer_list<const char*> flags, bool aiDriven = false, bool enemy = false) {
    auto* stats = new KVPawn::StatDictionary();
    for (const char* key : {"HP", "SP", "Dash Per Turn"})
        kvdata::setText(stats, key, "2");
    for (const char* flag : flags)
        kvdata::setText(stats, flag, "YES");
    auto* pawn = new KVPawn();
    pawn->readStats(stats);
    pawn->setAIDriven(aiDriven);
    pawn->setEnemy(enemy);
    stats->release();
    pawn->autorelease();
    return pawn;
}

/// The running mission as the helps and the dialogue manager see it: the pawn whose turn it is
/// (`pawn`, not retained; none at first), and no player's turn counted.
class CurrentPawnMission : public KVObject, public KVRunningMission {
public:
    KVPawn* getCurrentPawn() override { return pawn; }
    int getPlayerTurnCount() override { return 0; }
    KVPawn* pawn = nullptr;
};

} // namespace kvtest
