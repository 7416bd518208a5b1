/*
 * Checks and builds the team pawns for a level from a tile-map object group. checkTeam must
 * succeed before either build method runs, because the builders skip a missing spawn object
 * without logging it. In solo games the i-th team member starts at the object named by the i-th
 * setup spawn-point name, and one solo player owns every kelvo. In multiplayer games each player
 * index gets its own huddle player, one kelvo and the object "SpawnPoint<index+1>". Both builders
 * append each spawn centre, in metres, to the caller's positions vector and hand the kelvo to
 * placeKelvo.
 */
#include "game/model/KVTeamBuilder.h"

#include <cstdio>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVKelvoPlayer.h"
#include "game/pawns/KVPlayerHuddle.h"
#include "game/pawns/KVPlayerSolo.h"
#include "game/score/KVScoreManager.h"

using kvengine::CCString;
using kvengine::CCTMXObject;
using kvengine::logDebugMessage;

namespace {

// Takes the centre of the object's pixel rectangle in metres. A key that is missing counts as 0.
// For example, x = 64 and width = 32 give (64 + 16) / kPixelsPerMetre.
kvengine::CCPoint teamBuilderCentreOf(CCTMXObject* object) {
    auto intOf = [object](const char* key) {
        kvengine::CCString* value = object->objectForKey(key);
        // atoi also yields 0 for text that is not a number, so bad map data places the object at
        // the origin edge instead of failing.
        return value != nullptr ? std::atoi(value->text.c_str()) : 0;
    };
    // Doubles keep the half pixel of an odd size: a width of 33 adds 16.5, not 16.
    const double x = intOf("x"), y = intOf("y"), width = intOf("width"), height = intOf("height");
    return kvengine::CCPoint(static_cast<float>((x + width / 2.0) / KVGameModel::kPixelsPerMetre),
                             static_cast<float>((y + height / 2.0) / KVGameModel::kPixelsPerMetre));
}

// Indices are zero-based and names one-based: index 0 gives "SpawnPoint1". Thirty-two bytes hold
// the prefix plus any int.
std::string numberedSpawn(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "SpawnPoint%d", index + 1);
    return name;
}

} // namespace

bool KVTeamBuilder::checkTeam(KVGameSetup* setup, kvengine::CCTMXObjectGroup* objects) {
    const unsigned members = setup->getTeamKelvoNames()->count();
    if (setup->solo) {
        // Solo mode pairs names with members by index. Extra spawn-point names are ignored, and
        // too few fail the check.
        if (setup->getTeamSpawnPoints()->count() < members) {
            logDebugMessage("KVGameModel::buildLevel: %u spawn-point names for %u team members",
                            setup->getTeamSpawnPoints()->count(), members);
            return false;
        }
        for (unsigned i = 0; i < members; ++i) {
            const std::string spawn = kvdata::textOf(setup->getTeamSpawnPoints()->objectAtIndex(i));
            if (objects->findObjectByName(spawn.c_str()) == nullptr) {
                logDebugMessage("KVGameModel::buildLevel: no spawn object \"%s\" for %s", spawn.c_str(),
                                kvdata::textOf(setup->getTeamKelvoNames()->objectAtIndex(i)).c_str());
                return false;
            }
        }
        return true;
    }
    // Checks only indices below both playerCount and the member count, the same bound
    // buildMultiplayerTeams loops over. With 4 players and 3 kelvo names, only SpawnPoint1 to
    // SpawnPoint3 must exist.
    for (int i = 0; i < setup->playerCount && i < static_cast<int>(members); ++i) {
        if (objects->findObjectByName(numberedSpawn(i).c_str()) == nullptr) {
            logDebugMessage("KVGameModel::buildLevel: no spawn object \"%s\" for player %d",
                            numberedSpawn(i).c_str(), i + 1);
            return false;
        }
    }
    return true;
}

// The member index selects both the kelvo name and the helmet. The result reports whether the
// kelvo was initialised, and both builders ignore it, so a failed kelvo is simply missing from the
// team.
bool KVTeamBuilder::placeKelvo(KVPlayer* player, unsigned member, const kvengine::CCPoint& at) {
    CCString* name = m_setup->getTeamKelvoNames()->objectAtIndex(member);
    // The helmet list may be shorter than the team: the others wear none.
    CCString* helmet = member < m_setup->getTeamHelmetNames()->count()
                           ? m_setup->getTeamHelmetNames()->objectAtIndex(member)
                           : nullptr;
    auto* kelvo = new KVKelvoPlayer();
    const bool made = kelvo->initForPlayer(at.x, at.y, m_model, name, player, helmet);
    if (made) {
        // Records which team slot the kelvo came from before the player takes it.
        kelvo->setOwnerIndex(static_cast<int>(member));
        player->addPawn(kelvo);
    } else {
        logDebugMessage("KVGameModel::buildLevel: the kelvo %s could not be made, left out",
                        kvdata::textOf(name).c_str());
    }
    // From here on the actor list, the pawn manager and the player keep it.
    kelvo->release();
    return made;
}

bool KVTeamBuilder::buildSoloTeam(kvengine::CCTMXObjectGroup* objects,
                                  std::vector<kvengine::CCPoint>& positions) {
    // One solo player owns the whole team. Its failed init ends the build before any position is
    // added.
    auto* player = new KVPlayerSolo();
    if (!player->initWithModel(m_model)) {
        player->release();
        logDebugMessage("KVGameModel::buildLevel: the solo player could not be made");
        return false;
    }
    const unsigned members = m_setup->getTeamKelvoNames()->count();
    for (unsigned i = 0; i < members; ++i) {
        const std::string spawn = kvdata::textOf(m_setup->getTeamSpawnPoints()->objectAtIndex(i));
        CCTMXObject* object = objects->findObjectByName(spawn.c_str());
        if (object == nullptr) continue; // checked before the build began
        // The position is added before the kelvo is made, so a kelvo that fails still leaves its
        // spawn centre in positions.
        positions.push_back(teamBuilderCentreOf(object));
        placeKelvo(player, i, positions.back());
    }
    // The actor list keeps the player from its announcement on.
    player->release();
    return true;
}

bool KVTeamBuilder::buildMultiplayerTeams(kvengine::CCTMXObjectGroup* objects, int playerCount,
                                          KVScoreManager* score, std::vector<kvengine::CCPoint>& positions) {
    const int members = static_cast<int>(m_setup->getTeamKelvoNames()->count());
    // Each index makes one player with one kelvo, up to the smaller of the two counts.
    for (int i = 0; i < playerCount && i < members; ++i) {
        CCTMXObject* object = objects->findObjectByName(numberedSpawn(i).c_str());
        if (object == nullptr) continue; // checked before the build began
        positions.push_back(teamBuilderCentreOf(object));
        auto* player = new KVPlayerHuddle();
        if (!player->initWithModel(m_model)) {
            player->release();
            logDebugMessage("KVGameModel::buildLevel: player %d could not be made", i + 1);
            // Players built for earlier indices stay in the game, and this index's position is
            // already in positions.
            return false;
        }
        placeKelvo(player, static_cast<unsigned>(i), positions.back());
        // The score manager is optional. Without it, players are built but not registered for
        // scoring.
        if (score != nullptr) score->addPlayer(player);
        // The actor list and the score manager keep the player.
        player->release();
    }
    return true;
}
