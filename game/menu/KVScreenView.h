#pragma once

#include "engine/base/CCRetained.h"
#include "engine/nodes/CCMenuItem.h"
#include "game/menu/KVBackdropCache.h"
#include "game/menu/KVLayer.h"

namespace kvengine {
class CCMenu;
class CCScene;
class CCSprite;
} // namespace kvengine

class KVEnvLayerCaustics;
class KVEnvLayerParticles;

/// The base of every front-end screen's view: the same living underwater backdrop on every screen,
/// a caustics light overlay (its node tagged 964) and drifting plankton, both at z 1 under whatever
/// the screen adds. Subclasses construct it first, then build their screen; CCLayer::init is theirs
/// (or their creator's) to run. A screen that puts a full picture at z 1 or above covers the
/// backdrop; the main menu hides the caustics by their tag.
///
/// While the screen's opaque background picture (addBackground) lies right under the caustics,
/// the two are drawn from one cached picture (KVBackdropCache), filled again only when they
/// change; the plankton and everything the screen adds are drawn over it as before.
class KVScreenView : public KVLayer {
public:
    CC_DECLARE_CLASS_NAME(KVScreenView, KVLayer)

    /// Tag of the caustics node.
    static constexpr int kCausticsTag = 964;
    /// z of both backdrop nodes.
    static constexpr int kBackdropZ = 1;

    /// Builds the backdrop; a missing caustics sheet or plankton picture leaves that part out
    /// (logged).
    KVScreenView();
    /// Releases both backdrop layers; harmless twice.
    void cleanupBeforeDelete() override;
    /// Lets the backdrop's cached picture go: a screen off the stage holds no texture.
    void onExit() override;
    /// As CCNode's, with the background and the caustics drawn from the cached picture when
    /// they can be.
    void visit() override;

    /// Whether the background and caustics may be drawn from the cached picture (the default);
    /// the pixels are the same either way. Switched off, the picture is kept (the view drops it
    /// as it leaves the stage) and filled again on its next use if they changed meanwhile.
    void setBackdropCached(bool cached);
    bool isBackdropCached() const { return m_backdropCached; }
    const KVBackdropCache& getBackdropCache() const { return m_backdropCache; }

    KVEnvLayerCaustics* getCausticsLayer() const { return m_causticsLayer; }
    KVEnvLayerParticles* getParticlesLayer() const { return m_particlesLayer; }

protected:
    /// The menus' full-window picture "KV_Fond.png" at z 0 with `tag`, placed by
    /// addBackgroundPicture; null when the frame is missing (logged by the frame cache).
    kvengine::CCNode* addBackground(int tag);
    /// Adds `picture` at z 0 with `tag` as the screen's full-window background, placed over all
    /// the window shows (KVScreenGrid::coverVisibleRect), cached with the caustics while it is
    /// opaque and covers them (otherwise both are drawn as they are).
    void addBackgroundPicture(kvengine::CCSprite* picture, int tag);
    /// A menu of one arrow button (normal and pressed frames) at (x, y), added at z: the item is
    /// `touchScale` times the picture in each direction, an easy target. Null when a frame is
    /// missing.
    kvengine::CCMenu* addArrow(const char* normalFrame, const char* pressedFrame,
                               kvengine::SEL_MenuHandler handler, float x, float y, int z,
                               float touchScale = 3.0f);

private:
    kvengine::CCRetained<KVEnvLayerCaustics> m_causticsLayer;
    kvengine::CCRetained<KVEnvLayerParticles> m_particlesLayer;
    kvengine::CCRetained<kvengine::CCSprite> m_background;
    KVBackdropCache m_backdropCache;
    bool m_backdropCached = true;
};

/// A bare screen for a state whose screen is not part of the game yet: the backdrop only, with a
/// log line naming the screen. Autoreleased scene, the view at z 0.
kvengine::CCScene* createPlaceholderScene(const char* screenName);
