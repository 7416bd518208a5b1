/*
 * Picks where the current kelvo of the running gameplay scene should swim to, and decides each
 * frame what the strike hand does. Holes come from the map's "Holes" object group and are scaled
 * into metres. aimStrike combines holesOf, inOpenWater and clearOfHoles to choose a blow that
 * sends another player kelvo into a hole; aimRoute follows a waypoint list instead.
 * StrikeHand::update is a small state machine fed each frame with isMatchReadyForStrike and
 * whether the kelvo is in sight; its two frame stamps reset together whenever readiness drops.
 */
#include "DriverStrikes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/CCMutableArray.h"
#include "engine/director/CCDirector.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/data/KVDialogueService.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/pawns/KVTurnManager.h"
#include "game/scene/KVGameplayLayer.h"
#include "game/scene/KVGameplayScene.h"

using kvengine::CCPoint;
using kvengine::CCRect;

namespace {

constexpr float kTile = 32.0f; // points of a reef tile
// With 15-degree steps and the cosine cut in aimStrike, only turns 0, ±15, ±30, ±45 and ±60
// degrees are tried: at most 9 of the 24.
constexpr int kDirections = 24;

// Null whenever the running scene is not a gameplay scene, so every caller below turns that into
// false.
KVGameModel* runningModel() {
    auto* scene = dynamic_cast<KVGameplayScene*>(kvengine::CCDirector::getInstance()->getRunningScene());
    return scene != nullptr ? scene->getGameModel() : nullptr;
}

} // namespace

namespace kvdriver {

// Each attribute is read with atoi and scaled straight to metres. A missing key counts as 0, so a
// hole with no width or height becomes an empty rectangle.
std::vector<CCRect> holesOf(kvengine::CCTMXTiledMap* map) {
    std::vector<CCRect> out;
    kvengine::CCTMXObjectGroup* holes = map != nullptr ? map->findObjectGroupByName("Holes") : nullptr;
    if (holes == nullptr || holes->getObjects() == nullptr) return out;
    for (kvengine::CCTMXObject* hole : *holes->getObjects()) {
        auto metres = [hole](const char* key) {
            kvengine::CCString* value = hole->objectForKey(key);
            return value != nullptr ? std::atoi(value->c_str()) * KVGameplayLayer::kMetresPerPoint : 0.0f;
        };
        out.emplace_back(metres("x"), metres("y"), metres("width"), metres("height"));
    }
    return out;
}

// Samples the segment every 0.25 m, from the first step past `from` up to `to`: a 2 m swim tests 8
// points. The start itself is never tested. Each hole is widened by `radius` on all sides, a
// square margin, and points exactly on that margin still pass.
bool clearOfHoles(const CCPoint& from, const CCPoint& to, float radius, const std::vector<CCRect>& holes) {
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    // A zero-length swim still takes one sample, at `to`.
    const int steps = std::max(1, static_cast<int>(length / 0.25f));
    for (int i = 1; i <= steps; ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(steps);
        const CCPoint p(from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share);
        for (const CCRect& hole : holes)
            if (p.x > hole.origin.x - radius && p.x < hole.origin.x + hole.size.width + radius &&
                p.y > hole.origin.y - radius && p.y < hole.origin.y + hole.size.height + radius)
                return false;
    }
    return true;
}

} // namespace kvdriver

