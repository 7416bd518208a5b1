/*
 * Turns image files into shared textures keyed by full path. addImage and addPVRImage normalise
 * the path by removing the hd suffix and then resolving it. They answer from the dictionary first,
 * then from the process-wide keeper in g_keeper, and only then read and decode the file. A new
 * texture goes through entered, which stores it, gives up the reference from new and offers it to
 * the keeper. Every cache instance shares the one keeper, which none of them owns.
 */
#include "engine/textures/CCTextureCache.h"

#include "engine/base/CCLog.h"
#include "engine/files/CCFileUtils.h"
#include "engine/textures/CCDecodedImage.h"
#include "engine/textures/CCTexture2D.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace kvengine {

namespace {

CCTextureKeeper* g_keeper = nullptr;

// Each character passes through unsigned char so that std::tolower never gets a negative value.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

CCTextureCache::CCTextureCache() {
    m_textures.adopt(new CCMutableDictionary<std::string, CCTexture2D*>());
}

CCTexture2D* CCTextureCache::addImage(const char* path) {
    if (path == nullptr) return nullptr;
    std::string key = path;
    removeHdSuffix(key);
    key = fullPathForFile(key.c_str());
    if (CCTexture2D* cached = m_textures->objectForKey(key)) return cached;

    // Extensions are looked for anywhere in the path as given, not in the resolved key.
    const std::string lower = lowerCase(path);
    if (lower.find(".pvr") != std::string::npos) return addPVRImage(key.c_str());
    if (CCTexture2D* texture = kept(key)) return texture;
    const bool jpeg = lower.find(".jpg") != std::string::npos || lower.find(".jpeg") != std::string::npos;

    CCFileBuffer file(key.c_str(), "rb");
    if (file.data == nullptr || file.size == 0) {
        logDebugMessage("texture cache: %s gives no data", key.c_str());
        return nullptr;
    }
    const int maxSize = CCTexture2D::getMaxTextureSize();
    // A non-positive GL limit reaches the decoders as 0.
    const uint32_t limit = maxSize > 0 ? uint32_t(maxSize) : 0;
    CCDecodedImage image;
    const bool decoded = jpeg ? image.initWithJpegData(file.data, file.size, limit)
                              : image.initWithPngData(file.data, file.size, limit);
    if (!decoded) {
        logDebugMessage("texture cache: %s cannot be decoded", key.c_str());
        return nullptr;
    }
    CCTexture2D* texture = new CCTexture2D();
    // initWithImage takes the decoded pixels. A failed init leaves the texture owned here, so
    // release disposes of it.
    if (!texture->initWithImage(std::move(image))) {
        texture->release();
        return nullptr;
    }
    return entered(key, texture);
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path) {
    if (path == nullptr) return nullptr;
    // Keyed by full path like addImage, so that both ways to the same file meet in one entry.
    std::string key = path;
    removeHdSuffix(key);
    key = fullPathForFile(key.c_str());
    if (CCTexture2D* cached = m_textures->objectForKey(key)) return cached;
    if (CCTexture2D* texture = kept(key)) return texture;
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithPVRFile(key.c_str())) {
        texture->release();
        return nullptr;
    }
    return entered(key, texture);
}

void CCTextureCache::setKeeper(CCTextureKeeper* keeper) {
    g_keeper = keeper;
}

CCTextureKeeper* CCTextureCache::keeper() {
    return g_keeper;
}

CCTexture2D* CCTextureCache::kept(const std::string& key) {
    CCTexture2D* texture = g_keeper != nullptr ? g_keeper->find(key) : nullptr;
    // A texture found by the keeper is entered under the key but is not handed back to the keeper.
    if (texture != nullptr) m_textures->setObject(texture, key);
    return texture;
}

CCTexture2D* CCTextureCache::entered(const std::string& key, CCTexture2D* texture) {
    m_textures->setObject(texture, key);
    // Once the dictionary holds the texture, the reference from new is given to autorelease, so
    // the dictionary's hold is what keeps the texture alive.
    texture->autorelease();
    if (g_keeper != nullptr) g_keeper->keep(key, texture);
    return texture;
}

void CCTextureCache::removeTexture(CCTexture2D* texture) {
    if (texture == nullptr) return;
    // All keys for the texture are fetched before any removal, so the loop does not walk the
    // dictionary it changes.
    for (const std::string& key : m_textures->allKeysForObject(texture))
        m_textures->removeObjectForKey(key);
}

void CCTextureCache::removeTextureForKey(const char* path) {
    if (path == nullptr) return;
    // Unlike the add methods, this resolves the path without removing the hd suffix.
    m_textures->removeObjectForKey(fullPathForFile(path));
}

void CCTextureCache::removeAllTextures() {
    m_textures->removeAllObjects();
}

} // namespace kvengine
