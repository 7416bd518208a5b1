/*
 * Reads the environment dictionary (the named file, the fallback, or else a root that holds only
 * the main entry) and builds each enabled entry's layer by class name through the kind table and
 * the object factory. The layers are kept in m_layers in file order. After loading, each layer
 * other than particles is sized, centred on the window, given its home position and continued over
 * shownArea, and then occluders are set from front to back. The camera later drives the layers
 * through scrollLayers, zoomLayers and updateLayers. Each load replaces m_layers, and shutdown or
 * cleanup releases it.
 */
#include "game/environment/KVEnvLayerManager.h"

#include <algorithm>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCNode.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/app/KVGlobalNames.h"
#include "game/camera/KVCamera.h"
#include "game/data/KVGameSetup.h"
#include "game/environment/KVEnvDrawing.h"
#include "game/environment/KVEnvLayer.h"
#include "game/environment/KVEnvLayerCaustics.h"
#include "game/world/KVObjectFactory.h"

using namespace kvengine;

namespace {

// One row per layer kind: the entry's "type" text and the class name the object factory builds for
// it.
struct KindRow {
    const char* type;
    const char* className;
};
const KindRow kKinds[] = {
    {"main", "KVEnvLayerMain"},
    {"tmx", "KVEnvLayerTmx"},
    {"sprite", "KVEnvLayerSprite"},
    {"sprite_anim", "KVEnvLayerSpriteAnim"},
    {"caustics", "KVEnvLayerCaustics"},
    {"particles", "KVEnvLayerParticles"},
    {"animation_tmx", "KVEnvLayerAnimationTmx"},
    {"animation_svg", "KVEnvLayerAnimationSvg"},
};

// Exact, case-sensitive match; a type missing from kKinds gives null, and the caller skips that
// entry.
const char* classForType(const std::string& type) {
    for (const KindRow& row : kKinds)
        if (type == row.type) return row.className;
    return nullptr;
}

// With no tile-map child this returns the gameplay layer itself, so it is null only when
// gameplayLayer is null.
CCNode* findTileMap(CCNode* gameplayLayer) {
    CCArray* children = gameplayLayer != nullptr ? gameplayLayer->getChildren() : nullptr;
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        if (auto* map = dynamic_cast<CCTMXTiledMap*>(children->objectAtIndex(i))) return map;
    }
    return gameplayLayer;
}

} // namespace

// Paired with removeObserver in cleanupBeforeDelete.
KVEnvLayerManager::KVEnvLayerManager() {
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVEnvLayerManager::onGameShutdown), EVENT_GAME_SHUTDOWN);
}

void KVEnvLayerManager::cleanupBeforeDelete() {
    // Observing stops before the layers are released, so no later shutdown notification reaches
    // this object; the singleton base then finishes.
    CCNotificationCenter::getInstance()->removeObserver(this);
    releaseLayers();
    KVSingletonObject::cleanupBeforeDelete();
}

void KVEnvLayerManager::onGameShutdown(CCNotification* notification) {
    (void)notification;
    releaseLayers();
}

void KVEnvLayerManager::releaseLayers() {
    // After reset, the loops that check m_layers for null do nothing until the next load.
    m_layers.reset();
}

void KVEnvLayerManager::loadLayers(CCNode* gameplayLayer, CCNode* levelMap) {
    loadLayersNamed(KVGameSetup::getInstance()->getEnvironmentName(), "default_ENV", gameplayLayer,
                    levelMap != nullptr ? levelMap : findTileMap(gameplayLayer));
}

void KVEnvLayerManager::loadLayersNamed(const std::string& fileName, const std::string& fallbackName,
                                        CCNode* gameplayLayer, CCNode* levelMap) {
    kvdata::Dict* root = kvdata::loadDataTable(fileName);
    // The fallback is read only when the first file gives no dictionary at all.
    if (root == nullptr) root = kvdata::loadDataTable(fallbackName);
    if (root == nullptr)
        logDebugMessage("environment: neither %s nor %s can be read; the level gets the gameplay layer alone",
                        fileName.c_str(), fallbackName.c_str());
    // A null root still goes on, because loadLayersFromDictionary then builds a root that holds
    // only the main entry.
    loadLayersFromDictionary(root, gameplayLayer, levelMap);
}

