// Busy animations cut short. Each animation that somebody waits for (the turn through a busy
// notice, a controller through an end notification), cut by each thing that stops a sprite's
// actions or takes its node away, still ends the wait: the turn is left with nothing to wait for,
// without the turn manager's last resort.
#include "PawnViewFixture.h"

#include <cmath>
#include <tuple>

#include "engine/base/CCAutoreleasePoolStack.h"
#include "game/attacks/KVAOEAttack.h"
#include "game/attacks/KVAOEAttackV.h"
#include "game/data/KVDataAccess.h"
#include "game/objects/KVHiddenStar.h"
#include "game/pawns/ControllerTestSupport.h"
#include "game/pawns/KVKelvoPlayer.h"
#include "game/pawns/KVTurnManager.h"
#include "game/views/KVKelvoV.h"
#include "game/world/KVActionEvent.h"

namespace {

// What somebody waits for.
enum class Busy {
    KelvoWindUp,    // a computer kelvo's stretch before its launch: its controller waits
    CrabWindUp,     // a crab's wind-up: its controller waits
    StarPose,       // the hidden star's pose: the view's notice
    KnockOut,       // the knock-out, then the puff: the view's notice
    Fall,           // the fall into a hole: the view's notice
    AreaAttack,     // the area attack's frames: the attack waits for its strike
    DistanceAttack, // a kelvo's aim: the shot and the attack's notice
    HermitShot,     // a hermit crab's aim
    SpikyShell,     // the shell's drop and dust: the view's notice
};

// What cuts it.
enum class Cut {
    LaunchedAndSlow, // the pawn was flying when the animation began: its view's step to idle, as it
                     // slows down, comes next
    Heal,
    Hit,
    ContactBlink,
    NodeRemoved, // the animated node leaves its parent
    PawnLeaves,  // the pawn leaves the board
};

const char* busyName(Busy busy) {
    static const char* const names[] = {"KelvoWindUp", "CrabWindUp",     "StarPose",   "KnockOut",  "Fall",
                                        "AreaAttack",  "DistanceAttack", "HermitShot", "SpikyShell"};
    return names[static_cast<int>(busy)];
}

const char* cutName(Cut cut) {
    static const char* const names[] = {"LaunchedAndSlow", "Heal",        "Hit",
                                        "ContactBlink",    "NodeRemoved", "PawnLeaves"};
    return names[static_cast<int>(cut)];
}

class BusyAnimationCutTest : public viewtest::PawnViewTest,
                             public ::testing::WithParamInterface<std::tuple<Busy, Cut>> {
protected:
    void SetUp() override {
        PawnViewTest::SetUp();
        keeper = new pawntest::ActorKeeper();
        turns = new KVTurnManager();
    }
    void TearDown() override {
        post(EVENT_GAME_SHUTDOWN);
        for (KVActorV* attackView : attackViews)
            attackView->release();
        turns->release();
        keeper->release();
        PawnViewTest::TearDown();
    }
    void addExtraFrames(viewtest::FrameSet& frames) override {
        const std::pair<const char*, int> words[] = {
            {"idle", 6},     {"stretch", 8}, {"stretch_idle", 4}, {"stretch_release", 5},
            {"launched", 4}, {"hit", 4},     {"hit_healed", 4},   {"victory", 8},
            {"ko", 6},       {"fall", 6},    {"anchor", 4}};
        for (const auto& word : words)
            frames.addNumbered(std::string("steev_") + word.first, 1, word.second);
        frames.add("steev_launched_blink.png");
        frames.addNumbered("steev_attack", 1, 34);
        frames.addNumbered("steev_attack_distant", 1, 20);
        frames.add("spikyshell_active.png");
    }

    KVKelvo* makeKelvo(float x, float y) {
        kvdata::Dict* stats = pawntest::fighterStats({{"sprite_name", "steev"},
                                                      {"spritesheet_name", "steev_ss"},
                                                      {"hasAOEAttack", "YES"},
                                                      {"hasDistanceAttack", "YES"}});
        KVKelvo* kelvo = pawntest::TestKelvo::make("steev", x, y, stats);
        pawns.push_back(kelvo);
        return kelvo;
    }

    /// One frame as the game runs it: physics, pawns, the actors the game model keeps (controllers,
    /// brains, attacks, shots), the turn manager, then the views and the actions.
    void frame() {
        physics->update(viewtest::kFrame);
        for (KVPawn* each : pawns)
            if (!each->isRemoved()) each->update(viewtest::kFrame);
        keeper->update(viewtest::kFrame);
        turns->update(viewtest::kFrame);
        for (KVPawnV* each : views)
            if (each->isAttached()) each->update(viewtest::kFrame);
        for (KVActorV* attackView : attackViews)
            attackView->update(viewtest::kFrame);
        layer->updatePuffs(viewtest::kFrame);
        kvengine::CCActionManager::getInstance()->update(viewtest::kFrame);
    }
    /// Frames until `done` holds (at most `limit`); whether it did.
    template <class Done> bool frameUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            frame();
        return done();
    }

