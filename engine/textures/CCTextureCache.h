#pragma once

#include "engine/base/CCMutableDictionary.h"
#include "engine/base/CCObject.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCSingleton.h"

#include <string>

namespace kvengine {

class CCTexture2D;

/// Keeps textures read from files beyond the life of one cache: asked before the cache reads a
/// file, and handed every texture the cache has just read from one. The game has none; test
/// programs that make a fresh cache for each case keep their sheets this way, in a GL context
/// whose objects outlive the case (see shareGLObjectsBetweenWindows).
class CCTextureKeeper {
public:
    virtual ~CCTextureKeeper() = default;
    /// A texture read earlier from the file at this full path and still true to it, or null.
    virtual CCTexture2D* find(const std::string& fullPath) = 0;
    /// A texture just read from the file at this full path.
    virtual void keep(const std::string& fullPath, CCTexture2D* texture) = 0;
};

/// The one place image files become textures: each file (by its full path, without any "-hd"
/// marker) is loaded once and shared by everything that asks for it.
///
/// Ownership: the cache retains every texture it holds; callers of `addImage` get a texture they
/// do not own and retain it to keep it past a removal. One shared cache (getInstance), made on
/// first use, released by the director's purge and when the content scale changes.
class CCTextureCache : public CCSingleton<CCTextureCache, CCObject,
                                          kReleasedWithDirectorPurge | kReleasedOnContentScaleChange> {
public:
    CC_DECLARE_CLASS_NAME(CCTextureCache, CCObject)

    CCTextureCache();

    /// Releases the shared cache (and with it every cached texture it alone holds).
    static void purgeSharedTextureCache() { purgeInstance(); }

    /// The cached texture of the file, loading it when absent: names containing ".pvr" as PVR
    /// files (also ".pvr.ccz" and ".pvr.gz"), ".jpg" or ".jpeg" as JPEG, anything else as PNG
    /// (letter case ignored). Null, with the cache unchanged, when the file cannot be read,
    /// decoded or uploaded.
    CCTexture2D* addImage(const char* path);
    /// The same for PVR files.
    CCTexture2D* addPVRImage(const char* path);

    /// Removes every entry holding this texture; null does nothing.
    void removeTexture(CCTexture2D* texture);
    /// Removes the entry stored under the full path of `path`; null does nothing.
    void removeTextureForKey(const char* path);
    /// Empties the cache; textures still retained elsewhere live on.
    void removeAllTextures();

    /// Number of cached entries.
    unsigned count() const { return m_textures->count(); }

    /// Installs the keeper every cache asks before it reads a file (null: none, the default). The
    /// keeper stays the caller's.
    static void setKeeper(CCTextureKeeper* keeper);
    static CCTextureKeeper* keeper();

private:
    /// The keeper's texture for the full path, entered in the cache; null when there is none.
    CCTexture2D* kept(const std::string& key);
    /// Enters a texture just read from the file at the full path, and hands it to the keeper.
    CCTexture2D* entered(const std::string& key, CCTexture2D* texture);

    CCRetained<CCMutableDictionary<std::string, CCTexture2D*>> m_textures;
};

} // namespace kvengine
