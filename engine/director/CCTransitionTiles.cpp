/*
 * Tile and split transitions. Each kind builds a grid effect when the transition enters the stage.
 * After the effect it chains a call to finish, which schedules the hand-over, and then a
 * CCStopGrid that switches the grid off. The tile and fade kinds draw the incoming scene below and
 * run the effect on the outgoing scene. The split kinds run theirs on the transition itself, which
 * draws both scenes. Grid sizes follow the window's aspect, so tiles stay roughly square.
 */
#include "engine/director/CCTransitionTiles.h"

#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCSequence.h"
#include "engine/director/CCDirector.h"
#include "engine/effects/CCGridAction.h"
#include "engine/effects/CCTileActions.h"

namespace kvengine {

namespace {

// Square-ish tiles: 12 rows, as many columns as the window's aspect gives.
ccGridSize tileGrid() {
    CCSize size = CCDirector::getInstance()->getWinSize();
    ccGridSize grid;
    // For a 480 x 320 window this gives 12 * 480 / 320 = 18 columns; a zero or negative height
    // falls back to 12 columns instead of dividing by it.
    grid.x = size.height > 0.0f ? static_cast<int>(12.0f * size.width / size.height) : 12;
    grid.y = 12;
    return grid;
}

CCCallFunc* transitionTilesFinishCall(CCTransitionScene* transition) {
    return CCCallFunc::createWithTargetSelector(transition, callfunc_selector(CCTransitionScene::finish));
}

// The outgoing scene plays the tile effect, then the hand-over is asked for and its grid stopped.
// Without an outgoing scene the transition itself carries the sequence, so it still ends.
void runTileEffect(CCTransitionScene* transition, CCActionInterval* effect) {
    CCNode* carrier = transition->getOutScene() != nullptr ? static_cast<CCNode*>(transition->getOutScene())
                                                           : static_cast<CCNode*>(transition);
    carrier->runAction(CCSequence::createWithActions(effect, transitionTilesFinishCall(transition),
                                                     CCStopGrid::create(), nullptr));
}

} // namespace

CCTransitionTurnOffTiles* CCTransitionTurnOffTiles::create(float seconds, CCScene* incoming) {
    return detail::createTransition<CCTransitionTurnOffTiles>(seconds, incoming);
}

void CCTransitionTurnOffTiles::setSceneOrder() {
    // The incoming scene is drawn first, so the outgoing scene, which carries the tiles, is drawn
    // over it.
    m_isInSceneOnTop = false;
}

void CCTransitionTurnOffTiles::onEnter() {
    CCTransitionScene::onEnter();
    // The base onEnter has to run first: it enters the incoming scene and switches touch dispatch
    // off before the effect starts.
    runTileEffect(this, easeActionWithAction(CCTurnOffTiles::createWithSizeDuration(tileGrid(), m_duration)));
}

CCActionInterval* CCTransitionTurnOffTiles::easeActionWithAction(CCActionInterval* action) {
    return action;
}

CCTransitionSplitCols* CCTransitionSplitCols::create(float seconds, CCScene* incoming) {
    return detail::createTransition<CCTransitionSplitCols>(seconds, incoming);
}

void CCTransitionSplitCols::onEnter() {
    CCTransitionScene::onEnter();
    // Stays hidden until hideOutShowIn, halfway through, swaps the visibility of the two scenes.
    m_inScene->setVisible(false);
    CCActionInterval* split = action();
    // Split out over one half, swap the scenes, then split back over the other half; a 2 s
    // transition gives 1 s each way. The easing wraps the whole sequence, so it eases in at the
    // start of the first half and out at the end of the second.
    CCSequence* outAndIn = CCSequence::createWithTwoActions(
        CCSequence::createWithTwoActions(
            split,
            CCCallFunc::createWithTargetSelector(this, callfunc_selector(CCTransitionScene::hideOutShowIn))),
        split->reverse());
    // Runs on the transition rather than on the outgoing scene, so the grid covers both scenes as
    // draw visits them.
    runAction(CCSequence::createWithActions(easeActionWithAction(outAndIn), transitionTilesFinishCall(this),
                                            CCStopGrid::create(), nullptr));
}

CCActionInterval* CCTransitionSplitCols::easeActionWithAction(CCActionInterval* action) {
    return CCEaseInOut::createWithActionRate(action, 3.0f);
}

CCActionInterval* CCTransitionSplitCols::action() {
    // Three columns, each pass half as long as the transition.
    return CCSplitCols::createWithColumnsDuration(3, m_duration / 2);
}

CCTransitionSplitRows* CCTransitionSplitRows::create(float seconds, CCScene* incoming) {
    return detail::createTransition<CCTransitionSplitRows>(seconds, incoming);
}

CCActionInterval* CCTransitionSplitRows::action() {
    // The same two halves as the column split, with three rows.
    return CCSplitRows::createWithRowsDuration(3, m_duration / 2);
}

CCTransitionFadeTR* CCTransitionFadeTR::create(float seconds, CCScene* incoming) {
    return detail::createTransition<CCTransitionFadeTR>(seconds, incoming);
}

void CCTransitionFadeTR::setSceneOrder() {
    // As with the tile kind, the outgoing scene and its effect are drawn over the incoming one.
    m_isInSceneOnTop = false;
}

void CCTransitionFadeTR::onEnter() {
    CCTransitionScene::onEnter();
    runTileEffect(this, easeActionWithAction(actionWithSize(tileGrid())));
}

CCActionInterval* CCTransitionFadeTR::easeActionWithAction(CCActionInterval* action) {
    return action;
}

CCActionInterval* CCTransitionFadeTR::actionWithSize(const ccGridSize& size) {
    // One pass over the whole duration, unlike the two halves of the split kinds.
    return CCFadeOutTRTiles::createWithSizeDuration(size, m_duration);
}

CCTransitionFadeBL* CCTransitionFadeBL::create(float seconds, CCScene* incoming) {
    return detail::createTransition<CCTransitionFadeBL>(seconds, incoming);
}

// Only the tile effect differs from the top-right fade.
CCActionInterval* CCTransitionFadeBL::actionWithSize(const ccGridSize& size) {
    return CCFadeOutBLTiles::createWithSizeDuration(size, m_duration);
}

CCTransitionFadeUp* CCTransitionFadeUp::create(float seconds, CCScene* incoming) {
    return detail::createTransition<CCTransitionFadeUp>(seconds, incoming);
}

CCActionInterval* CCTransitionFadeUp::actionWithSize(const ccGridSize& size) {
    return CCFadeOutUpTiles::createWithSizeDuration(size, m_duration);
}

CCTransitionFadeDown* CCTransitionFadeDown::create(float seconds, CCScene* incoming) {
    return detail::createTransition<CCTransitionFadeDown>(seconds, incoming);
}

CCActionInterval* CCTransitionFadeDown::actionWithSize(const ccGridSize& size) {
    return CCFadeOutDownTiles::createWithSizeDuration(size, m_duration);
}

} // namespace kvengine
