/*
 * The base layer of the menu screens. Its constructor adds the menu caustics and a plankton
 * particle layer at kBackdropZ. addBackground and addBackgroundPicture add the backdrop at z 0 and
 * stretch it over the window through KVScreenGrid::coverVisibleRect. addArrow adds a one-item menu
 * whose touch area is larger than its picture. With setBackdropCached(true), visit lets
 * m_backdropCache draw the backdrop and the caustics batch as one picture, but only while nothing
 * visible lies between them in the drawing order; otherwise it draws normally. The cache is
 * released on exit, on cleanup and whenever the pair stops qualifying. createPlaceholderScene
 * gives a bare screen.
 */
#include "game/menu/KVScreenView.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/effects/CCGridBase.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "game/environment/KVEnvDrawing.h"
#include "game/environment/KVEnvLayerCaustics.h"
#include "game/environment/KVEnvLayerParticles.h"
#include "game/menu/KVScreenGrid.h"

using namespace kvengine;

namespace {

// The plankton of every menu: 25 specks drifting up and sideways, each living about 70 s.
struct Setting {
    const char* key;
    const char* value;
};
// Each pair is written as text into a kvdata dictionary for
// KVEnvLayerParticles::initWithDictionary.
const Setting kPlankton[] = {
    {"angle", "45"},
    {"blending_mode", "additive"},
    {"lifetime", "70"},
    {"lifetime_variance", "1"},
    {"name", "plankton.png"},
    {"parallax_factor", "0"},
    {"size", "10"},
    {"size_variance", "5"},
    {"speed", "30"},
    {"speed_variance", "20"},
    {"total_particles", "25"},
    {"zoom_factor", "1"},
};

} // namespace

KVScreenView::KVScreenView() {
    m_causticsLayer = KVEnvLayerCaustics::createMenuCausticsLayer();
    // If the caustics layer cannot be made, the view goes without it, and visit then never takes
    // the cached path.
    if (m_causticsLayer != nullptr) {
        CCNode* node = m_causticsLayer->getNode();
        addChildAtZWithTag(node, kBackdropZ, node->getTag());
    }
    kvdata::Dict* description = kvdata::newDict();
    for (const Setting& setting : kPlankton)
        kvdata::setText(description, setting.key, setting.value);
    auto* particles = new KVEnvLayerParticles();
    // On success m_particlesLayer adopts the reference that new gave; on failure that reference is
    // released here.
    if (particles->initWithDictionary(description)) {
        m_particlesLayer.adopt(particles);
        CCNode* node = particles->getNode();
        addChildAtZWithTag(node, kBackdropZ, node->getTag());
    } else {
        particles->release();
    }
}

void KVScreenView::cleanupBeforeDelete() {
    // The cache is let go before the pictures it stands for.
    m_backdropCache.release();
    m_background.reset();
    m_causticsLayer.reset();
    m_particlesLayer.reset();
    KVLayer::cleanupBeforeDelete();
}

void KVScreenView::onExit() {
    KVLayer::onExit();
    // After the base onExit, so a screen coming back rebuilds the cache on its next draw.
    m_backdropCache.release();
}

void KVScreenView::setBackdropCached(bool cached) {
    m_backdropCached = cached;
}

