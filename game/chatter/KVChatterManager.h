#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/CCMutableDictionary.h"
#include "engine/base/CCRetained.h"
#include "game/chatter/KVChatterLessonLine.h"
#include "game/data/KVDialogueService.h"
#include "game/world/KVSingletonObject.h"

namespace kvengine {
class CCNode;
class CCNotification;
class CCScene;
} // namespace kvengine

class KVChatterPageActions;

/// The dialogue (chatter) service: loads a dialogue by name from its "<file>_CHAT.plist" file and
/// plays it step by step in a dialogue scene laid over a host node.
///
/// A dialogue identifier is the file part ending in "_CHAT" (any case) followed by two characters:
/// "Tutos_chatot" is the entry "Tutos_chatot" of "Tutos_CHAT.plist". An entry holds "light_mode"
/// and numbered steps "DialogN" (a text box) and "EffectN" (a picture, full dialogues only).
///
/// While a dialogue is shown the running flag is set. Starting posts EVENT_CHATTER_START; the end
/// posts EVENT_END_SPEECH with the identifier and turns on a 0.3 s input cooldown during which the
/// mission refuses gestures, so the touch that closed a dialogue does not reach the game.
///
/// A full dialogue is a story: it holds the play (the turn waits for it, the HUD's turn buttons
/// hide). A light dialogue is a hint, read beside the play: it never holds the move it asks for.
/// It may be put aside for a gesture made beside its box, or for the pause screen: it keeps
/// running, hidden, and shows again at the same page once the last of them is over; only reading it
/// (or its screen going away) ends it.
///
/// A page whose action has been done is not shown: when a step would show (first, or coming back
/// from aside) it is passed over if the player has done what its "done_on" names since the
/// dialogue started (KVChatterPageActions), or if the lesson-done test its starter gave answers
/// true.
///
/// Lessons (the tutorial's helps, offered at a moment of the play: offerLesson) never cut a story
/// short and are never lost behind a hint. Offered while nothing shows, a lesson shows at once.
/// While a hint shows, the lesson takes its place: the hint is put by, unread, and shows again at
/// its page once no lesson is due (its pages done meanwhile passed over as when it comes back from
/// aside); a hint tells of the mission, a lesson of what is on screen now. While a story or another
/// lesson shows, or the hint is put aside (a gesture beside it, the pause screen), the lesson waits
/// in line, in the order offered, and shows at the first mission frame that lets it (update), after
/// the mission's rules have started what they start at that frame. A lesson whose moment passes
/// while it waits is dropped; so is every waiting lesson at the mission's verdict or when the host
/// changes (the mission's screen goes). One whose moment passes while it shows goes, unread, at
/// the next mission frame, and the next lesson or the hint put by for it show: a lesson nobody
/// reads holds no later one back. A lesson is counted as shown (its "shown" runs) only when its
/// first page shows. A dialogue started otherwise (a mission's rule) ends the hint put by, as it
/// would have ended it shown.
///
/// No lesson is lost to a dialogue that cuts it short either: a lesson that shows when it is ended
/// otherwise than by its reading (endChatter, or another dialogue loaded or started over it, as a
/// mission's rule does) goes back to the front of the line, its end announced (each showing is
/// announced as started and ended). There it waits as any lesson does: behind a story (which
/// starts at once: a story holds the play and may be timed with the mission's events), in place of
/// a hint, while its moment lasts; then it shows again from the page it was on, its pages' watch
/// kept on meanwhile, and is not counted again. Those that end the lessons for good (the verdict,
/// the screen going) drop it with the others.
///
/// Ownership: the manager retains the file, the current entry, the dialogue scene (while running)
/// and the host node. Step views are children of the dialogue scene: image views at z 1000 tagged
/// 0, 1, 2..., the text box at z 2000 with tag 1000.
class KVChatterManager : public KVSingletonObject<KVChatterManager>, public KVDialogueService {
public:
    CC_DECLARE_CLASS_NAME(KVChatterManager, KVSingletonObject)

    using Dict = kvengine::CCMutableDictionary<std::string, kvengine::CCObject*>;

    /// The release of the shared manager (the application's shutdown): a dialogue still shown is
    /// taken off without announcing its end, since what would answer the announcement is being
    /// released too.
    static void purgeInstance();

    static constexpr int kDialogueSceneZ = 2000;
    static constexpr int kImageViewZ = 1000;
    static constexpr int kTextViewZ = 2000;
    static constexpr int kTextViewTag = 1000;
    /// Seconds after an end during which the mission refuses gestures.
    static constexpr float kInputCooldown = 0.3f;

    /// How the end of a dialogue outside a mission reaches the front end's dialogue state (whose
    /// exit ends the dialogue and clears the host). Installed by the application; without it the
    /// manager ends the dialogue itself.
    using FrontEndExit = void (*)();
    static void setFrontEndExit(FrontEndExit exit) { s_frontEndExit = exit; }