namespace {

using kvdriver::clearOfHoles;
using kvdriver::holesOf;

// Whether a disc of `radius` metres at `p` lies in open water: on the map and on no rock tile.
bool inOpenWater(kvengine::CCTMXTiledMap* map, kvengine::CCTMXLayer* reef, const CCPoint& p, float radius) {
    // Only the centre and four points `radius` away along the axes are tested, not the diagonals.
    const int columns = static_cast<int>(map->getMapSize().width);
    const int rows = static_cast<int>(map->getMapSize().height);
    const float top = rows * kTile;
    for (const CCPoint& offset :
         {CCPoint(0, 0), CCPoint(radius, 0), CCPoint(-radius, 0), CCPoint(0, radius), CCPoint(0, -radius)}) {
        const float x = (p.x + offset.x) / KVGameplayLayer::kMetresPerPoint;
        const float y = (p.y + offset.y) / KVGameplayLayer::kMetresPerPoint;
        const int column = static_cast<int>(std::floor(x / kTile));
        // Tile rows count from the top while y grows upward. With 10 rows, top is 320 and y = 40
        // gives (320 - 40) / 32 = 8.75, which is row 8.
        const int row = static_cast<int>(std::floor((top - y) / kTile));
        if (column < 0 || row < 0 || column >= columns || row >= rows) return false;
        // Without a reef layer only the map's bounds are checked.
        if (reef == nullptr || reef->getGIDs() == nullptr) continue;
        // The reef layer is as large as the map; a smaller one is read only where it lies.
        const int layerColumns = static_cast<int>(reef->getLayerSize().width);
        if (column >= layerColumns || row >= static_cast<int>(reef->getLayerSize().height)) continue;
        // Any nonzero tile id counts as rock.
        if (reef->getGIDs()[static_cast<size_t>(row) * static_cast<size_t>(layerColumns) +
                            static_cast<size_t>(column)] != 0)
            return false;
    }
    return true;
}

} // namespace