// Built fresh on each load. Every value is text and is read like any other entry's; "disable" 0
// means the entry is never skipped.
kvdata::Dict* KVEnvLayerManager::mainLayerDictionary(CCNode* gameplayLayer) {
    kvdata::Dict* main = kvdata::newDict();
    if (gameplayLayer != nullptr) main->setObject(gameplayLayer, "node");
    kvdata::setText(main, "scale", "1");
    kvdata::setText(main, "opacity", "1");
    kvdata::setText(main, "parallax_factor", "1");
    kvdata::setText(main, "zoom_factor", "1");
    kvdata::setText(main, "name", "main layer");
    kvdata::setText(main, "type", "main");
    kvdata::setText(main, "disable", "0");
    return main;
}

void KVEnvLayerManager::loadLayersFromDictionary(kvdata::Dict* root, CCNode* gameplayLayer,
                                                 CCNode* levelMap) {
    // Made even when the file has its own "main" entry: from that entry only its key, "disable"
    // and "type" matter, because init below receives this dictionary instead.
    kvdata::Dict* main = mainLayerDictionary(gameplayLayer);
    if (root == nullptr) {
        // The level still needs its gameplay layer in the stack.
        root = kvdata::newDict();
        root->setObject(main, "main");
    }
    // The previous level's layers are dropped before the new array is adopted.
    releaseLayers();
    m_layers.adopt(new CCMutableArray<KVEnvLayer*>());
    // The order keysOf gives is the stacking order: index 0 is the front layer for addLayersToNode
    // and hideWhatTheTilesCover.
    for (const std::string& key : kvdata::keysOf(root)) {
        kvdata::Dict* entry = kvdata::dictAt(root, key);
        if (entry == nullptr || !kvdata::hasKey(entry, "disable") || !kvdata::hasKey(entry, "type")) {
            logDebugMessage("environment: entry '%s' needs \"disable\" and \"type\"; skipped", key.c_str());
            continue;
        }
        // Any value of 1 or more disables the entry; 0 or a negative value keeps it.
        if (kvdata::intAt(entry, "disable") >= 1) continue;
        const std::string type = kvdata::textAt(entry, "type");
        const char* className = classForType(type);
        if (className == nullptr) {
            logDebugMessage("environment: entry '%s' has an unknown type '%s'; skipped", key.c_str(),
                            type.c_str());
            continue;
        }
        CCObject* made = KVObjectFactory::create(className);
        if (made == nullptr) continue; // the factory logs the name
        if (!made->isKindOf("KVEnvLayer")) {
            logDebugMessage("environment: %s is not a layer", className);
            // A factory object that is not a layer is released at once, since nothing here keeps
            // it.
            made->release();
            continue;
        }
        auto* layer = static_cast<KVEnvLayer*>(made);
        // Because "main" gets the generated dictionary, the file's scale and factors for the
        // gameplay layer have no effect.
        const bool ready = layer->initWithDictionary(type == "main" ? main : entry);
        // Autoreleased whether or not init succeeded, so a skipped layer has no other owner here.
        layer->autorelease();
        // A layer that reports success but set no node is skipped as well; every later pass calls
        // getNode without checking it.
        if (!ready || layer->getNode() == nullptr) {
            logDebugMessage("environment: entry '%s' makes no layer; skipped", key.c_str());
            continue;
        }
        m_layers->addObject(layer);
    }

    // This second pass runs once all layers exist. Particle layers are left out because their
    // system was already placed at the window's bottom edge during init.
    for (unsigned i = 0; i < m_layers->count(); ++i) {
        KVEnvLayer* layer = m_layers->objectAtIndex(i);
        if (layer->getKind() == KVEnvLayer::kParticles) continue;
        // Resizing comes first, because the centring below takes the node's middle from its
        // content size.
        layer->resizeToNode(levelMap);
        CCNode* node = layer->getNode();
        const CCSize size = node->getContentSize();
        // For example, a 2048 x 1536 node has its local point (1024, 768) moved onto the window's
        // centre.
        centreNodePointOnScreen(node, size.width * 0.5f, size.height * 0.5f);
        layer->setHomePosition(node->getPosition());
        // A window wider or taller than the level shows the plane past its art's edges.
        layer->continueBeyond(shownArea(layer, KVEnvLayer::levelSizeInPoints(levelMap)));
        if (!layer->isFixed()) node->setContentSize(CCSize(0, 0));
    }
    // Runs last, once m_layers holds every layer in its final order.
    hideWhatTheTilesCover();
}