void KVScreenView::visit() {
    // An invisible view draws nothing, its children included.
    if (!m_visible) return;
    if (!m_backdropCached) {
        KVLayer::visit();
        return;
    }
    CCSprite* picture = m_background;
    KVAlphaTestedBatchNode* caustics = m_causticsLayer != nullptr ? m_causticsLayer->getBatch() : nullptr;
    CCArray* children = getChildren();
    // The two must follow each other in the drawing order (anything between them is hidden) for
    // one picture to stand for both.
    int first = -1;
    int last = -1;
    // The cached path needs both pictures, no active grid effect, and a backdrop z of at least 0,
    // so that the backdrop is reached after draw() in the second loop.
    bool adjacent = picture != nullptr && caustics != nullptr && children != nullptr &&
                    (m_grid == nullptr || !m_grid->isActive()) && picture->getZOrder() >= 0;
    // The scan stops at the caustics batch. If the batch comes before the backdrop, adjacency
    // fails. Any visible child after the backdrop and before the batch also spoils it, while
    // hidden ones do not.
    for (unsigned i = 0; adjacent && last < 0 && i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child == picture) {
            first = static_cast<int>(i);
        } else if (child == caustics) {
            last = static_cast<int>(i);
            adjacent = first >= 0;
        } else if (first >= 0 && child->isVisible()) {
            adjacent = false;
        }
    }
    // The pair does not qualify (again), so a stale cache is dropped and the whole layer draws
    // normally.
    if (!adjacent || first < 0 || last < 0) {
        m_backdropCache.release();
        KVLayer::visit();
        return;
    }
    // Follows the usual visit order: children with negative z first, then the layer's own draw,
    // then the rest.
    glPushMatrix();
    transform();
    const unsigned count = children->count();
    unsigned i = 0;
    for (; i < count; ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->getZOrder() >= 0) break;
        child->visit();
    }
    draw();
    for (; i < count; ++i) {
        // When the cache draws the pair, i jumps to the batch, and the loop's ++i moves past it.
        // If the cache declines, the backdrop and batch are visited one by one like the others.
        if (static_cast<int>(i) == first && m_backdropCache.draw(picture, caustics)) {
            i = static_cast<unsigned>(last);
            continue;
        }
        static_cast<CCNode*>(children->objectAtIndex(i))->visit();
    }
    glPopMatrix();
}

CCNode* KVScreenView::addBackground(int tag) {
    CCSprite* background = CCSprite::createWithSpriteFrameName("KV_Fond.png");
    // Null when the frame is not loaded; nothing is added.
    if (background == nullptr) return nullptr;
    addBackgroundPicture(background, tag);
    return background;
}

void KVScreenView::addBackgroundPicture(CCSprite* picture, int tag) {
    if (picture == nullptr) return;
    addChildAtZWithTag(picture, 0, tag);
    // Kept as m_background, the picture that visit may cache with the caustics.
    m_background = picture;
    KVScreenGrid::coverVisibleRect(picture);
}

CCMenu* KVScreenView::addArrow(const char* normalFrame, const char* pressedFrame, SEL_MenuHandler handler,
                               float x, float y, int z, float touchScale) {
    CCSprite* normal = CCSprite::createWithSpriteFrameName(normalFrame);
    CCSprite* pressed = CCSprite::createWithSpriteFrameName(pressedFrame);
    if (normal == nullptr || pressed == nullptr) return nullptr;
    CCMenuItemSprite* item = CCMenuItemSprite::createWithSpritesAndTarget(normal, pressed, this, handler);
    if (item == nullptr) return nullptr;
    // Larger than the picture (three times, unless something to tap lies that near): an easy
    // target for a finger or a quick click.
    const CCSize size = normal->getContentSize();
    // A 30 x 20 picture with touchScale 3 gets a 90 x 60 area, with both images centred at (45,
    // 30).
    const CCSize area(size.width * touchScale, size.height * touchScale);
    item->setContentSize(area);
    for (CCSprite* image : {normal, pressed}) {
        image->setAnchorPoint(CCPoint(0.5f, 0.5f));
        image->setPosition(CCPoint(area.width / 2, area.height / 2));
    }
    CCMenu* menu = CCMenu::createWithItems(item, nullptr);
    addChildAtZWithTag(menu, z, menu->getTag());
    // The menu itself stands at (x, y) in the view, anchored at its origin.
    menu->setPosition(CCPoint(x, y));
    menu->setAnchorPoint(CCPoint(0, 0));
    return menu;
}

CCScene* createPlaceholderScene(const char* screenName) {
    logDebugMessage("menu: the %s screen is not built yet; showing a bare screen", screenName);
    CCScene* scene = CCScene::create();
    // A bare view, made with new; init's result is ignored and the view is autoreleased before the
    // scene takes it at z 0.
    auto* view = new KVScreenView();
    (void)view->init();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}
