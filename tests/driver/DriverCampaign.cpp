/*
 * Clicks through the solo campaign screen by screen. update runs each frame and acts at most once
 * per kWaitFrames. It gives up once m_patience frames pass without a click or a verdict. It checks
 * the running scene in a fixed order (pop-up, main menu, world map, victory, defeat, troops) and
 * presses the first matching button. The mission road is read from the Play chapter only once the
 * main menu is shown. onMap reports a won mission when the map returns, ends the run after
 * m_missions wins, and otherwise steers the carousel toward m_road[m_won.size()] and clicks its
 * bubble.
 */
#include "DriverCampaign.h"

#include <algorithm>

#include "DriverAutoplay.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVDialogueService.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMainMenuScreenView.h"
#include "game/menu/KVPopUpItemScreenView.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/results/KVFailScreenLayerSolo.h"
#include "game/results/KVWinnerScreenLayerSolo.h"
#include "game/screens/KVInteractivePictureItem.h"
#include "game/screens/KVTroopsScreenView.h"
#include "game/screens/KVWorldMapScreenView.h"

using kvengine::CCNode;
using kvengine::CCPoint;

namespace kvdriver {

namespace {

// The chapter the main menu's Play opens.
const char* const kPlayChapter = "Prologue";

/// The first visible node of the running scene's tree of the class `name` (depth first).
CCNode* findNode(CCNode* root, const char* name) {
    // A hidden node hides its whole subtree, so a screen under an invisible parent is never found.
    if (root == nullptr || !root->isVisible()) return nullptr;
    if (root->isKindOf(name)) return root;
    kvengine::CCArray* children = root->getChildren();
    // A leaf may have no children array; the first match in child order wins, so an earlier
    // sibling's subtree shadows later ones.
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
        if (CCNode* found = findNode(static_cast<CCNode*>(children->objectAtIndex(i)), name)) return found;
    return nullptr;
}

CCNode* runningScene() {
    kvengine::CCDirector* director = kvengine::CCDirector::getInstance();
    CCNode* scene = director->getRunningScene();
    // A screen is clicked once the change of scene is over.
    if (scene == nullptr || scene->isKindOf("CCTransitionScene")) return nullptr;
    return scene;
}

CCPoint middleOf(CCNode* node) {
    const kvengine::CCSize size = node->getContentSize();
    // The local centre is mapped to world points, which is what click expects: a 200x80 node gives
    // local (100,40) before conversion.
    return node->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
}

/// The pressable part of a button child of `parent` with `tag`: a button's item, or the child
/// itself; null when missing, hidden or disabled.
CCNode* buttonOf(CCNode* parent, int tag) {
    // A null parent gives null, so a findNode result can be passed straight in.
    CCNode* child = parent != nullptr ? parent->getChildByTag(tag) : nullptr;
    if (child == nullptr || !child->isVisible()) return nullptr;
    // A KVButton is pressed through its item, and a disabled item counts as missing, so the caller
    // moves on to its next choice.
    if (auto* button = dynamic_cast<KVButton*>(child)) {
        KVButtonItem* item = button->getItem();
        return item != nullptr && item->isEnabled() ? item : nullptr;
    }
    return child;
}

std::string missionAt(KVInteractivePictureItem* panel, int index) {
    kvengine::CCString* name = panel->keyForItemNumber(index);
    return name != nullptr ? name->text : "";
}

} // namespace

CampaignHand::CampaignHand(int missions, int patience)
    : m_missions(missions > 0 ? static_cast<size_t>(missions) : 0), m_patience(patience) {}

void CampaignHand::readRoad() {
    // Read once the game has loaded its data, after start-up.
    kvdata::Array* list = kvdata::arrayAt(
        kvdata::dictAt(KVGameParameters::getInstance()->getChapters(), kPlayChapter), "mission_list");
    // When the chapter has no list, the loop adds nothing and the road stays empty.
    for (unsigned i = 0; list != nullptr && i < list->count(); ++i)
        m_road.push_back(kvdata::textOf(list, i));
    // With a road of 8 missions, 0 or 12 become 8, while 3 stays 3.
    if (m_missions == 0 || m_missions > m_road.size()) m_missions = m_road.size();
}

bool CampaignHand::takeMapShown() {
    // Read and cleared together, so each showing of the map is reported to one caller once.
    const bool shown = m_mapShown;
    m_mapShown = false;
    return shown;
}

std::string CampaignHand::reportMission(const AutoplayOutcome& outcome, bool won) {
    m_reported = true;
    int stars = 0;
    if (won) {
        // The count of names won is also the index of the next road entry that onMap steers
        // toward.
        m_won.push_back(m_playing);
        stars = kvdata::intAt(KVPlayerParameters::getInstance()->getMissionRecord(m_playing, kPlayChapter),
                              "max_star");
    }
    // A winnerFrame of 5000 with a launch at frame 2588 gives 2412; a winnerFrame of 0 reports 0
    // frames.
    const int frames = outcome.winnerFrame > 0 ? outcome.winnerFrame - m_launchFrame : 0;
    return "campaign: mission=" + m_playing + " won=" + (won ? "yes" : "no") +
           " turns=" + std::to_string(outcome.playerTurns) + " stars=" + std::to_string(stars) +
           " frames=" + std::to_string(frames);
}

std::string CampaignHand::update(int frame, const std::function<void(const CCPoint&)>& click,
                                 AutoplayOutcome& outcome) {
    // With m_lastClick at 100, nothing happens before frame 145; the starting value of -1000 lets
    // the first frames act.
    if (m_done || frame - m_lastClick < kWaitFrames) return "";
    // Every click and every verdict sets m_lastClick; a mission at play clicks nothing until its end.
    if (frame - std::max(m_lastClick, 0) > m_patience) {
        m_done = true;
        m_stuck = true;
        return "campaign: stuck at frame " + std::to_string(frame) + ": nothing for " +
               std::to_string(m_patience) + " frames" +
               (m_playing.empty() ? std::string() : " (playing " + m_playing + ")");
    }
    CCNode* scene = runningScene();
    if (scene == nullptr) return "";
    // The road is read lazily, off the splash scene and only with the main menu shown, because the
    // chapters are loaded by then; an empty road ends the run.
    if (m_road.empty()) {
        if (scene->isKindOf("KVSplashScene") || findNode(scene, "KVMainMenuScreenView") == nullptr) return "";
        readRoad();
        if (m_road.empty()) {
            m_done = true;
            return "campaign: the chapter Play opens has no missions";
        }
    }
    KVDialogueService* dialogues = KVDialogueService::existing();
    // The patience clock keeps running while a dialogue waits.
    if (dialogues != nullptr && dialogues->isChatterRunning()) return ""; // the autoplay taps these
    // Stamping m_lastClick before the click restarts both the throttle and the patience clock.
    auto press = [&](CCNode* node, const std::string& what) {
        m_lastClick = frame;
        click(middleOf(node));
        return "campaign " + std::to_string(frame) + ": " + what;
    };

    // A pop-up anywhere in the scene takes every click until it closes; with neither OK nor Cancel
    // enabled, the hand waits.
    if (CCNode* popUp = findNode(scene, "KVPopUpItemScreenView")) {
        if (CCNode* ok = buttonOf(popUp, KVPopUpItemScreenView::kOkTag)) return press(ok, "OK");
        if (CCNode* cancel = buttonOf(popUp, KVPopUpItemScreenView::kCancelTag))
            return press(cancel, "close");
        return "";
    }
    if (auto* menu = static_cast<KVMainMenuScreenView*>(findNode(scene, "KVMainMenuScreenView"))) {
        CCNode* play = menu->itemOf(KVMainMenuScreenView::kPlayTag);
        // The same Play item is pressed whether or not the menu is revealed; only the log line
        // differs.
        return play != nullptr ? press(play, menu->isRevealed() ? "Play" : "reveal the menu") : "";
    }
    if (findNode(scene, "KVWorldMapScreenView") != nullptr) return onMap(frame, click, outcome);
    if (CCNode* victory = findNode(scene, "KVWinnerScreenLayerSolo")) {
        // Until an enabled Squad button appears, a press at the scene's middle is made instead,
        // still throttled through m_lastClick.
        if (CCNode* team = buttonOf(victory, KVWinnerScreenLayerSolo::kTeamTag)) return press(team, "Squad");
        m_lastClick = frame;
        click(middleOf(scene));
        return "campaign " + std::to_string(frame) + ": a click on the victory screen";
    }
    if (CCNode* defeat = findNode(scene, "KVFailScreenLayerSolo")) {
        // On the first look at the failure screen, the loss is reported without a click; Restart
        // is pressed on a later look, kWaitFrames on.
        if (!m_reported) {
            const std::string line = reportMission(outcome, false);
            m_lastClick = frame;
            return line;
        }
        if (CCNode* restart = buttonOf(defeat, KVFailScreenLayerSolo::kRestartTag)) {
            // A restart is a new attempt at the same mission, so the report flag, the launch frame
            // and the outcome start over.
            m_reported = false;
            m_launchFrame = frame;
            outcome = AutoplayOutcome();
            return press(restart, "Restart");
        }
        m_lastClick = frame;
        click(middleOf(scene));
        return "campaign " + std::to_string(frame) + ": a click on the failure screen";
    }
    // A troops screen without an enabled Back button gets no click, and patience eventually ends
    // the run.
    if (CCNode* troops = findNode(scene, "KVTroopsScreenView")) {
        if (CCNode* back = buttonOf(troops, KVTroopsScreenView::kBackTag))
            return press(back, "Back to the map");
    }
    return "";
}

std::string CampaignHand::onMap(int frame, const std::function<void(const CCPoint&)>& click,
                                AutoplayOutcome& outcome) {
    // The cast holds because update calls onMap only after this class was found in the same scene
    // on the same frame.
    auto* map = static_cast<KVWorldMapScreenView*>(findNode(runningScene(), "KVWorldMapScreenView"));
    m_mapShown = true;
    // Back from a won mission: its stars are saved by now.
    if (!m_playing.empty() && !m_reported && outcome.result == "won") {
        m_lastClick = frame;
        return reportMission(outcome, true);
    }
    // With m_missions at 3, the first map visit after the third win only waits; the next visit,
    // kWaitFrames later, ends the run.
    if (m_won.size() >= m_missions) {
        // One more wait, so that the map can be looked at, then the run ends.
        if (!m_finishing) {
            m_finishing = true;
            m_lastClick = frame;
            return "";
        }
        m_done = true;
        return "campaign: done";
    }
    KVInteractivePictureItem* panel = map->getStarPanel();
    KVScrollScalableItem* carousel = panel != nullptr ? panel->getCarousel() : nullptr;
    if (carousel == nullptr) return "";
    // Here m_won.size() < m_missions <= m_road.size(), so the index is in range.
    const std::string next = m_road[m_won.size()];
    const int index = carousel->getCurrentIndex();
    const std::string current = missionAt(panel, index);
    m_lastClick = frame;
    if (current != next) {
        // A person looks for the next mission with the arrows.
        bool before = false;
        // If next sits at an index below the current one, the previous arrow is used: current 3
        // with next at 1 goes back.
        for (int i = 0; i < index; ++i)
            if (missionAt(panel, i) == next) before = true;
        kvengine::CCMenu* arrows = before ? map->getPreviousMenu() : map->getNextMenu();
        CCNode* arrow =
            arrows != nullptr && arrows->getChildren() != nullptr && arrows->getChildren()->count() > 0
                ? static_cast<CCNode*>(arrows->getChildren()->objectAtIndex(0))
                : nullptr;
        // arrows is non-null whenever arrow is, so the visibility check never dereferences null.
        if (arrow == nullptr || !arrows->isVisible()) return "campaign: the map has no way to " + next;
        click(middleOf(arrow));
        return "campaign " + std::to_string(frame) + ": the map is on " + current + ", an arrow toward " +
               next;
    }
    CCNode* bubble = carousel->entryAt(index);
    if (bubble == nullptr) return "";
    // Launching resets the per-mission state, so the outcome counts only this attempt and frames
    // are measured from this click.
    m_playing = next;
    m_launchFrame = frame;
    m_reported = false;
    outcome = AutoplayOutcome();
    click(middleOf(bubble));
    return "campaign " + std::to_string(frame) + ": the bubble of " + next;
}

} // namespace kvdriver