    /// Observes the verdict of a mission (its victory or defeat dance).
    KVChatterManager();
    void cleanupBeforeDelete() override;
    /// A light dialogue (a hint about the play) shown when the mission's verdict comes has nothing
    /// left to teach and would lie over the result screen: it ends, with the hint put by for a
    /// lesson, and the lessons waiting are dropped. A full dialogue plays on.
    void onVerdict(kvengine::CCNotification* notification);

    /// Offers a lesson: shown now, in place of a hint that shows, or kept in line (see the class
    /// comment). Nothing happens for a lesson whose moment has passed or that shows now. True when
    /// it shows now.
    bool offerLesson(KVChatterLesson lesson);
    /// The dialogues of the lessons waiting in line whose moment lasts, first first.
    std::vector<std::string> getWaitingLessons() const { return m_lessons.names(); }
    /// The hint put by for the lesson that shows in its place ("" for none).
    std::string getHintPutBy() const;
    /// True while the dialogue shown was offered as a lesson.
    bool isLessonShown() const { return m_running && m_lessonShowing; }

    /// True while a dialogue is shown.
    bool isChatterRunning() const override { return m_running; }
    /// A story (full) dialogue is shown; a hint (light) never holds the play.
    bool holdsThePlay() const override { return m_running && m_lightMode == 0; }
    void setChatterRunning(bool running) { m_running = running; }

    /// Loads the named dialogue (and the portrait and background sheets) without starting it. A name
    /// that loads nothing leaves a step count of 0, logged once.
    void loadChatter(const std::string& chatterName) override;
    /// Shows the loaded dialogue over the host node (posts EVENT_CHATTER_START) when it has steps.
    /// A dialogue that is running is ended first (its EVENT_END_SPEECH is posted), then a hint put
    /// by for a lesson.
    void startChatter() override;
    /// Shows the current step when one is due, or ends the dialogue after its last step.
    void showCurrentStep();
    /// Removes the current text box and goes on to the next step (called by the step views).
    void nextStep();
    /// Ends the running dialogue: removes the dialogue scene, posts EVENT_END_SPEECH. A lesson so
    /// ended, unread, goes back to the front of the line (see the class comment).
    void endChatter() override;
    /// Per-frame update of a mission: counts the input cooldown down, shows the current step, then
    /// the lesson due or the hint put by.
    void update(float dt) override;
    /// A dialogue is shown (running, not put aside) and the running scene is a mission scene.
    bool isRunningInGameplay() const override;
    /// Drops the portrait sprite sheets of the dialogues from the caches.
    void unloadPortraitSheets() override;

    /// Name of the dialogue last loaded ("" before).
    const std::string& getLoadedChatterName() const { return m_loadedChatter; }
    int getStepCount() const { return m_stepCount; }
    int getStep() const { return m_step; }
    /// -1 no "light_mode" key, 0 full, 1 light, 2 light with (skipped) picture steps.
    int getLightMode() const { return m_lightMode; }
    int getImageCount() const { return m_imageCount; }
    bool isInputCooldown() const override { return m_inputCooldown; }
    void updateInMission(float dt) override { update(dt); }
    bool isEndRequested() const { return m_endRequested; }
    /// Asks for the end of the whole dialogue at the next showing (the skip buttons).
    void requestEnd() { m_endRequested = true; }
    /// Puts the shown light dialogue aside while the player makes a gesture beside its box, or
    /// while the pause screen is open: the dialogue scene is hidden and the mission takes gestures
    /// again, with no input cooldown, but the dialogue still runs at the page it was on, so that no
    /// page is lost to a touch meant for the game. Each call is answered by one comeBack. Nothing
    /// happens for a full dialogue or when none runs. True when it was put aside (and so awaits a
    /// comeBack).
    bool stepAside();
    /// What put the light box aside is over: once every stepAside is answered, the dialogue shows
    /// again at the next update, at the page it was put aside on (unless that page's action has
    /// been done meanwhile: then the pages after it, or the end).
    void comeBack();
    /// True while the running dialogue is put aside (until it shows again).
    bool isAside() const { return m_aside; }
    /// Whether the dialogue whose end was announced last was read to its end (its last page
    /// turned, or its skip button pressed) rather than cut short by something else: its screen
    /// left, another dialogue loaded over it, the mission's verdict.
    bool wasReadThrough() const override { return m_readThrough; }
    /// The dialogue scene `scene` left the stage with its host (the screen was left, possibly while
    /// the dialogue was put aside): a dialogue shown there can no longer be read, so it ends.
    void onDialogueSceneLeft(kvengine::CCScene* scene);
    /// The scene holding the step views while a dialogue runs, else null.
    kvengine::CCScene* getDialogueScene() const { return m_dialogueScene; }
    /// The step dictionary of number `step` of the current dialogue (stores its "item_type"), or null.
    Dict* findStep(int step);
    /// The test of the lesson of the dialogue loaded last; loadChatter drops it.
    void setLessonDoneTest(LessonDone test) override { m_lessonDone = std::move(test); }
    /// Whether the page `step` (of the current dialogue) is not to be shown: its action is done.
    bool isPageDone(Dict* step) const;