    /// The pawn flies at 3 m/s and its view plays the launched loop, as after a launch or a blast.
    void flyIfAsked() {
        if (!inFlight) return;
        view->setState(KVPawnV::kStateRelease);
        view->playLaunched();
        ASSERT_EQ(view->getState(), KVPawnV::kStateLaunched);
        pawn->getBody()->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    }
    /// Starts the busy animation of `busy` as the game does; `animated` is the node it runs on.
    void start(Busy busy) {
        switch (busy) {
        case Busy::KelvoWindUp: {
            pawn = makeKelvo(3.0f, 3.0f);
            view = viewOf<KVKelvoV>(pawn);
            flyIfAsked();
            auto* controller = pawntest::bindController<KVPawnAIController>(pawn);
            controller->requestLaunch(0.3f, 0.0f, 1.0f);
            ASSERT_TRUE(frameUntil(
                [&] { return controller->getLaunchState() == KVPawnAIController::kLaunchWindUp; }, 120));
            break;
        }
        case Busy::CrabWindUp: {
            pawn = enemy<KVCrab>("crab");
            view = viewOf<KVCrabV>(pawn);
            flyIfAsked();
            auto* controller = static_cast<KVPawnAIController*>(pawn->getController());
            controller->requestLaunch(0.3f, 1.0f, 0.0f);
            ASSERT_TRUE(frameUntil(
                [&] { return controller->getLaunchState() == KVPawnAIController::kLaunchWindUp; }, 120));
            break;
        }
        case Busy::StarPose:
            pawn = makeKelvo(3.0f, 3.0f);
            view = viewOf<KVKelvoV>(pawn);
            flyIfAsked();
            post(EVENT_HIDDEN_STAR_FOUND, pawn);
            ASSERT_TRUE(frameUntil([&] { return view->getState() == KVPawnV::kStatePose; }, 120));
            break;
        case Busy::KnockOut:
            pawn = makeKelvo(3.0f, 3.0f);
            view = viewOf<KVKelvoV>(pawn);
            flyIfAsked();
            pawn->setTakesDamage(true);
            pawn->takeDamage(pawn->getHitPoints() + pawn->getDefense(), nullptr, KVActionEvent::MeleeHit,
                             1.0f, 0.0f);
            ASSERT_TRUE(frameUntil([&] { return view->getState() == KVPawnV::kStateKoPlaying; }, 120));
            break;
        case Busy::Fall:
            pawn = makeKelvo(3.0f, 3.0f);
            view = viewOf<KVKelvoV>(pawn);
            flyIfAsked();
            post(EVENT_PAWN_FALL, pawn);
            ASSERT_TRUE(frameUntil([&] { return view->getState() == KVPawnV::kStateFalling; }, 10));
            break;
        case Busy::AreaAttack: {
            pawn = makeKelvo(3.0f, 3.0f);
            view = viewOf<KVKelvoV>(pawn);
            flyIfAsked();
            auto* attack = new KVAOEAttack();
            ASSERT_TRUE(attack->initWithAttacker(3.0f, 3.0f, pawn, KVAOEAttack::kPhaseAiming, 3.0f, nullptr));
            auto* attackView = new KVAOEAttackV();
            EXPECT_TRUE(attackView->initWithActor(attack, layer));
            attackViews.push_back(attackView);
            attack->setPhase(KVAOEAttack::kPhaseLaunched);
            attack->release(); // the keeper holds it, as the game model does
            post(EVENT_AOE_ANIM_START, pawn);
            break;
        }
        case Busy::DistanceAttack:
        case Busy::HermitShot: {
            const bool kelvo = busy == Busy::DistanceAttack;
            pawn =
                kelvo ? static_cast<KVPawn*>(makeKelvo(3.0f, 3.0f)) : enemy<KVHermit>("hermit", 3.0f, 3.0f);
            if (kelvo)
                view = viewOf<KVKelvoV>(pawn);
            else
                view = viewOf<KVHermitV>(pawn);
            flyIfAsked();
            KVPawnController* controller =
                kelvo ? pawntest::bindController<KVPawnController>(pawn) : pawn->getController();
            KVPawn* target =
                kelvo ? static_cast<KVPawn*>(enemy<KVCrab>("crab", 3.0f, 7.0f)) : makeKelvo(3.0f, 7.0f);
            post(EVENT_START_TURN, pawn);
            controller->startDistanceAttack(target);
            // The shot's frames start once the shooter faces the way.
            ASSERT_TRUE(frameUntil([&] { return !controller->isOrienting(); }, 120));
            break;
        }
        case Busy::SpikyShell:
            pawn = makeKelvo(3.0f, 3.0f);
            view = viewOf<KVKelvoV>(pawn);
            flyIfAsked();
            post(EVENT_SPIKY_SHELL_EQUIP, pawn);
            break;
        }
        animated =
            busy == Busy::SpikyShell ? static_cast<KVKelvoV*>(view)->getSpikyShell() : view->getSprite();
    }

