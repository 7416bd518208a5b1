/*
 * Builds a layer of sprites that move along paths of an SVG drawing. initWithDictionary loads the
 * sheet into a batch node and runs SVGParser with this layer as its delegate; paths come back
 * through addAnimationPath, which makes a KVAnimatedEnvSprite, sets it up from the path's game
 * data and adds its sprite to the batch. update advances the kept sprites each frame, and
 * resizeToNode sizes the batch to the level.
 */
#include "game/environment/KVEnvLayerAnimationSvg.h"

#include "engine/base/CCMutableArray.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/textures/CCTextureCache.h"
#include "game/environment/KVAnimatedEnvSprite.h"
#include "game/world/SVGParser.h"

using namespace kvengine;

namespace {
// Splits at `separator`; the pieces keep their spaces.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // Looping while start <= size keeps trailing empty pieces: "a,b," gives "a", "b", "", and ""
    // gives one empty piece.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
} // namespace

std::string KVEnvLayerAnimationSvg::gameDataValue(const std::string& gameData, const std::string& key) {
    for (const std::string& pair : split(gameData, ',')) {
        const size_t equals = pair.find('=');
        // The key must equal the text before '=' exactly, spaces included, and the first match
        // wins; a value can hold no comma, as the text was split at commas first.
        if (equals != std::string::npos && pair.substr(0, equals) == key) return pair.substr(equals + 1);
    }
    return std::string();
}

kvdata::Dict* KVEnvLayerAnimationSvg::parseObjectParams(const std::string& text) {
    kvdata::Dict* params = kvdata::newDict();
    for (const std::string& pair : split(text, ';')) {
        const size_t colon = pair.find(':');
        // Only the first ':' splits, so "a:b:c" gives key "a" with value "b:c".
        if (colon != std::string::npos)
            kvdata::setText(params, pair.substr(0, colon), pair.substr(colon + 1));
    }
    return params;
}

bool KVEnvLayerAnimationSvg::initWithDictionary(kvdata::Dict* dictionary) {
    if (!KVEnvLayer::initWithDictionary(dictionary)) return false;
    m_kind = kAnimationSvg;
    // Made before the parser runs, so addAnimationPath always has an array to add to.
    m_sprites.adopt(new CCMutableArray<KVAnimatedEnvSprite*>());
    const std::string sheet = kvdata::textAt(dictionary, "spritesheet_name");
    useLayerPixelFormat();
    const bool loaded = !sheet.empty() && loadSheetFrames(sheet);
    CCTexture2D* texture =
        loaded ? CCTextureCache::getInstance()->addImage(resourcePath(sheet + ".pvr.ccz").c_str()) : nullptr;
    CCSpriteBatchNode* batch = texture != nullptr ? CCSpriteBatchNode::createWithTexture(texture) : nullptr;
    applySetupTexturePixelFormat();
    // The pixel format is already restored here, so this failure leaves no layer format behind.
    if (batch == nullptr || m_name == nullptr) {
        logProblem("needs a drawing \"name\" and a sheet \"spritesheet_name\" that loads");
        return false;
    }
    placeAtOrigin(batch);
    setNode(batch);
    // The drawing's pixels are the level map's: points are pixels over the content scale.
    SVGParserParameters parameters;
    parameters.pixelsPerMetre = CCDirector::sharedContentScaleFactor();
    (new SVGParser(parameters, m_name, nullptr, this))->release();
    return true;
}

void KVEnvLayerAnimationSvg::addAnimationPath(CCString* gameData, SVGPointList* points) {
    // Null game data reads as empty, which fails the "objectParams" lookup below and is logged.
    const std::string data = gameData != nullptr ? gameData->text : std::string();
    KVAnimatedEnvSprite* sprite = KVAnimatedEnvSprite::createWithPath(points);
    if (sprite == nullptr) {
        logProblem("a path without two distinct points (" + data + ")");
        return;
    }
    const std::string params = gameDataValue(data, "objectParams");
    // An empty value skips parsing; a sprite that fails either test is never added to the array.
    if (params.empty() || !sprite->initWithParams(parseObjectParams(params))) {
        logProblem("a path without usable \"objectParams\" (" + data + ")");
        return;
    }
    m_sprites->addObject(sprite);
    // After a successful init the node is the batch, so the sprite joins the batch's texture.
    if (m_node != nullptr) m_node->addChild(sprite->getSprite());
}

void KVEnvLayerAnimationSvg::resizeToNode(CCNode* levelNode) {
    if (m_node != nullptr) m_node->setContentSize(levelSizeInPoints(levelNode));
}

void KVEnvLayerAnimationSvg::update(float dt) {
    // The null test sits in the loop condition so an update after cleanup does nothing.
    for (unsigned i = 0; m_sprites != nullptr && i < m_sprites->count(); ++i)
        m_sprites->objectAtIndex(i)->update(dt);
}

void KVEnvLayerAnimationSvg::cleanupBeforeDelete() {
    m_sprites.reset();
    KVEnvLayer::cleanupBeforeDelete();
}
