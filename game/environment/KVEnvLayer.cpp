/*
 * Reads the settings every environment layer kind shares and gives the kinds the helpers they
 * build their nodes with. initWithDictionary fills the common fields and leaves the kind code
 * unknown for the kind to set. A kind then loads its sheet between useLayerPixelFormat and
 * applySetupTexturePixelFormat: the default pixel format is engine-wide, so without the second
 * call every later texture load would inherit the layer's format. The virtual hooks do nothing
 * here, so a kind that does not override one leaves its node as it is.
 */
#include "game/environment/KVEnvLayer.h"

#include <cstdio>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCRepeat.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCNode.h"
#include "engine/nodes/CCProtocols.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTexturePixels.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/data/KVGameSetup.h"

using namespace kvengine;

namespace {
// The engine's code of the 32-bit texture format.
constexpr int kPixelFormatRGBA8888 = kCCPixelFormatRGBA8888;
} // namespace

bool KVEnvLayer::initWithDictionary(kvdata::Dict* dictionary) {
    CCString* name = kvdata::stringAt(dictionary, "name");
    m_name = name;
    m_kind = kUnknown;
    if (kvdata::hasKey(dictionary, "scale")) m_scale = kvdata::floatAt(dictionary, "scale");
    if (kvdata::hasKey(dictionary, "opacity")) {
        // Truncated as stored; out-of-range values are held to what a node can show.
        const float opacity = kvdata::floatAt(dictionary, "opacity") * 255.0f;
        // The clamp comes before the cast, so an out-of-range float is never converted to int.
        // Worked: 0.5 gives 127.5, truncated to 127; 1.2 gives 306, held to 255; a negative value
        // gives 0.
        m_opacity = opacity <= 0.0f ? 0 : opacity >= 255.0f ? 255 : static_cast<int>(opacity);
    }
    if (kvdata::hasKey(dictionary, "parallax_factor"))
        m_parallaxFactor = kvdata::floatAt(dictionary, "parallax_factor");
    if (kvdata::hasKey(dictionary, "zoom_factor")) m_zoomFactor = kvdata::floatAt(dictionary, "zoom_factor");
    // Reset on each init; no dictionary key can make a layer fixed.
    m_fixed = false;
    if (kvdata::hasKey(dictionary, "use_pixel_format_32_bit"))
        m_pixelFormat32Bit = kvdata::boolAt(dictionary, "use_pixel_format_32_bit");
    if (kvdata::hasKey(dictionary, "blending_mode")) {
        const std::string mode = kvdata::textAt(dictionary, "blending_mode");
        // Any text other than these two names, including a misspelt one, gives normal blending.
        m_blendingMode = mode == "additive"   ? kBlendAdditive
                         : mode == "multiply" ? kBlendMultiply
                                              : kBlendNormal;
    }
    return true;
}

void KVEnvLayer::resizeToNode(CCNode* levelNode) {
    (void)levelNode;
}

void KVEnvLayer::continueBeyond(const CCRect& shown) {
    (void)shown;
}

void KVEnvLayer::updateLayer(float zoomStep) {
    (void)zoomStep;
}

void KVEnvLayer::cleanupBeforeDelete() {
    m_name.reset();
    m_node.reset();
    KVObject::cleanupBeforeDelete();
}

CCSize KVEnvLayer::levelSizeInPoints(CCNode* levelNode) {
    if (levelNode == nullptr) return CCSize(0, 0);
    // A tile map is measured by tile count times tile pixel size over the content scale factor:
    // 100 tiles of 32 pixels at scale 2 give 1600 points.
    if (auto* map = dynamic_cast<CCTMXTiledMap*>(levelNode)) {
        const float scale = CCDirector::sharedContentScaleFactor();
        return CCSize(map->getMapSize().width * map->getTileSize().width / scale,
                      map->getMapSize().height * map->getTileSize().height / scale);
    }
    return levelNode->getContentSize();
}

