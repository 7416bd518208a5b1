#pragma once
// Keeps the textures read from the built resource folder from one test case to the next in the
// same process: each case makes a fresh texture cache (GLFixture purges it), and without a keeper
// every case of a drawing program would read, inflate and upload the game's sheets again, which
// was most of such a program's time. The textures live in the share group of the platform's hidden
// GL context, so they outlast the case's own context.
//
// A kept texture is lent only while it is still true to its file (same inode, size and
// modification time) and was read under the same default pixel format and maximum texture size.
// Files outside the folder (those tests write for themselves) are read by each case, as before.
#include "engine/textures/CCTextureCache.h"

#include <map>
#include <string>
#include <utility>

namespace kvtest {

class TextureKeeper : public kvengine::CCTextureKeeper {
public:
    /// Keeps the textures of files below `folder` (which ends with '/').
    explicit TextureKeeper(std::string folder) : m_folder(std::move(folder)) {}
    /// Releases the kept textures: a context of their share group must be current.
    ~TextureKeeper() override;
    TextureKeeper(const TextureKeeper&) = delete;
    TextureKeeper& operator=(const TextureKeeper&) = delete;

    /// Turns on GL object sharing between windows and installs the process's keeper of the built
    /// resource folder in the texture cache. Call before the first window opens; later calls do
    /// nothing. False when there is no such folder or no sharing: textures are then read by each
    /// case, as before.
    static bool install();

    kvengine::CCTexture2D* find(const std::string& fullPath) override;
    void keep(const std::string& fullPath, kvengine::CCTexture2D* texture) override;

    /// Number of kept textures.
    size_t count() const { return m_kept.size(); }
    /// Whether `texture` is one of the kept ones: read from a file of the folder, unchanged since,
    /// and alive until the process ends (what is read from it may be kept as long).
    bool holds(const kvengine::CCTexture2D* texture) const;

private:
    struct Kept {
        std::string stamp;
        kvengine::CCTexture2D* texture = nullptr;
    };
    /// The file's identity; empty when the file cannot be asked.
    static std::string stampOf(const std::string& fullPath);
    /// The path and the settings that shape a texture read from it.
    static std::string keyOf(const std::string& fullPath);

    std::string m_folder;
    std::map<std::string, Kept> m_kept;
};

} // namespace kvtest
