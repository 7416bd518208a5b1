#include "DriverAutoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "engine/base/CCMutableArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "engine/base/CCString.h"
#include "engine/director/CCScene.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterLightTextView.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVDialogueService.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/model/KVGameModel.h"
#include "game/objects/KVTrigger.h"
#include "game/pawns/KVAIBrain.h"
#include "game/pawns/KVKelvoPlayer.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnAIController.h"
#include "game/pawns/KVPawnManager.h"
#include "game/pawns/KVTurnManager.h"
#include "game/world/KVRunningMission.h"

using kvengine::CCMutableArray;
using kvengine::CCPoint;

namespace kvdriver {

namespace {

constexpr float kDegrees = 0.0174532925f;
// Headings tried when the way to the goal is blocked, turned from the goal's bearing.
constexpr float kFanDegrees[] = {20.0f,  -20.0f,  40.0f,  -40.0f,  60.0f,  -60.0f,  80.0f, -80.0f,
                                 100.0f, -100.0f, 130.0f, -130.0f, 160.0f, -160.0f, 180.0f};
// Shares of the full leg tried along each heading.
constexpr float kLegShares[] = {1.0f, 0.5f};
// How far a launch of the player's side strays from the brain's choice.
constexpr float kAimWanderDegrees = 3.0f;
constexpr float kPowerWander = 0.1f;
// A pawn that began each of its last few moves within this of the same point has not got anywhere.
constexpr size_t kStandsLookedAt = 6;
constexpr float kStuckMetres = 2.5f;

/// Where the autoplay brain heads when nothing is at hand: a point, and the actor there (null for
/// none) that may end a line of sight. A pawn goal is charged at full power; a reach goal is
/// launched at just enough power to stop on it.
struct Goal {
    KVActor* actor = nullptr;
    KVPawn* pawn = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    bool reach = false;
};

// The enabled victory trigger of a reach mission.
bool findVictoryTrigger(Goal& goal) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    kvengine::CCString* mission = setup->getMissionName();
    kvdata::Dict* definition =
        mission != nullptr ? KVGameParameters::getInstance()->findMissionDefinition(mission) : nullptr;
    kvdata::Dict* victory = kvdata::dictAt(definition, "victory_condition");
    if (kvdata::textAt(victory, "condition") != "KelvoReach") return false;
    const std::string name = kvdata::textAt(victory, "triggerName");
    auto* running = dynamic_cast<KVRunningMission*>(setup->getCurrentGameModel());
    CCMutableArray<KVObject*>* actors = running != nullptr ? running->getMissionActors() : nullptr;
    if (actors == nullptr) return false;
    for (KVObject* object : *actors) {
        auto* trigger = dynamic_cast<KVTrigger*>(object);
        if (trigger == nullptr || !trigger->isEnabled() || trigger->getName() == nullptr ||
            trigger->getName()->text != name)
            continue;
        goal.actor = trigger;
        goal.pawn = nullptr;
        trigger->getPosition(&goal.x, &goal.y);
        goal.reach = true;
        return true;
    }
    return false;
}

// The nearest opponent of `pawn` that can be hurt, however far.
bool findNearestOpponent(KVPawn* pawn, float px, float py, Goal& goal) {
    KVPawnManager* manager = KVPawnManager::getInstance();
    CCMutableArray<KVPawn*>* opponents =
        pawn->isEnemy() ? manager->getPlayerPawns() : manager->getEnemyPawns();
    if (opponents == nullptr) return false;
    float best = std::numeric_limits<float>::max();
    for (KVPawn* opponent : *opponents) {
        if (opponent == pawn || !opponent->isDamageable()) continue;
        float x = 0.0f, y = 0.0f;
        opponent->getPosition(&x, &y);
        const float distance = std::hypot(x - px, y - py);
        if (distance >= best) continue;
        best = distance;
        goal.actor = opponent;
        goal.pawn = opponent;
        goal.x = x;
        goal.y = y;
        goal.reach = false;
    }
    return goal.pawn != nullptr;
}

/// How far the goal is from points of the level going round what stands in the way: a grid of
/// points a metre apart around the pawn and the goal, joined where a pawn passes between
/// neighbours, with the way along the grid to the goal from each. Scoring a leg's end by the
/// straight distance instead leaves a pawn going back and forth in front of a wall between it and
/// the goal.
class RouteField {
public:
    RouteField(KVPawnAIController* controller, float halfWidth, const Goal& goal, float px, float py)
        : m_controller(controller), m_halfWidth(halfWidth), m_goal(goal) {
        m_left = std::floor(std::min(px, goal.x) - kMargin);
        m_bottom = std::floor(std::min(py, goal.y) - kMargin);
        m_columns = static_cast<int>(std::ceil(std::max(px, goal.x) + kMargin - m_left)) + 1;
        m_rows = static_cast<int>(std::ceil(std::max(py, goal.y) + kMargin - m_bottom)) + 1;
        m_way.assign(static_cast<size_t>(m_columns * m_rows), kFar);
        // Dijkstra from the points that see the goal close by.
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        for (int i = 0; i < m_columns * m_rows; ++i) {
            const float d = std::hypot(xOf(i) - goal.x, yOf(i) - goal.y);
            if (d <= kNear && clear(goal.actor, xOf(i), yOf(i), goal.x, goal.y)) {
                m_way[static_cast<size_t>(i)] = d;
                open.push({d, i});
            }
        }
        const int steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        while (!open.empty()) {
            const auto [way, at] = open.top();
            open.pop();
            if (way > m_way[static_cast<size_t>(at)]) continue;
            const int column = at % m_columns, row = at / m_columns;
            for (const auto& step : steps) {
                const int c = column + step[0], r = row + step[1];
                if (c < 0 || r < 0 || c >= m_columns || r >= m_rows) continue;
                const int next = r * m_columns + c;
                const float further =
                    way + std::hypot(static_cast<float>(step[0]), static_cast<float>(step[1]));
                if (further >= m_way[static_cast<size_t>(next)]) continue;
                if (!clear(nullptr, xOf(at), yOf(at), xOf(next), yOf(next))) continue;
                m_way[static_cast<size_t>(next)] = further;
                open.push({further, next});
            }
        }
    }

