// The energy drink and the maguro sushi: stamina and hit points on pick-up, then used up at the
// owner's turn end.
#include <algorithm>

#include "engine/base/CCString.h"
#include "game/pawns/KVPawn.h"
#include "game/powerups/KVPowerupKinds.h"

using kvengine::CCString;

namespace {

// Each call makes a new autoreleased string, so the callers of the getters do not release it.
CCString* powerupSnacksAutoreleased(const char* text) {
    auto* made = new CCString(text);
    made->autorelease();
    return made;
}

void applyStaminaShare(KVPawn* pawn, float share) {
    // Stamina is set, not added: it is a share of current plus maximum stamina, truncated and
    // capped. Stamina 20, maximum 100 and share 0.5 give int(120 × 0.5) = 60; share 1.0 gives 120,
    // which is capped to 100.
    const int sp = static_cast<int>(static_cast<float>(pawn->getStamina() + pawn->getMaxSP()) * share);
    pawn->setStamina(std::min(pawn->getMaxSP(), sp));
}

void applyHealShare(KVPawn* pawn, float share) {
    const int missing = pawn->getMaxHP() - pawn->getHitPoints();
    // Maximum 100, 90 HP and share 0.25 heal min(25, 10) = 10, so the pawn never goes past full.
    const int h = std::min(static_cast<int>(static_cast<float>(pawn->getMaxHP()) * share), missing);
    // Nothing happens at full HP or when the share truncates below one point.
    if (h >= 1) pawn->heal(h, nullptr);
}

void refresh(KVPawn* pawn, float staminaShare, float healShare, bool extraMove) {
    if (pawn == nullptr) return;
    applyStaminaShare(pawn, staminaShare);
    applyHealShare(pawn, healShare);
    if (extraMove) pawn->grantExtraMove();
}

bool atEveryLimit(KVPawn* pawn) {
    // True only with HP, stamina and dashes at their maxima and exactly one attack charge left.
    return pawn->getHitPoints() == pawn->getMaxHP() && pawn->getStamina() == pawn->getMaxSP() &&
           pawn->getDashesLeft() == pawn->getDashPerTurn() && pawn->getAttackCharges() == 1;
}

} // namespace

// ---- KVPowerupEnergyDrink ----

KVPowerupEnergyDrink::KVPowerupEnergyDrink() {
    kind = 0;
}

void KVPowerupEnergyDrink::attachToPawn(KVPawn* pawn) {
    // The refresh reads m_owner, not the argument, so it has to follow the base attach.
    KVPowerup::attachToPawn(pawn);
    refresh(m_owner, staminaShare, healShare, extraMove);
    active = true;
}

void KVPowerupEnergyDrink::onOwnerTurnEnd() {
    // Only the flag clears; the stamina and hit points given on attach stay with the pawn.
    active = false;
}

CCString* KVPowerupEnergyDrink::getName() {
    return powerupSnacksAutoreleased("Coktail");
}

CCString* KVPowerupEnergyDrink::getIconName() {
    return powerupSnacksAutoreleased("powerup_cocktail.png");
}

CCString* KVPowerupEnergyDrink::getHudIconName() {
    return powerupSnacksAutoreleased("powerup_cocktailHud.png");
}

bool KVPowerupEnergyDrink::canTakeEnergyDrink(KVPawn* pawn) {
    // Refused when there is no pawn, or when the pawn has nothing left to restore.
    return pawn != nullptr && !atEveryLimit(pawn);
}

// ---- KVPowerupMaguroSushi ----

KVPowerupMaguroSushi::KVPowerupMaguroSushi() {
    kind = 1;
}

void KVPowerupMaguroSushi::attachToPawn(KVPawn* pawn) {
    KVPowerup::attachToPawn(pawn);
    refresh(m_owner, staminaShare, healShare, extraMove);
    active = true;
}

void KVPowerupMaguroSushi::onOwnerTurnEnd() {
    active = false;
}

CCString* KVPowerupMaguroSushi::getName() {
    return powerupSnacksAutoreleased("sushi");
}

CCString* KVPowerupMaguroSushi::getIconName() {
    return powerupSnacksAutoreleased("Powerup_sushi.png");
}

CCString* KVPowerupMaguroSushi::getHudIconName() {
    return powerupSnacksAutoreleased("Powerup_sushiHud.png");
}

bool KVPowerupMaguroSushi::canTakeSushi(KVPawn* pawn) {
    if (pawn == nullptr) return false;
    // A pawn without a sushi may always take one; only a sushi holder at every limit is refused,
    // and a null modifier list counts as no sushi.
    bool carriesSushi = false;
    if (pawn->getModifiers() != nullptr)
        for (KVPowerup* modifier : *pawn->getModifiers())
            carriesSushi = carriesSushi || modifier->kind == 1;
    return !(carriesSushi && atEveryLimit(pawn));
}
