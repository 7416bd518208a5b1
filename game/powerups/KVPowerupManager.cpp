/*
 * Holds the power-up odds as four rows of five weights with their row sums, and turns them into a
 * power-up for a pawn. The constructor loads the running mission's rows, rowFor picks the row from
 * how the pawn's side is doing, drawKind makes a weighted draw, and givePowerup builds the drawn
 * class through the object factory and adds it to the pawn.
 */
#include "game/powerups/KVPowerupManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/CCLog.h"
#include "engine/base/CCRandom.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/pawns/KVPlayerHuddle.h"
#include "game/powerups/KVPowerup.h"
#include "game/powerups/KVPowerupKinds.h"
#include "game/world/KVObjectFactory.h"

using kvengine::logDebugMessage;

namespace {

const char* const kClassNames[KVPowerupManager::kKinds] = {"KVPowerupEnergyDrink", "KVPowerupMaguroSushi",
                                                           "KVPowerupSpikyShell", "KVPowerupNinjaLog",
                                                           "KVPowerupShuriken"};
constexpr int kShurikenKind = 4;

// Rows are 1-based: 0 becomes 1 and 7 becomes 4.
int clampRow(int row) {
    return std::max(1, std::min(KVPowerupManager::kRows, row));
}

} // namespace

KVPowerupManager::KVPowerupManager() {
    m_classNames.adopt(new kvengine::CCMutableArray<kvengine::CCString*>());
    for (const char* name : kClassNames) {
        auto* text = new kvengine::CCString(name);
        m_classNames->addObject(text);
        text->release();
    }
    kvengine::CCString* mission = KVGameSetup::getInstance()->getMissionName();
    loadRows(KVGameParameters::getInstance()->getPowerups(),
             mission != nullptr ? mission->text : std::string());
}

void KVPowerupManager::cleanupBeforeDelete() {
    m_classNames.reset();
    KVObject::cleanupBeforeDelete();
}

void KVPowerupManager::loadRows(kvdata::Dict* table, const std::string& mission) {
    // Zeroed first so that a reload leaves no weights from an earlier set.
    for (int row = 0; row < kRows; ++row) {
        m_totals[row] = 0;
        for (int kind = 0; kind < kKinds; ++kind)
            m_weights[row][kind] = 0;
    }
    // A mission missing from the selection falls back to the set named "default".
    const std::string set = kvdata::textAt(kvdata::dictAt(table, "map_set_selection"), mission, "default");
    kvdata::Array* rows = kvdata::arrayAt(kvdata::dictAt(table, "ratio_sets"), set);
    const unsigned count = rows != nullptr ? rows->count() : 0u;
    if (count != static_cast<unsigned>(kRows))
        logDebugMessage("KVPowerupManager: the power-up set \"%s\" of \"%s\" has %u rows, not %d: %s",
                        set.c_str(), mission.c_str(), count, kRows,
                        count > static_cast<unsigned>(kRows) ? "the extra rows are ignored"
                                                             : "the missing rows give nothing");
    // Only min(count, 4) rows are read; missing rows keep their zeroed weights and sums.
    for (int row = 0; row < kRows && static_cast<unsigned>(row) < count; ++row) {
        kvdata::Dict* weights = kvdata::asDict(rows->objectAtIndex(static_cast<unsigned>(row)));
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::string key = kindKey(kind);
            if (!kvdata::hasKey(weights, key)) {
                logDebugMessage("KVPowerupManager: row %d of the power-up set \"%s\" has no \"%s\": weight 0",
                                row + 1, set.c_str(), key.c_str());
                continue;
            }
            // Negative weights count as 0, so no weight can lower a row sum.
            const int weight = std::max(0, kvdata::intAt(weights, key));
            m_weights[row][kind] = weight;
            m_totals[row] += weight;
        }
    }
}

std::string KVPowerupManager::kindKey(int kind) {
    kvengine::CCString* const keys[kKinds] = {ITEM_ENERGY_DRINK, ITEM_SUSHI, ITEM_SPIKY_SHELL, ITEM_NINJA_LOG,
                                              ITEM_SHURIKEN};
    return kind >= 0 && kind < kKinds ? keys[kind]->text : std::string();
}

int KVPowerupManager::weight(int row, int kind) const {
    if (kind < 0 || kind >= kKinds) return 0;
    return m_weights[clampRow(row) - 1][kind];
}

int KVPowerupManager::total(int row) const {
    return m_totals[clampRow(row) - 1];
}

std::string KVPowerupManager::classNameOf(int kind) const {
    return kind >= 0 && kind < kKinds ? kClassNames[kind] : "";
}

int KVPowerupManager::rowFor(KVPawn* pawn) const {
    if (KVGameSetup::getInstance()->solo) {
        KVPawnManager* manager = KVPawnManager::existingInstance();
        // Solo: the row is dead kelvos + 1, so 5 dead gives 6, clamped to 4.
        return clampRow((manager != nullptr ? manager->getDeadKelvoCount() : 0) + 1);
    }
    auto* player = pawn != nullptr ? dynamic_cast<KVPlayerHuddle*>(pawn->getOwnerPlayer()) : nullptr;
    // A pawn whose owner is not a KVPlayerHuddle draws from row 1.
    return clampRow(player != nullptr ? player->placing : 1);
}

int KVPowerupManager::drawKind(int row, KVPawn* pawn) const {
    const int index = clampRow(row) - 1;
    const int sum = m_totals[index];
    if (sum <= 0) return -1;
    // One draw plus up to 32 redraws; only a shuriken drawn while throwShurikens finds nobody in
    // sight is drawn again.
    for (int attempt = 0; attempt <= kMaxRedraws; ++attempt) {
        // The walk below stops at the first kind whose running sum exceeds r.
        const int r = kvengine::CCRandom::next() % sum;
        int kind = 0;
        // With weights 2, 0, 3, 1, 4 and r = 2: running 2 <= 2 gives kind 1, adding its 0 keeps 2
        // so kind 2, and adding 3 makes 5, so the walk stops at kind 2; a zero-weight kind is
        // never chosen.
        for (int running = m_weights[index][0]; running <= r; running += m_weights[index][kind])
            ++kind;
        if (kind != kShurikenKind || pawn == nullptr || KVPowerupShuriken::throwShurikens(pawn, true))
            return kind;
    }
    return -1;
}

KVPowerup* KVPowerupManager::givePowerup(KVPawn* pawn) {
    if (pawn == nullptr) return nullptr;
    const int row = rowFor(pawn);
    const int kind = drawKind(row, pawn);
    if (kind < 0) {
        logDebugMessage("KVPowerupManager: row %d gives nothing to %s", row,
                        pawn->getTypeName() != nullptr ? pawn->getTypeName()->c_str() : "a pawn");
        return nullptr;
    }
    kvengine::CCObject* made = KVObjectFactory::create(kClassNames[kind]);
    auto* powerup = dynamic_cast<KVPowerup*>(made);
    if (powerup == nullptr) {
        // A made object that is not a power-up is released here, since nothing else takes it.
        if (made != nullptr) made->release();
        logDebugMessage("KVPowerupManager: no power-up class %s", kClassNames[kind]);
        return nullptr;
    }
    // Autoreleased before addModifier, so the pawn's modifier list becomes what keeps it alive.
    powerup->autorelease();
    pawn->addModifier(powerup);
    return powerup;
}
