#include "support/TextureKeeper.h"

#include "engine/platform/CCGLWindow.h"
#include "engine/textures/CCTexture2D.h"

#include <sys/stat.h>

namespace kvtest {

using kvengine::CCTexture2D;

bool TextureKeeper::install() {
    // Made once and never destroyed: its textures may be needed by any case up to the process's
    // end, and a destructor at exit would delete GL objects with no context current.
    static TextureKeeper* const keeper = []() -> TextureKeeper* {
#ifdef KELVOS_KEPT_TEXTURES_DIR
        if (!kvengine::shareGLObjectsBetweenWindows()) return nullptr;
        auto* made = new TextureKeeper(KELVOS_KEPT_TEXTURES_DIR);
        kvengine::CCTextureCache::setKeeper(made);
        return made;
#else
        return nullptr;
#endif
    }();
    return keeper != nullptr;
}

TextureKeeper::~TextureKeeper() {
    for (auto& entry : m_kept)
        entry.second.texture->release();
}

std::string TextureKeeper::keyOf(const std::string& fullPath) {
    return fullPath + "|" + std::to_string(CCTexture2D::defaultAlphaPixelFormat()) + "|" +
           std::to_string(CCTexture2D::getMaxTextureSize());
}

std::string TextureKeeper::stampOf(const std::string& fullPath) {
    struct stat info {};
    if (stat(fullPath.c_str(), &info) != 0) return "";
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

CCTexture2D* TextureKeeper::find(const std::string& fullPath) {
    auto found = m_kept.find(keyOf(fullPath));
    if (found == m_kept.end()) return nullptr;
    const std::string stamp = stampOf(fullPath);
    if (!stamp.empty() && stamp == found->second.stamp) return found->second.texture;
    // The file changed or went: the next read makes a new texture.
    found->second.texture->release();
    m_kept.erase(found);
    return nullptr;
}

void TextureKeeper::keep(const std::string& fullPath, CCTexture2D* texture) {
    if (texture == nullptr || fullPath.compare(0, m_folder.size(), m_folder) != 0) return;
    const std::string stamp = stampOf(fullPath);
    if (stamp.empty()) return;
    texture->retain();
    Kept& kept = m_kept[keyOf(fullPath)];
    if (kept.texture != nullptr) kept.texture->release();
    kept = Kept{stamp, texture};
}

bool TextureKeeper::holds(const CCTexture2D* texture) const {
    for (const auto& entry : m_kept)
        if (entry.second.texture == texture) return texture != nullptr;
    return false;
}

} // namespace kvtest
