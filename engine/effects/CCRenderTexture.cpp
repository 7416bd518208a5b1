/*
 * Builds a node that owns an RGBA texture, shows it through a flipped sprite child and, where the
 * GL has frame-buffer objects, sends drawing into that texture. Creation checks the size and makes
 * the texture, padded to powers of two unless the pixel-size path finds any size allowed. It wraps
 * the texture in the sprite, then attaches a frame buffer and clears the texture to transparent
 * through it, or by uploading zeros when no frame buffer is made. begin() or beginAsViewport()
 * save the matrices, frame-buffer binding and, for the latter, the viewport into members, and
 * end() gives back what the matching begin stored, so each begin needs one end before the next
 * begin on the same node.
 */
#include "engine/effects/CCRenderTexture.h"

#include <vector>

#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/director/CCConfiguration.h"
#include "engine/director/CCDirector.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTexturePixels.h"

namespace kvengine {

namespace {

// Whether the GL has `extension`, or is of version `coreMajor` or later, where it became core.
bool glHas(const char* extension, char coreMajor) {
    // Before the configuration is initialised no extension or version is looked at and the answer
    // is no, so a texture made that early is padded and gets no frame buffer.
    CCConfiguration* configuration = CCConfiguration::getInstance();
    if (!configuration->isInitialised()) return false;
    if (configuration->checkForGLExtension(extension)) return true;
    // Only the leading digit of the version string is compared, and only when a dot follows it:
    // with coreMajor '3', a version starting "3.3" or "4.6" passes while "2.1" fails.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && version[0] >= coreMajor && version[0] <= '9' && version[1] == '.';
}

// Frame-buffer objects are core from OpenGL 3.0 and an extension of the 2.1 contexts the engine
// asks for; a context without either cannot render into a texture.
bool framebuffersAvailable() {
    return glHas("GL_ARB_framebuffer_object", '3');
}

// Textures of any size are core from OpenGL 2.0 (and an extension before it).
bool anyTextureSize() {
    return glHas("GL_ARB_texture_non_power_of_two", '2');
}

} // namespace

CCRenderTexture::~CCRenderTexture() {
    // Only a frame buffer that makeFramebuffer found complete is stored, so zero means there is
    // nothing to delete.
    if (m_framebuffer != 0) {
        const GLuint name = m_framebuffer;
        glDeleteFramebuffers(1, &name);
    }
    removeAllChildren(true);
}

CCRenderTexture* CCRenderTexture::createWithWidthHeight(int width, int height) {
    return ccCreate<CCRenderTexture>(
        [&](CCRenderTexture* made) { return made->initWithWidthHeight(width, height); });
}

bool CCRenderTexture::initWithWidthHeight(int width, int height) {
    const float scale = CCDirector::sharedContentScaleFactor();
    // The content scale is truncated to a whole number before sizing: with scale 2 a 100 x 50
    // point texture becomes 200 x 100 pixels.
    const int k = static_cast<int>(scale);
    // Comparing against 65536 / k before multiplying keeps width * k from passing 65536 or
    // overflowing int; with k 2 a width of 40000 is refused since it exceeds 32768. A scale under
    // 1 truncates k to 0 and is refused too.
    if (width <= 0 || height <= 0 || k <= 0 || width > 65536 / k || height > 65536 / k) {
        logDebugMessage("CCRenderTexture: a %d x %d texture cannot be made", width, height);
        return false;
    }
    // Point-sized textures are always padded to powers of two, since exact is false here.
    return initWithPixels(static_cast<std::uint32_t>(width * k), static_cast<std::uint32_t>(height * k),
                          width, height, false);
}

CCRenderTexture* CCRenderTexture::createWithPixelSize(int pixelsWide, int pixelsHigh) {
    return ccCreate<CCRenderTexture>(
        [&](CCRenderTexture* made) { return made->initWithPixelSize(pixelsWide, pixelsHigh); });
}

bool CCRenderTexture::initWithPixelSize(int pixelsWide, int pixelsHigh) {
    // The sizes are already pixels, so the bound applies to the numbers themselves.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > 65536 || pixelsHigh > 65536) {
        logDebugMessage("CCRenderTexture: a %d x %d pixel texture cannot be made", pixelsWide, pixelsHigh);
        return false;
    }
    return initWithPixels(static_cast<std::uint32_t>(pixelsWide), static_cast<std::uint32_t>(pixelsHigh),
                          pixelsWide, pixelsHigh, anyTextureSize());
}