bool KVEnvLayer::blendFuncForMode(int mode, ccBlendFunc& blend) {
    if (mode == kBlendAdditive) {
        blend.src = GL_ONE;
        blend.dst = GL_ONE;
        return true;
    }
    if (mode == kBlendMultiply) {
        // Result is source times destination plus destination times (1 − source alpha): drawn
        // colour darkens what lies below, and transparent texels leave it as it was.
        blend.src = GL_DST_COLOR;
        blend.dst = GL_ONE_MINUS_SRC_ALPHA;
        return true;
    }
    return false;
}

void KVEnvLayer::setNode(CCNode* node) {
    m_node = node;
}

void KVEnvLayer::placeAtOrigin(CCNode* node) const {
    node->setScale(m_scale);
    node->setAnchorPoint(CCPoint(0, 0));
    node->setPosition(CCPoint(0, 0));
}

void KVEnvLayer::applyBlending(CCBlendProtocol* node) const {
    ccBlendFunc blend;
    // The normal mode returns false and leaves blend unfilled, so setBlendFunc is skipped and the
    // node keeps its own function.
    if (node != nullptr && blendFuncForMode(m_blendingMode, blend)) node->setBlendFunc(blend);
}

void KVEnvLayer::useLayerPixelFormat() const {
    if (m_pixelFormat32Bit) CCTexture2D::setDefaultAlphaPixelFormat(kPixelFormatRGBA8888);
}

void KVEnvLayer::applySetupTexturePixelFormat() {
    CCTexture2D::setDefaultAlphaPixelFormat(KVGameSetup::getInstance()->texturePixelFormat);
}

std::string KVEnvLayer::resourcePath(const std::string& fileName) {
    if (!fileName.empty() && fileName[0] == '/') return fileName;
    return CCResourceIndex::getInstance()->pathForFileName(fileName);
}

bool KVEnvLayer::loadSheetFrames(const std::string& sheetName) const {
    const std::string file = sheetName + ".plist";
    // file always ends in ".plist", so file[0] is in range; an absolute path skips the index check
    // and goes straight to the cache.
    if (file[0] != '/' && !CCResourceIndex::getInstance()->containsFileName(file)) {
        logProblem("no sprite sheet " + file);
        return false;
    }
    CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(resourcePath(file).c_str());
    return true;
}

CCAnimation* KVEnvLayer::numberedFrames(const std::string& prefix, int first, int last, float delay) const {
    // Caps the count at kMaxFrames: 1..999 passes (difference 998), 1..1000 is refused (difference
    // 999).
    if (last < first || last - first >= kMaxFrames) {
        logProblem("no frames from " + std::to_string(first) + " to " + std::to_string(last));
        return nullptr;
    }
    CCAnimation* animation = CCAnimation::create();
    animation->setDelay(delay);
    char number[16];
    for (int i = first; i <= last; ++i) {
        // "%.2d" pads to two digits at least: 1 gives "01.png", 123 gives "123.png". Sixteen bytes
        // hold any int plus ".png" and the terminator.
        std::snprintf(number, sizeof number, "%.2d.png", i);
        animation->addFrameWithName((prefix + number).c_str());
    }
    return animation;
}

void KVEnvLayer::runForever(CCNode* sprite, CCAnimation* animation) {
    // With no frames there is nothing to repeat, so the sprite stays on whatever frame it was
    // created with.
    if (sprite == nullptr || animation == nullptr || animation->getFrames()->count() == 0) return;
    sprite->runAction(
        CCRepeatForever::createWithAction(CCAnimate::createWithAnimationRestore(animation, false)));
}

void KVEnvLayer::logProblem(const std::string& message) const {
    // An unnamed layer logs empty quotes in place of its name.
    logDebugMessage("%s '%s': %s", className(), m_name != nullptr ? m_name->c_str() : "", message.c_str());
}