    /// The way from (x, y) to the goal through the nearest grid points it sees; kFar when none.
    float wayFrom(float x, float y) const {
        float best = kFar;
        const int column = static_cast<int>(std::lround(x - m_left));
        const int row = static_cast<int>(std::lround(y - m_bottom));
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = column - 1; c <= column + 1; ++c) {
                if (c < 0 || r < 0 || c >= m_columns || r >= m_rows) continue;
                const int i = r * m_columns + c;
                const float way = m_way[static_cast<size_t>(i)];
                if (way >= kFar) continue;
                const float total = way + std::hypot(xOf(i) - x, yOf(i) - y);
                if (total < best && clear(nullptr, x, y, xOf(i), yOf(i))) best = total;
            }
        return best;
    }

    static constexpr float kFar = std::numeric_limits<float>::max();

private:
    static constexpr float kMargin = 12.0f;
    static constexpr float kNear = 1.5f;

    float xOf(int i) const { return m_left + static_cast<float>(i % m_columns); }
    float yOf(int i) const { return m_bottom + static_cast<float>(i / m_columns); }
    bool clear(KVActor* target, float x0, float y0, float x1, float y1) const {
        return m_controller->hasClearLineOfSight(m_halfWidth, target, x0, y0, x1, y1);
    }

    KVPawnAIController* m_controller;
    float m_halfWidth;
    Goal m_goal;
    float m_left = 0.0f;
    float m_bottom = 0.0f;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<float> m_way;
};

/// The computer's brain, which walks toward the goal instead of skipping a move it could make.
class AutoplayBrain : public KVAIBrain {
public:
    CC_DECLARE_CLASS_NAME(AutoplayBrain, KVAIBrain)

    void act() override {
        if (breakOut() || decide(false) || advance()) return;
        kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_SKIP_TURN);
    }

private:
    bool advance();
    bool breakOut();

    // Where the pawn stood at its last moves, the latest last.
    std::vector<CCPoint> m_lastStands;
};