    /// The scene over which the next dialogue is shown (retained): the running scene, or null
    /// when nothing runs.
    void setHostSceneToRunningScene() override;
    /// Retaining setter of the host node; null releases it. Another host (or none) ends the hint
    /// put by for a lesson and drops the lessons waiting: their screen is gone.
    void setHostScene(kvengine::CCNode* node);
    kvengine::CCNode* getHostScene() const { return m_hostScene; }
    /// Marks the dialogue as started from the shop screen.
    void setShopFlag(bool fromShop) override { m_fromShop = fromShop; }
    bool getShopFlag() const { return m_fromShop; }
    /// Dims the running scene under a tutorial dialogue (a black layer at opacity 150, z order
    /// kDimmerZOrder, tag 724), and removes the dimmer again. Nothing happens while no scene runs.
    void showDimmer() override;
    void hideDimmer() override;

    static constexpr int kDimmerTag = 724;
    /// Just under the item pop-up (z 1200 on the running scene): what the tutorial asks the player
    /// to read stands above its dimmer, a pop-up it speaks over (the "joins your team!" of a
    /// recruit) as well as the dialogue itself (its scene at z 2000).
    static constexpr int kDimmerZOrder = 1199;

private:
    void setDialogueFile(Dict* file);
    void setCurrentDialogue(Dict* dialogue);
    void removeImageViews();
    void showStep(Dict* step);
    /// Starts and stops watching the notifications the steps of the current dialogue are done on.
    void watchPageActions();
    void stopWatchingPageActions();
    /// The running scene is a mission scene.
    static bool isMissionRunning();
    /// The scene of the step views, made over the host, and taken off it again.
    void addDialogueScene();
    void removeDialogueScene();
    /// A new showing of a dialogue: counted as a start (whoever waits for the end of the one before
    /// tells it apart), with no end asked, nothing stepped aside and no picture shown. `shows`: it
    /// shows from now (the caller sets its page); else none does (a hint put by for a lesson).
    void beginShowing(bool shows);
    /// The first page of a lesson shows: its "shown" runs, once.
    void countLessonShown();

    // The lessons (KVChatterManagerLessons.cpp).
    /// Shows the first lesson due when what shows lets it (putting a hint by), or brings the hint
    /// put by back when no lesson is due and nothing shows.
    void serveLessons();
    void showLesson(KVChatterWaitingLesson lesson);
    /// The lesson that shows is ended unread: it goes back to the front of the line, to take up
    /// again at its page (called by endChatter before it clears what it ends).
    void putCutLessonBack();
    void putHintBy();
    void bringHintBack();
    /// Ends the hint put by unread: its EVENT_END_SPEECH is posted, as for a hint cut short.
    void endHintPutBy(const char* why);
    /// Drops the lessons waiting and ends the hint put by.
    void dropLessonsAndHintPutBy(const char* why);

    /// What a hint put by for a lesson needs to show again at its page.
    struct HintPutBy {
        std::string name;
        kvengine::CCRetained<Dict> dialogue;
        int step = 1;
        int stepCount = 0;
        int lightMode = 1;
        kvengine::CCRetained<KVChatterPageActions> pageActions;
        LessonDone lessonDone;
    };

    inline static FrontEndExit s_frontEndExit = nullptr;

    kvengine::CCRetained<Dict> m_dialogueFile;
    kvengine::CCRetained<Dict> m_currentDialogue;
    kvengine::CCRetained<kvengine::CCScene> m_dialogueScene;
    kvengine::CCRetained<kvengine::CCNode> m_hostScene;
    int m_step = 1;
    bool m_running = false;
    bool m_inputCooldown = false;
    float m_cooldownTime = 0.0f;
    int m_stepCount = 0;
    bool m_ready = false;
    int m_imageCount = 0;
    int m_lightMode = 0;
    bool m_endRequested = false;
    bool m_aside = false;
    bool m_comingBack = false;
    /// The stepAside calls not yet answered by a comeBack.
    int m_asideHolds = 0;
    LessonDone m_lessonDone;
    /// Records the actions of the pages done while the dialogue runs.
    kvengine::CCRetained<KVChatterPageActions> m_pageActions;
    /// Set while the dialogue ends because it was read to its end; kept for the announcement.
    bool m_endingReadThrough = false;
    bool m_readThrough = false;
    /// Counts the dialogues started, to tell the one being ended from one started meanwhile.
    unsigned m_dialoguesStarted = 0;
    std::string m_loadedChatter;
    bool m_fromShop = false;
    KVChatterLessonLine m_lessons;
    std::unique_ptr<HintPutBy> m_putBy;
    /// The dialogue shown was offered as a lesson; its "shown", until its first page shows, and
    /// its moment.
    bool m_lessonShowing = false;
    bool m_startingLesson = false;
    std::function<void()> m_lessonShown;
    std::function<bool()> m_lessonDue;
    /// Where the lesson starting takes up (a lesson cut short: its page, and its pages' watch).
    int m_lessonPage = 1;
    kvengine::CCRetained<KVChatterPageActions> m_lessonPageActions;
    /// Set while lessons are served, so that what the start announces cannot serve them again.
    bool m_servingLessons = false;
};