bool CCRenderTexture::initWithPixels(std::uint32_t w, std::uint32_t h, int width, int height, bool exact) {
    const float scale = CCDirector::sharedContentScaleFactor();
    // Unless exact, each side is rounded up to a power of two, e.g. 480 x 320 becomes 512 x 512;
    // the content size passed below stays w x h, so the sprite shows only that part.
    const std::uint32_t wide = exact ? w : nextPowerOfTwo(w), high = exact ? h : nextPowerOfTwo(h);
    // With a frame buffer the texture is cleared through it: a window-sized texture of zeros
    // made and sent on the CPU took a software GL longer than the frames around it.
    const bool cleared = framebuffersAvailable();
    // The zero buffer stays empty when a frame buffer will do the clearing; the texture is then
    // made without data and cleared further down instead.
    std::vector<unsigned char> zeros(cleared ? 0 : static_cast<std::size_t>(wide) * high * 4, 0);
    m_pixelFormat = kCCPixelFormatRGBA8888;
    auto* texture = new CCTexture2D();
    if (!texture->initWithData(cleared ? nullptr : zeros.data(), kCCPixelFormatRGBA8888, wide, high,
                               CCSize(static_cast<float>(w), static_cast<float>(h)))) {
        logDebugMessage("CCRenderTexture: no %u x %u texture", wide, high);
        texture->release();
        return false;
    }
    // The new texture is bound only to set its filtering: nearest when shrunk, linear when
    // enlarged.
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    auto* sprite = new CCSprite();
    if (!sprite->init()) logDebugMessage("CCRenderTexture: the picture's sprite could not be set up");
    sprite->setTexture(texture);
    const CCSize content = texture->getContentSizeInPixels();
    // The texture rect is in points, so the pixel content size is divided by the full content
    // scale; with scale 2, 200 x 100 pixels show as 100 x 50 points.
    sprite->setTextureRect(CCRect(0, 0, content.width / scale, content.height / scale));
    sprite->autorelease();
    // The sprite keeps the texture alive from here on.
    m_texture = texture;
    texture->release();

    m_sprite = sprite;
    // The negative Y scale shows the render target's rows the right way up.
    sprite->setScaleY(-1);
    addChild(sprite);
    // The source colour is added unscaled and the destination kept at one minus the source alpha,
    // the blend for colours already multiplied by their alpha.
    sprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    // A missing frame buffer still leaves a usable node: init succeeds, drawing goes to the
    // current frame buffer and drawsIntoTexture() reports false.
    if (!makeFramebuffer()) {
        logDebugMessage(
            "CCRenderTexture: no frame buffer for a %d x %d texture; what is drawn into it is lost", width,
            height);
        // Here framebuffersAvailable() was true, so the texture was made without data; the zeros
        // are uploaded now so it still starts transparent.
        if (cleared) {
            zeros.assign(static_cast<std::size_t>(wide) * high * 4, 0);
            glBindTexture(GL_TEXTURE_2D, m_texture->getName());
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(wide), static_cast<GLsizei>(high),
                            GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
        }
        return true;
    }
    if (cleared) {
        // The binding, clear colour and viewport are read first and put back afterwards, so the
        // clear leaves the caller's GL state as it was.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GLfloat colour[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        // The viewport spans the whole padded texture, so the padding is cleared too.
        glViewport(0, 0, static_cast<GLsizei>(wide), static_cast<GLsizei>(high));
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    return true;
}

bool CCRenderTexture::makeFramebuffer() {
    if (!framebuffersAvailable()) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    // A zero name means none was generated, and nothing has been bound yet.
    if (name == 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture->getName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The earlier binding is restored before the status is acted on, so both exits leave the
    // caller's binding in place.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &name);
        return false;
    }
    // m_framebuffer stays zero unless the frame buffer is complete; bindFramebuffer, end,
    // drawsIntoTexture and the destructor all test it.
    m_framebuffer = name;
    return true;
}

void CCRenderTexture::begin() {
    // The picture is of the design frame, whatever more of the plane the window shows: where it
    // shows more, the director's projection for the frame alone, which the scaling below is
    // reckoned against, stands in for the window's until end().
    CCDirector* director = CCDirector::existingInstance();
    m_restoreProjection = director != nullptr && director->showsPastTheFrame();
    if (m_restoreProjection) {
        glMatrixMode(GL_PROJECTION);
        // The window's projection is pushed first so end() can pop it after popping the inner push
        // below.
        glPushMatrix();
        director->loadFrameProjectionMatrix();
    }
    // This push happens even with no texture, so the early return still leaves end()'s pop
    // balanced; it pushes whichever matrix mode is current, the projection when the frame's
    // projection was loaded.
    glPushMatrix();
    if (m_texture == nullptr) return;
    const CCSize textureSize = m_texture->getContentSizeInPixels();
    const CCSize win = CCDirector::getInstance()->getWinSizeInPixels();
    // rx and ry say how much larger the window is than the texture, and dividing the ortho bounds
    // by them maps window pixels one to one onto texels: a 960-pixel window over a 1024-pixel
    // texture gives rx 0.9375 and x from about -1.067 to 1.067.
    const float rx = win.width / textureSize.width;
    const float ry = win.height / textureSize.height;
    glOrtho(-1.0 / rx, 1.0 / rx, -1.0 / ry, 1.0 / ry, -1, 1);
    glViewport(0, 0, static_cast<GLsizei>(textureSize.width), static_cast<GLsizei>(textureSize.height));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    // Binding comes last, after the viewport and client states are set.
    bindFramebuffer();
}

void CCRenderTexture::beginAsViewport() {
    glPushMatrix();
    // The viewport is saved before the texture check so end() restores it in every case.
    glGetIntegerv(GL_VIEWPORT, m_previousViewport);
    m_restoreViewport = true;
    if (m_texture == nullptr) return;
    const CCSize textureSize = m_texture->getContentSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(textureSize.width), static_cast<GLsizei>(textureSize.height));
    bindFramebuffer();
}