namespace kvdriver {

bool aimStrike(CCPoint& aim) {
    KVGameModel* model = runningModel();
    KVTurnManager* turns = model != nullptr ? model->getTurnManager() : nullptr;
    kvengine::CCTMXTiledMap* map = model != nullptr ? model->getTileMap() : nullptr;
    KVPawn* current = turns != nullptr ? turns->getCurrentPawn() : nullptr;
    kvengine::CCMutableArray<KVPawn*>* pawns = KVPawnManager::getInstance()->getPlayerPawns();
    if (current == nullptr || map == nullptr || pawns == nullptr) return false;
    kvengine::CCTMXLayer* reef = map->layerNamed("reef");
    const std::vector<CCRect> holes = holesOf(map);
    CCPoint from;
    current->getPosition(&from.x, &from.y);
    // Radius in metres, the unit of positions and holes.
    const float radius = current->getRadius() * KVGameplayLayer::kMetresPerPoint;
    bool found = false;
    float best = 0.0f;
    for (KVPawn* other : *pawns) {
        if (other == current) continue;
        CCPoint target;
        other->getPosition(&target.x, &target.y);
        // The distance between centres at which the two kelvos just touch.
        const float reach = (other->getRadius() + current->getRadius()) * KVGameplayLayer::kMetresPerPoint;
        for (const CCRect& hole : holes) {
            const CCPoint centre(hole.origin.x + hole.size.width / 2, hole.origin.y + hole.size.height / 2);
            const float distance = std::hypot(centre.x - target.x, centre.y - target.y);
            // A kelvo on the hole's exact centre gives no direction to strike along.
            if (distance <= 0.0f) continue;
            const float toHole = std::atan2(centre.y - target.y, centre.x - target.x);
            for (int i = 0; i < kDirections; ++i) {
                // Directions outward from the hole's own, both ways alternately.
                const float turn = static_cast<float>((i + 1) / 2) * (i % 2 == 0 ? 1.0f : -1.0f) *
                                   (6.2831853f / kDirections);
                const float straightness = std::cos(turn);
                // Turns only grow from here on, so once one is too slanted every later one is too.
                if (straightness < 0.5f) break;
                // The strike point is on the far side of the target from the hole, rotated by
                // `turn`.
                const CCPoint strike(target.x - std::cos(toHole + turn) * reach,
                                     target.y - std::sin(toHole + turn) * reach);
                if (!inOpenWater(map, reef, strike, radius) || !clearOfHoles(from, strike, radius, holes))
                    continue;
                // Swim length plus the target's way to the hole. That way is weighted from 1 for a
                // straight blow up to 1.5 at 60 degrees.
                const float cost =
                    std::hypot(strike.x - from.x, strike.y - from.y) + distance * (2.0f - straightness);
                if (!found || cost < best) {
                    found = true;
                    best = cost;
                    // Already there: the blow itself, through the kelvo's centre.
                    const bool there = std::hypot(strike.x - from.x, strike.y - from.y) < reach / 2;
                    aim = there ? CCPoint(target.x + std::cos(toHole + turn) * reach,
                                          target.y + std::sin(toHole + turn) * reach)
                                : strike;
                }
            }
        }
    }
    return found;
}

// Dropping readiness clears both stamps, so a strike the game took (the board went busy) never
// leads to a skip.
StrikeHand::Action StrikeHand::update(int frame, bool ready, bool inSight) {
    if (!ready) {
        m_readySince = -1;
        m_struckAt = -1;
        return Action::None;
    }
    if (m_readySince < 0) m_readySince = frame;
    if (m_struckAt < 0) {
        // The board must have been ready for kReadyFrames (20) frames first.
        if (frame - m_readySince < kReadyFrames) return Action::None;
        if (!inSight) {
            // The camera may still be on its way to the kelvo.
            if (frame - m_readySince < kFocusFrames || frame - m_focusedAt < kFocusFrames)
                return Action::None;
            m_focusedAt = frame;
            return Action::Focus;
        }
        m_struckAt = frame;
        return Action::Strike;
    }
    // Still ready kIgnoredFrames (90) frames after the strike means it was ignored.
    if (frame - m_struckAt < kIgnoredFrames) return Action::None;
    // The strike changed nothing: the turn goes to the next kelvo.
    m_readySince = -1;
    m_struckAt = -1;
    return Action::Skip;
}

// Route points count y from the map's top, so they are flipped against the map's height in
// 32-point tiles before being scaled to metres.
bool aimRoute(const std::vector<CCPoint>& route, CCPoint& aim) {
    KVGameModel* model = runningModel();
    KVTurnManager* turns = model != nullptr ? model->getTurnManager() : nullptr;
    kvengine::CCTMXTiledMap* map = model != nullptr ? model->getTileMap() : nullptr;
    KVPawn* current = turns != nullptr ? turns->getCurrentPawn() : nullptr;
    if (current == nullptr || map == nullptr || route.empty()) return false;
    const float top = map->getMapSize().height * kTile;
    CCPoint at;
    current->getPosition(&at.x, &at.y);
    size_t nearest = 0;
    float nearestDistance = 0.0f;
    std::vector<CCPoint> metres;
    for (const CCPoint& point : route)
        metres.emplace_back(point.x * KVGameplayLayer::kMetresPerPoint,
                            (top - point.y) * KVGameplayLayer::kMetresPerPoint);
    for (size_t i = 0; i < metres.size(); ++i) {
        const float distance = std::hypot(metres[i].x - at.x, metres[i].y - at.y);
        // Ties keep the earlier waypoint.
        if (i == 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    // The waypoint after the nearest one, clamped to the last, so the kelvo stays on the final
    // point once it reaches it.
    aim = metres[std::min(nearest + 1, metres.size() - 1)];
    return true;
}

// Also false with no current pawn or no turn manager. A missing dialogue service counts as no
// chatter running.
bool isMatchReadyForStrike() {
    auto* scene = dynamic_cast<KVGameplayScene*>(kvengine::CCDirector::getInstance()->getRunningScene());
    KVGameModel* model = scene != nullptr ? scene->getGameModel() : nullptr;
    KVTurnManager* turns = model != nullptr ? model->getTurnManager() : nullptr;
    if (turns == nullptr || turns->isPaused() || turns->isFrozen()) return false;
    KVPawn* pawn = turns->getCurrentPawn();
    KVDialogueService* dialogues = KVDialogueService::existing();
    return pawn != nullptr && !pawn->isAIDriven() && turns->isAllIdle() &&
           !(dialogues != nullptr && dialogues->isChatterRunning());
}

} // namespace kvdriver