namespace {

// Depth-first with the parent before its children; a null node ends that branch.
void collectTileLayers(CCNode* node, std::vector<CCTMXLayer*>& layers) {
    if (node == nullptr) return;
    if (auto* tiles = dynamic_cast<CCTMXLayer*>(node)) layers.push_back(tiles);
    if (CCArray* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            collectTileLayers(static_cast<CCNode*>(children->objectAtIndex(i)), layers);
}

} // namespace

void KVEnvLayerManager::hideWhatTheTilesCover() {
    // Layers are kept front to back: each is drawn before the tiles of the main and tile-map
    // layers ahead of it, which hide it where they are opaque.
    std::vector<CCTMXLayer*> tiles;
    for (unsigned i = 0; i < m_layers->count(); ++i) {
        KVEnvLayer* layer = m_layers->objectAtIndex(i);
        const int kind = layer->getKind();
        // Layers ahead of every main or tile-map layer get no occluders.
        if (!tiles.empty()) {
            if (kind == KVEnvLayer::kCaustics)
                static_cast<KVEnvLayerCaustics*>(layer)->getBatch()->setOccluders(tiles);
            if (auto* backdrop = dynamic_cast<KVGradientSprite*>(layer->getNode()))
                backdrop->setOccluders(tiles);
            if (kind == KVEnvLayer::kTmx) {
                std::vector<CCTMXLayer*> own;
                collectTileLayers(layer->getNode(), own);
                for (CCTMXLayer* tileLayer : own)
                    tileLayer->setOccluders(tiles);
            }
        }
        // Tiles are collected after the layer's own occluders are set, so a tile-map layer is
        // never hidden by its own tiles but does hide every later layer. Example: for [tmx A,
        // main, caustics], the caustics layer gets the tiles of both A and main, and A gets none.
        if (kind == KVEnvLayer::kMain || kind == KVEnvLayer::kTmx) collectTileLayers(layer->getNode(), tiles);
    }
}

// Returns the union, over nine zooms from the fit zoom to 1, of how far the window reaches on each
// axis around the node's middle, in the node's local units.
CCRect KVEnvLayerManager::shownArea(const KVEnvLayer* layer, const CCSize& level) {
    CCNode* node = layer != nullptr ? layer->getNode() : nullptr;
    // A default CCRect for a null layer, a null node or particles.
    if (node == nullptr || layer->getKind() == KVEnvLayer::kParticles) return CCRect();
    const CCRect window = CCDirector::getInstance()->getVisibleRect();
    const float fit = KVCamera::fitZoomFor(window.size, level);
    // The gameplay layer is the level itself, scaled by the zoom; the others follow it by their
    // factors (scrollLayers, zoomLayers).
    const float parallax = layer->isFixed() ? 1.0f : layer->getParallaxFactor();
    const float zoomShare = layer->isFixed() ? 1.0f : layer->getZoomFactor();
    const CCSize own = node->getContentSize();
    // Holds the node's current x and y scale, not a position.
    const CCPoint home(node->getScaleX(), node->getScaleY());
    float low[2] = {0, 0}, high[2] = {0, 0};
    bool any = false;
    constexpr int kSteps = 8;
    for (int step = 0; step <= kSteps; ++step) {
        // Example: with fit 0.5 the zooms are 0.5, 0.5625, … up to 1.0, both ends included.
        const float zoom = fit + (1.0f - fit) * static_cast<float>(step) / static_cast<float>(kSteps);
        // How far the layer's scale follows the zoom: share 0 keeps 1, share 1 gives the zoom
        // itself, and zoom 0.5 with share 0.5 gives 0.75.
        const float grow = 1.0f + zoomShare * (zoom - 1.0f);
        const float sizes[2] = {window.size.width, window.size.height};
        const float levels[2] = {level.width, level.height};
        const float middles[2] = {own.width * 0.5f, own.height * 0.5f};
        const float scales[2] = {home.x * grow, home.y * grow};
        for (int axis = 0; axis < 2; ++axis) {
            // An axis whose scale is not above 0 is left out of that step, but `any` still turns
            // true, so later steps merge with the bounds left from earlier ones.
            if (!(scales[axis] > 0.0f)) continue;
            // The window's middle strays from the level's (where the layer stood at home) by up to
            // `stray` level points; the layer follows by its parallax, at its own scale.
            const float stray = std::max(0.0f, (levels[axis] - sizes[axis] / zoom) * 0.5f);
            // The camera brings a view back onto the level a little past the edge
            // (KVCamera::clampToMap): its overshoot of the way, and a point or two more.
            const float overshoot = (1.0f + KVCamera::kClampOvershoot) * parallax * zoom * stray;
            // Example: window 1024, no overshoot and scale 1 give a reach of 532.48 local units on
            // each side of the middle.
            const float reach = (overshoot + sizes[axis] * 0.52f) / scales[axis];
            const float from = middles[axis] - reach, to = middles[axis] + reach;
            low[axis] = any ? std::min(low[axis], from) : from;
            high[axis] = any ? std::max(high[axis], to) : to;
        }
        any = true;
    }
    // The origin can be negative, reaching past the node's own rectangle.
    return CCRect(low[0], low[1], high[0] - low[0], high[1] - low[1]);
}

void KVEnvLayerManager::addLayersToNode(CCNode* parent) {
    if (parent == nullptr || m_layers == nullptr) return;
    for (unsigned i = 0; i < m_layers->count(); ++i)
        parent->addChildAtZ(m_layers->objectAtIndex(i)->getNode(), kFrontZOrder - static_cast<int>(i));
}

void KVEnvLayerManager::scrollLayers(const CCPoint& delta) {
    for (unsigned i = 0; m_layers != nullptr && i < m_layers->count(); ++i) {
        KVEnvLayer* layer = m_layers->objectAtIndex(i);
        if (layer->isFixed()) continue;
        CCNode* node = layer->getNode();
        const CCPoint position = node->getPosition();
        // Parallax 1 moves the layer with the delta, 0.5 by half and 0 not at all. The home
        // position is not changed here.
        node->setPosition(CCPoint(position.x + delta.x * layer->getParallaxFactor(),
                                  position.y + delta.y * layer->getParallaxFactor()));
    }
}

void KVEnvLayerManager::zoomLayers(float step) {
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    const CCPoint centre(rectGetMidX(shown), rectGetMidY(shown));
    for (unsigned i = 0; m_layers != nullptr && i < m_layers->count(); ++i) {
        KVEnvLayer* layer = m_layers->objectAtIndex(i);
        if (layer->isFixed()) continue;
        if (layer->getKind() == KVEnvLayer::kParticles) {
            // Particles take the step as growth of their start size, not as scale.
            layer->updateLayer(step);
            continue;
        }
        // With zoom factor 0 the layer keeps its scale and position.
        if (layer->getZoomFactor() == 0.0f) continue;
        CCNode* node = layer->getNode();
        // The point under the window centre stays there.
        const CCPoint pinned = node->convertToNodeSpace(centre);
        // The change is added, not multiplied. Example: zoom factor 0.5, layer scale 2 and step
        // 0.1 add 0.1 to each axis's scale, whatever its current value.
        const float change = layer->getZoomFactor() * layer->getScale() * step;
        node->setScaleX(node->getScaleX() + change);
        node->setScaleY(node->getScaleY() + change);
        const CCPoint moved = node->convertToWorldSpace(pinned);
        const CCPoint position = node->getPosition();
        // Shifts by how far the pinned point drifted. Example: moved at (530, 380) with the centre
        // at (512, 384) changes the position by (−18, +4).
        node->setPosition(CCPoint(position.x + centre.x - moved.x, position.y + centre.y - moved.y));
        layer->setHomePosition(node->getPosition());
    }
}

void KVEnvLayerManager::updateLayers(float dt) {
    for (unsigned i = 0; m_layers != nullptr && i < m_layers->count(); ++i)
        m_layers->objectAtIndex(i)->update(dt);
}

// The offset is computed in world space and added to the position in the parent's space, so the
// point lands exactly when the parent is unscaled and unrotated relative to the world.
void centreNodePointOnScreen(CCNode* node, float x, float y) {
    if (node == nullptr) return;
    // The middle of all the window shows, which is the design frame's within a rounding.
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    const CCPoint world = node->convertToWorldSpace(CCPoint(x, y));
    const CCPoint position = node->getPosition();
    node->setPosition(
        CCPoint(position.x + rectGetMidX(shown) - world.x, position.y + rectGetMidY(shown) - world.y));
}

bool KVEnvLayerManager::backdropCoversWindow(const CCNode* scene) const {
    if (m_layers == nullptr || scene == nullptr) return false;
    // Only the last, backmost layer is tested. It must be of sprite kind, and its node must be a
    // CCSprite.
    KVEnvLayer* back = m_layers->lastObject();
    auto* sprite = back != nullptr && back->getKind() == KVEnvLayer::kSprite
                       ? dynamic_cast<CCSprite*>(back->getNode())
                       : nullptr;
    if (sprite == nullptr) return false;
    const ccBlendFunc blend = sprite->getBlendFunc();
    // (GL_ONE, GL_ZERO) writes the sprite's colour over whatever is already there.
    // KVEnvLayerSprite sets this for a normal-blend, full-opacity picture in an opaque format.
    if (blend.src != GL_ONE || blend.dst != GL_ZERO) return false;
    // Shown: visible all the way up to the scene.
    const CCNode* node = sprite;
    // The walk ends at the scene, or at null when the sprite is not under that scene.
    for (; node != nullptr && node != scene; node = node->getParent())
        if (!node->isVisible()) return false;
    if (node != scene || !scene->isVisible()) return false;
    // Its quad, in window pixels (as nodes place their quads), is an upright rectangle over all
    // the window shows.
    const CCAffineTransform toWindow = sprite->nodeToWorldTransform();
    // A nonzero b or c means rotation or skew, so the quad would not be upright in the window.
    if (toWindow.b != 0.0f || toWindow.c != 0.0f) return false;
    const ccV3F_C4B_T2F_Quad& quad = sprite->getQuad();
    // Only the bottom-left and top-right corners are transformed; the rectangle check makes the
    // other two follow.
    const CCPoint corners[] = {
        applyAffineTransformToPoint(CCPoint(quad.bl.vertices.x, quad.bl.vertices.y), toWindow),
        applyAffineTransformToPoint(CCPoint(quad.tr.vertices.x, quad.tr.vertices.y), toWindow)};
    const bool rectangle =
        quad.tl.vertices.x == quad.bl.vertices.x && quad.br.vertices.y == quad.bl.vertices.y &&
        quad.tr.vertices.x == quad.br.vertices.x && quad.tr.vertices.y == quad.tl.vertices.y;
    CCDirector* director = CCDirector::getInstance();
    const CCRect points = director->getVisibleRect();
    const float f = director->getContentScaleFactor();
    // The visible rect in points is scaled into pixels. Example: 480 x 320 points at factor 2 give
    // 960 x 640.
    const CCRect shown(points.origin.x * f, points.origin.y * f, points.size.width * f,
                       points.size.height * f);
    constexpr float kSlack = 0.01f; // a rounding's worth inside the window's edge still covers its pixels
    // Taking the min and max of the two corners also accepts a quad flipped by a negative scale.
    return rectangle && std::min(corners[0].x, corners[1].x) <= rectGetMinX(shown) + kSlack &&
           std::min(corners[0].y, corners[1].y) <= rectGetMinY(shown) + kSlack &&
           std::max(corners[0].x, corners[1].x) >= rectGetMaxX(shown) - kSlack &&
           std::max(corners[0].y, corners[1].y) >= rectGetMaxY(shown) - kSlack;
}
