/*
 * Cross-fades from the outgoing scene to the incoming one. On entry it draws each scene once into
 * a window-sized render texture, puts both pictures in a window-covering colour layer, and fades
 * the outgoing picture to zero opacity over the transition's duration. hideOutShowIn and then
 * finish run only after that fade ends. If the layer or either picture cannot be made, the scenes
 * are drawn directly and a plain delay takes the fade's place. onExit removes the layer by its
 * tag.
 */
#include "engine/director/CCTransitionCrossFade.h"

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/effects/CCRenderTexture.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"

#include <initializer_list>

namespace kvengine {

namespace {

// A window-sized render texture centred on the window, with `scene` drawn into it.
CCRenderTexture* pictureOf(CCScene* scene, const CCSize& size) {
    // Fractional window sizes are truncated to whole pixels.
    CCRenderTexture* picture =
        CCRenderTexture::createWithWidthHeight(static_cast<int>(size.width), static_cast<int>(size.height));
    // Null here makes onEnter fall back to drawing the scenes directly.
    if (picture == nullptr || picture->getSprite() == nullptr) return nullptr;
    const CCPoint centre(size.width / 2, size.height / 2);
    picture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
    picture->setPosition(centre);
    picture->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Between begin and end the scene's visit draws into the texture instead of the window.
    picture->begin();
    if (scene != nullptr) scene->visit();
    picture->end();
    return picture;
}

ccBlendFunc blend(uint32_t src, uint32_t dst) {
    ccBlendFunc pair;
    pair.src = src;
    pair.dst = dst;
    return pair;
}

} // namespace

CCTransitionCrossFade* CCTransitionCrossFade::create(float seconds, CCScene* incoming) {
    return detail::createTransition<CCTransitionCrossFade>(seconds, incoming);
}

void CCTransitionCrossFade::onEnter() {
    CCTransitionScene::onEnter();
    CCSize size = CCDirector::getInstance()->getWinSize();
    CCLayerColor* layer = CCLayerColor::createCoveringWindow(ccColor4B());
    CCRenderTexture* inPicture = pictureOf(m_inScene, size);
    CCRenderTexture* outPicture = pictureOf(m_outScene, size);
    CCCallFunc* swap =
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(CCTransitionScene::hideOutShowIn));
    CCCallFunc* done =
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(CCTransitionScene::finish));
    if (layer == nullptr || inPicture == nullptr || outPicture == nullptr) {
        // Without the pictures the scenes are drawn as usual; the transition must still end.
        logDebugMessage("CCTransitionCrossFade: render textures unavailable, scenes drawn directly");
        m_drawScenes = true;
        runAction(
            CCSequence::createWithActions(CCDelayTime::createWithDuration(m_duration), swap, done, nullptr));
        return;
    }
    m_drawScenes = false;
    CCSprite* inSprite = inPicture->getSprite();
    CCSprite* outSprite = outPicture->getSprite();
    // The incoming picture is added at full strength; the outgoing one is drawn over it by its
    // alpha, so as its opacity falls from 255 to 0 the incoming picture shows through.
    inSprite->setBlendFunc(blend(GL_ONE, GL_ONE));
    outSprite->setBlendFunc(blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    inSprite->setOpacity(255);
    outSprite->setOpacity(255);
    // The pictures are of the design frame; the layer may stand past it (see createCoveringWindow).
    for (CCRenderTexture* picture : {inPicture, outPicture}) {
        const CCPoint at = picture->getPosition();
        // Makes the position relative to the layer: a layer at (-20, 0) turns a centre of (240,
        // 160) into (260, 160), keeping the picture on the window's centre.
        picture->setPosition(CCPoint(at.x - layer->getPosition().x, at.y - layer->getPosition().y));
        layer->addChild(picture);
    }
    outSprite->runAction(CCSequence::createWithActions(CCFadeTo::createWithDurationOpacity(m_duration, 0),
                                                       swap, done, nullptr));
    // The tag is how onExit finds and removes the layer.
    addChildAtZWithTag(layer, 2, kSceneFadeTag);
}

void CCTransitionCrossFade::onExit() {
    removeChildByTag(kSceneFadeTag, false);
    CCTransitionScene::onExit();
}

void CCTransitionCrossFade::draw() {
    // With the pictures in use, nothing of the scenes themselves is drawn here; the layer child
    // shows them.
    if (m_drawScenes) CCTransitionScene::draw();
}

} // namespace kvengine