// A pawn whose moves keep it where it was (wedged under a boss, or going back and forth between
// two spots) tries what a player would: a full pull some other way, drawn from the game's random
// numbers.
bool AutoplayBrain::breakOut() {
    KVPawnAIController* controller = getController();
    KVPawn* pawn = controller != nullptr ? controller->getPawn() : nullptr;
    if (pawn == nullptr || pawn->getStamina() <= 0) return false;
    CCPoint here;
    pawn->getPosition(&here.x, &here.y);
    m_lastStands.push_back(here);
    if (m_lastStands.size() > kStandsLookedAt) m_lastStands.erase(m_lastStands.begin());
    if (m_lastStands.size() < kStandsLookedAt) return false;
    CCPoint middle;
    for (const CCPoint& stand : m_lastStands) {
        middle.x += stand.x / static_cast<float>(kStandsLookedAt);
        middle.y += stand.y / static_cast<float>(kStandsLookedAt);
    }
    for (const CCPoint& stand : m_lastStands)
        if (std::hypot(stand.x - middle.x, stand.y - middle.y) > kStuckMetres) return false;
    m_lastStands.clear();
    const float heading = kvengine::CCRandom::random0To1() * 360.0f * kDegrees;
    controller->requestLaunch(1.0f, std::cos(heading), std::sin(heading));
    return true;
}

bool AutoplayBrain::advance() {
    KVPawnAIController* controller = getController();
    KVPawn* pawn = controller != nullptr ? controller->getPawn() : nullptr;
    if (pawn == nullptr || pawn->getStamina() <= 0) return false;
    float px = 0.0f, py = 0.0f;
    pawn->getPosition(&px, &py);
    Goal goal;
    if (!findVictoryTrigger(goal) && !findNearestOpponent(pawn, px, py, goal)) return false;
    const float dx = goal.x - px, dy = goal.y - py;
    const float distance = std::hypot(dx, dy);
    const float powerPerMetre = pawn->getLaunchPowerForDistance(1.0f);
    if (!(distance > 0.0f) || !(powerPerMetre > 0.0f)) return false;
    const float reach = 1.0f / powerPerMetre;
    auto powerFor = [powerPerMetre](float metres) { return std::fmin(1.0f, metres * powerPerMetre); };
    const float halfWidth = (pawn->getRadius() - 1.0f) * KVPawn::kMetresPerPixel;

    if (controller->hasClearLineOfSight(halfWidth, goal.actor, px, py, goal.x, goal.y)) {
        controller->requestLaunch(goal.reach ? powerFor(distance) : 1.0f, dx, dy);
        return true;
    }
    CCPoint direction;
    float power = 0.0f;
    if (goal.pawn != nullptr && controller->findLaunchForTarget(goal.pawn, &direction, &power)) {
        controller->requestLaunch(power, direction.x, direction.y);
        return true;
    }
    // The clear leg that ends nearest to the goal by the way round; a leg from whose end the goal
    // is in sight counts a full launch nearer.
    const RouteField route(controller, halfWidth, goal, px, py);
    float bestScore = std::numeric_limits<float>::max();
    CCPoint bestDirection;
    float bestLength = 0.0f;
    const float leg = std::fmin(reach, distance);
    for (float degrees : kFanDegrees) {
        const float c = std::cos(degrees * kDegrees), s = std::sin(degrees * kDegrees);
        const float ux = (dx * c - dy * s) / distance;
        const float uy = (dx * s + dy * c) / distance;
        for (float share : kLegShares) {
            const float length = leg * share;
            const float bx = px + ux * length, by = py + uy * length;
            if (!controller->hasClearLineOfSight(halfWidth, nullptr, px, py, bx, by)) continue;
            float score = 0.0f;
            if (controller->hasClearLineOfSight(halfWidth, goal.actor, bx, by, goal.x, goal.y)) {
                score = std::hypot(goal.x - bx, goal.y - by) - reach;
            } else {
                score = route.wayFrom(bx, by);
                // Off the grid: the straight distance, after every leg the grid scores.
                if (score >= RouteField::kFar) score = 1.0e6f + std::hypot(goal.x - bx, goal.y - by);
            }
            if (score < bestScore) {
                bestScore = score;
                bestDirection = CCPoint(ux, uy);
                bestLength = length;
            }
        }
    }
    if (!(bestLength > 0.0f)) return false;
    controller->requestLaunch(powerFor(bestLength), bestDirection.x, bestDirection.y);
    return true;
}

class AutoplayController : public KVPawnAIController {
public:
    CC_DECLARE_CLASS_NAME(AutoplayController, KVPawnAIController)

    /// The brain's aim wanders a little, drawn from the game's random numbers, so that each
    /// --seed plays its own match: up to 3 degrees either way and up to a tenth less power.
    void requestLaunch(float power, float dx, float dy) override {
        const float turn = kvengine::CCRandom::randomMinus1To1() * kAimWanderDegrees * kDegrees;
        const float c = std::cos(turn), s = std::sin(turn);
        KVPawnAIController::requestLaunch(power * (1.0f - kPowerWander * kvengine::CCRandom::random0To1()),
                                          dx * c - dy * s, dx * s + dy * c);
    }

protected:
    KVAIBrain* createBrain() override { return new AutoplayBrain(); }
};