void CCRenderTexture::bindFramebuffer() {
    // Without a frame buffer nothing is bound or recorded, and drawing stays on the current
    // target.
    if (m_framebuffer == 0) return;
    // Render textures may be filled while another one is bound (a picture drawn inside a
    // picture): the binding found here is the one end() gives back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_previousFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

void CCRenderTexture::end() {
    // Pops in the reverse order of begin(): the inner push first, then the saved projection, after
    // which the model-view matrix is left current.
    glPopMatrix();
    if (m_restoreProjection) {
        m_restoreProjection = false;
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    // m_previousFramebuffer was only recorded by bindFramebuffer, which needs a frame buffer, so
    // the same test guards the rebind.
    if (m_framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previousFramebuffer));
    if (m_restoreViewport) {
        m_restoreViewport = false;
        glViewport(m_previousViewport[0], m_previousViewport[1], m_previousViewport[2],
                   m_previousViewport[3]);
        // After beginAsViewport the saved viewport is the one to return to, so the window viewport
        // below is skipped.
        return;
    }
    CCDirector* director = CCDirector::getInstance();
    const CCSize win = director->getWinSizeInPixels();
    // Otherwise the window viewport is reapplied, by the GL view when there is one or as the whole
    // window in pixels.
    if (CCEGLView* view = director->getOpenGLView())
        view->applyWindowViewport();
    else
        glViewport(0, 0, static_cast<GLsizei>(win.width), static_cast<GLsizei>(win.height));
}

} // namespace kvengine
