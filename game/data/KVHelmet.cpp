/*
 * Builds a helmet's picture names and its summed statistic bonuses from the helmet table of the
 * game data. The constructor keeps the helmet and wearer names, looks up the sprite names, then
 * calls computeBonuses. That method gathers the wearer's transferred helmets from the player
 * profile plus the worn helmet, each name once, and passes each definition to addBonusesOf, which
 * adds it into the public bonus fields. The fields are only ever added to, so a second
 * computeBonuses call adds onto the totals already there.
 */
#include "game/data/KVHelmet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/CCLog.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"

using kvdata::Dict;
using kvengine::CCString;

KVHelmet::KVHelmet(CCString* helmetName, CCString* wearerName) {
    m_helmetName = helmetName;
    m_wearerName = wearerName;
    // A null name returns here, so neither sprite names nor any bonus are computed, transferred
    // helmets included.
    if (helmetName == nullptr) return;
    const std::string name = kvdata::textOf(helmetName);
    // An empty name skips the picture lookup but still counts the transferred helmets.
    if (!name.empty()) {
        Dict* definition = KVGameParameters::getInstance()->getHelmetDefinition(name);
        m_spriteSheetName = kvdata::stringAt(definition, "spritesheet_name");
        m_spriteName = kvdata::stringAt(definition, "sprite_name");
    }
    computeBonuses();
}

void KVHelmet::cleanupBeforeDelete() {
    m_helmetName.reset();
    m_spriteSheetName.reset();
    m_spriteName.reset();
    m_wearerName.reset();
    KVObject::cleanupBeforeDelete();
}

void KVHelmet::releaseSpriteName() {
    m_spriteName.reset();
}

void KVHelmet::computeBonuses() {
    const std::string worn = kvdata::textOf(m_helmetName);
    KVGameParameters* data = KVGameParameters::getInstance();
    kvdata::Array* transferred = nullptr;
    // existingInstance keeps a helmet from creating the profile singleton; without a wearer or a
    // profile only the worn helmet counts.
    if (m_wearerName != nullptr && KVPlayerParameters::existingInstance() != nullptr) {
        transferred = KVPlayerParameters::getInstance()->getTransferredHelmets(kvdata::textOf(m_wearerName));
    }
    // Each helmet counts once, even if an old profile lists a transfer twice.
    std::vector<std::string> counted;
    for (unsigned i = 0; transferred != nullptr && i < transferred->count(); ++i) {
        const std::string name = kvdata::textOf(transferred, i);
        if (std::find(counted.begin(), counted.end(), name) != counted.end()) continue;
        counted.push_back(name);
        addBonusesOf(data->getHelmetDefinition(name));
    }
    // Example: transferred "a", "b", "a" and worn "b" add two definitions, a and b.
    if (!worn.empty() && std::find(counted.begin(), counted.end(), worn) == counted.end()) {
        addBonusesOf(data->getHelmetDefinition(worn));
    }
}

void KVHelmet::addBonusesOf(Dict* helmet) {
    // A name absent from the table logs and adds nothing.
    if (helmet == nullptr) {
        kvengine::logDebugMessage("helmet: no entry in the helmet table (worn by \"%s\")",
                                  kvdata::textOf(m_wearerName).c_str());
        return;
    }
    auto whole = [helmet](const char* key) { return kvdata::intAt(helmet, key); };
    auto real = [helmet](const char* key) { return kvdata::floatAt(helmet, key); };
    hpBonus += whole("HP");
    spBonus += whole("SP");
    meleeDamageBonus += whole("DMG Melee");
    defenseBonus += whole("Defense");
    dashPerTurnBonus += whole("Dash Per Turn");
    healBonus += whole("Heal");
    areaDamageBonus += whole("DMG AoE");
    targetDamageBonus += whole("DMG Target");
    spRegenBonus += whole("SP regen");
    // These three values are read as integers, then converted to float for their fields.
    movePowerBonus += static_cast<float>(whole("Move Power"));
    weightDensityBonus += real("Weight Density");
    areaRangeBonus += whole("Range AoE");
    targetRangeBonus += whole("Range Target");
    criticsBonus += real("Critics");
    dodgeBonus += real("Dodge");
    targetPushOffBonus += static_cast<float>(whole("Push Off Coef Target"));
    areaPushOffBonus += static_cast<float>(whole("Push Off Coef AoE"));
    speedBonus += whole("Speed");
}