KVPawnController* makeAutoplayController() {
    return new AutoplayController();
}

} // namespace

void startAutoplay() {
    KVKelvoPlayer::setControllerMaker(&makeAutoplayController);
}

void stopAutoplay() {
    KVKelvoPlayer::setControllerMaker(nullptr);
}

bool isDialogueWaitingForTap() {
    KVDialogueService* dialogues = KVDialogueService::existing();
    auto* chatter = dynamic_cast<KVChatterManager*>(dialogues);
    // A dialogue put aside for a gesture beside it shows again once the gesture is over.
    return dialogues != nullptr && dialogues->isChatterRunning() && !dialogues->isInputCooldown() &&
           (chatter == nullptr || !chatter->isAside());
}

bool dialogueTapPoint(CCPoint& world) {
    auto* chatter = dynamic_cast<KVChatterManager*>(KVDialogueService::existing());
    kvengine::CCScene* scene = chatter != nullptr ? chatter->getDialogueScene() : nullptr;
    kvengine::CCNode* view =
        scene != nullptr ? scene->getChildByTag(KVChatterManager::kTextViewTag) : nullptr;
    // Both kinds of text view keep their box under the same tag.
    kvengine::CCNode* box = view != nullptr ? view->getChildByTag(KVChatterLightTextView::kBoxTag) : nullptr;
    if (box == nullptr || !box->isVisible()) return false;
    const kvengine::CCSize size = box->getContentSize();
    world = box->convertToWorldSpace(CCPoint(size.width * 0.5f, size.height * 0.5f));
    return true;
}

std::string AutoplayHand::update() {
    auto* running = dynamic_cast<KVRunningMission*>(KVGameSetup::getInstance()->getCurrentGameModel());
    auto* model = dynamic_cast<KVGameModel*>(KVGameSetup::getInstance()->getCurrentGameModel());
    KVTurnManager* turns = model != nullptr ? model->getTurnManager() : nullptr;
    KVPawn* pawn = running != nullptr ? running->getCurrentPawn() : nullptr;
    KVDialogueService* dialogues = KVDialogueService::existing();
    const bool stalled = turns != nullptr && pawn != nullptr && !pawn->isEnemy() && !pawn->isAIDriven() &&
                         !pawn->isSelected() && turns->isAllIdle() && turns->getBusyCount() == 0 &&
                         !turns->isFrozen() && !turns->isPaused() &&
                         (dialogues == nullptr || !dialogues->isChatterRunning());
    if (!stalled) {
        m_stalledFrames = 0;
        return "";
    }
    ++m_stalledFrames;
    kvengine::CCNotificationCenter* centre = kvengine::CCNotificationCenter::getInstance();
    if (m_stalledFrames == kRefocusFrames) {
        centre->postNotification(EVENT_AUTO_FOCUS_REQUEST);
        return "EVENT_AUTO_FOCUS_REQUEST";
    }
    if (m_stalledFrames >= kSkipFrames) {
        m_stalledFrames = 0;
        centre->postNotification(EVENT_SKIP_TURN);
        return "EVENT_SKIP_TURN";
    }
    return "";
}

void noteAutoplayPost(const std::string& name, int frame, AutoplayOutcome& outcome) {
    if (name == "EVENT_TURN_START_PLAYER") {
        ++outcome.playerTurns;
    } else if (name == "EVENT_VICTORY_DANCE" || name == "EVENT_LOOSE_DANCE") {
        if (outcome.result == "unfinished") outcome.result = name == "EVENT_VICTORY_DANCE" ? "won" : "lost";
    } else if (name == "EVENT_GAME_WINNER") {
        if (outcome.winnerFrame == 0) outcome.winnerFrame = frame;
    }
}

std::string autoplayReport(const AutoplayOutcome& outcome, const std::string& mission, bool seeded,
                           unsigned seed, int framesDrawn) {
    return "autoplay: result=" + outcome.result + " mission=" + (mission.empty() ? "-" : mission) +
           " seed=" + (seeded ? std::to_string(seed) : "-") +
           " turns=" + std::to_string(outcome.playerTurns) +
           " frame=" + std::to_string(outcome.winnerFrame > 0 ? outcome.winnerFrame : framesDrawn);
}

} // namespace kvdriver