    void cut(Cut how) {
        switch (how) {
        case Cut::LaunchedAndSlow:
            break; // the pawn flew when the animation began
        case Cut::Heal:
            post(EVENT_ACTION, KVActionEvent::create(KVActionEvent::Heal, 5, 0.0f, nullptr, pawn));
            break;
        case Cut::Hit:
            post(EVENT_PAWN_TAKE_DAMAGE, pawn);
            break;
        case Cut::ContactBlink:
            post(EVENT_KELVO_BLINKS, pawn);
            break;
        case Cut::NodeRemoved:
            animated->removeFromParent(true);
            break;
        case Cut::PawnLeaves:
            post(EVENT_REMOVE_ACTOR, pawn);
            break;
        }
    }

    pawntest::ActorKeeper* keeper = nullptr;
    KVTurnManager* turns = nullptr;
    std::vector<KVActorV*> attackViews;
    bool inFlight = false;
    KVPawn* pawn = nullptr;
    KVPawnV* view = nullptr;
    kvengine::CCNode* animated = nullptr;
};

TEST_P(BusyAnimationCutTest, TheWaitEndsAndTheTurnGoesOn) {
    const Busy busy = std::get<0>(GetParam());
    const Cut how = std::get<1>(GetParam());
    pawntest::LogCapture log;
    inFlight = how == Cut::LaunchedAndSlow;
    start(busy);
    if (HasFatalFailure()) return;
    frame();
    frame();
    ASSERT_GT(turns->getBusyCount(), 0u) << "the animation is under way and waited for";
    cut(how);
    // Well within the turn manager's last resort: the animation's own answer ends the wait.
    EXPECT_TRUE(frameUntil([&] { return turns->getBusyCount() == 0; }, 300))
        << turns->getBusyCount() << " notices left, the first from "
        << turns->getBusyObjects()->objectAtIndex(0)->className();
    EXPECT_TRUE(turns->isAllIdle());
    EXPECT_FALSE(log.contains("no answer came"));
}

// The program ends during the animation: the layer cleans its views up and stops the sprites'
// actions, and the game drops its turn manager. Nothing the view watched may hold it any more,
// else the view, its layer and the whole level outlive the mission (a follow-up of a busy
// animation calls back into its view).
class BusyViewEndTest : public BusyAnimationCutTest {};

TEST_P(BusyViewEndTest, TheLayersEndLetsTheViewGo) {
    {
        // What the animation made goes back to this pool, as at the end of the game's frame.
        struct Pool {
            Pool() { kvengine::CCAutoreleasePoolStack::getInstance().push(); }
            ~Pool() { kvengine::CCAutoreleasePoolStack::getInstance().pop(); }
        } pool;
        start(std::get<0>(GetParam()));
        if (HasFatalFailure()) return;
        frame();
        frame();
        ASSERT_GT(turns->getBusyCount(), 0u) << "the animation is under way and waited for";
        view->cleanup();
        layer->cleanup(); // every sheet and sprite
        turns->release();
        turns = new KVTurnManager();
        kvengine::CCActionManager::getInstance()->update(viewtest::kFrame);
    }
    EXPECT_EQ(view->retainCount(), 1u) << "held by the test alone";
}

INSTANTIATE_TEST_SUITE_P(EachBusyAnimation, BusyViewEndTest,
                         ::testing::Combine(::testing::Values(Busy::KelvoWindUp, Busy::CrabWindUp,
                                                              Busy::StarPose, Busy::KnockOut, Busy::Fall,
                                                              Busy::AreaAttack, Busy::DistanceAttack,
                                                              Busy::HermitShot, Busy::SpikyShell),
                                            ::testing::Values(Cut::LaunchedAndSlow)),
                         [](const ::testing::TestParamInfo<std::tuple<Busy, Cut>>& row) {
                             return std::string(busyName(std::get<0>(row.param)));
                         });

// The boss knocks Steev out and he slides onto the hidden star: he finds nothing, keeps his
// knock-out (no pose of the living), puffs and leaves, and the turn has nothing left to wait for.
// The star used to make his view owe a pose it never played, whose notice outlived him.
TEST_F(BusyAnimationCutTest, AKnockedOutKelvoOnTheHiddenStarKeepsItsEndAndTheTurnGoesOn) {
    kvobjects::Dict* place = kvdata::newDict();
    for (const auto& entry :
         {std::pair<const char*, const char*>{"x", "288"}, {"y", "128"}, {"width", "64"}, {"height", "64"}})
        kvdata::setText(place, entry.first, entry.second); // centre (10, 5), radius 1 m
    auto* star = new KVHiddenStar();
    ASSERT_TRUE(star->initWithDictionary(place));
    auto* steev = new KVKelvoPlayer();
    auto* name = new kvengine::CCString("steev");
    ASSERT_TRUE(steev->initForPlayer(10.0f, 2.0f, nullptr, name, nullptr, nullptr));
    name->release();
    pawns.push_back(steev);
    view = viewOf<KVKelvoV>(steev);
    pawn = steev;
    steev->setTakesDamage(true);
    steev->takeDamage(steev->getHitPoints() + steev->getDefense(), nullptr, KVActionEvent::MeleeHit, 1.0f,
                      0.0f);
    steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 6.0f));
    bool posed = false;
    bool onStar = false;
    EXPECT_TRUE(frameUntil(
        [&] {
            posed = posed || view->getState() == KVPawnV::kStatePose;
            onStar = onStar || std::hypot(steev->positionX - 10.0f, steev->positionY - 5.0f) < 1.0f;
            return steev->isRemoved();
        },
        300));
    EXPECT_TRUE(onStar);
    EXPECT_FALSE(posed);
    EXPECT_FALSE(star->isFound());
    EXPECT_EQ(turns->getBusyCount(), 0u);
    EXPECT_TRUE(turns->isAllIdle());
    post(EVENT_REMOVE_ACTOR, star);
    star->release();
}

INSTANTIATE_TEST_SUITE_P(
    EachBusyAnimationByEachCut, BusyAnimationCutTest,
    ::testing::Combine(::testing::Values(Busy::KelvoWindUp, Busy::CrabWindUp, Busy::StarPose, Busy::KnockOut,
                                         Busy::Fall, Busy::AreaAttack, Busy::DistanceAttack, Busy::HermitShot,
                                         Busy::SpikyShell),
                       ::testing::Values(Cut::LaunchedAndSlow, Cut::Heal, Cut::Hit, Cut::ContactBlink,
                                         Cut::NodeRemoved, Cut::PawnLeaves)),
    [](const ::testing::TestParamInfo<std::tuple<Busy, Cut>>& row) {
        return std::string(busyName(std::get<0>(row.param))) + "_CutBy" + cutName(std::get<1>(row.param));
    });

} // namespace
