/*
 * A grid owns a window-sized texture and a mesh over it. initWithSize makes the zero-filled
 * texture and hands it to initWithSizeTexture, which checks the size, resets the state and derives
 * the cell step before buildVertices. Activation is counted through CCNode::countOffThePlane, so
 * each change of m_active has to go through setActive or be matched by hand, as the destructor and
 * re-initialisation do. beforeDraw and afterDraw run around the node's drawing. The first switches
 * to a flat pixel projection and may start a capture; the second ends it, sets up a perspective
 * view and camera, and draws the mesh with the texture bound.
 */
#include "engine/effects/CCGridBase.h"

#include <cstdint>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/director/CCCamera.h"
#include "engine/director/CCDirector.h"
#include "engine/effects/CCGrabber.h"
#include "engine/nodes/CCNode.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTexturePixels.h"

namespace kvengine {

namespace {

// Each cell needs at most four vertices addressed by 16-bit indices.
constexpr long long kMaxGridCells = 65536 / 4;

} // namespace

// Balances the off-plane count for a grid destroyed while it is still active.
CCGridBase::~CCGridBase() {
    setActive(false);
}

bool CCGridBase::initWithSize(const ccGridSize& size) {
    CCSize win = CCDirector::getInstance()->getWinSizeInPixels();
    // Negative window sizes are clamped to 0 before rounding up.
    std::uint32_t w = win.width > 0 ? static_cast<std::uint32_t>(win.width) : 0;
    std::uint32_t h = win.height > 0 ? static_cast<std::uint32_t>(win.height) : 0;
    // A 480 x 320 pixel window rounds up to 512 x 512, a buffer of 512 * 512 * 4 = 1,048,576 zero
    // bytes; the content size passed along stays 480 x 320.
    std::uint32_t wide = nextPowerOfTwo(w), high = nextPowerOfTwo(h);
    std::vector<unsigned char> zeros;
    if (wide > 0 && high > 0) zeros.assign(static_cast<std::size_t>(wide) * high * 4, 0);
    auto* texture = new CCTexture2D();
    if (zeros.empty() || !texture->initWithData(zeros.data(), kCCPixelFormatRGBA8888, wide, high,
                                                CCSize(static_cast<float>(w), static_cast<float>(h)))) {
        logDebugMessage("CCGridBase: no texture for a %u x %u window", w, h);
        texture->release();
        return false;
    }
    bool built = initWithSizeTexture(size, texture);
    // Drops this function's own reference; when init succeeded, m_texture keeps the texture alive.
    texture->release();
    return built;
}

bool CCGridBase::initWithSizeTexture(const ccGridSize& size, CCTexture2D* texture) {
    if (texture == nullptr || size.x <= 0 || size.y <= 0 ||
        static_cast<long long>(size.x) * size.y > kMaxGridCells) {
        logDebugMessage("CCGridBase: a %d x %d grid cannot be built", size.x, size.y);
        return false;
    }
    // Re-initialising an active grid first takes back its count, since m_active is cleared
    // directly below.
    if (m_active) CCNode::countOffThePlane(-1);
    m_active = false;
    m_reuseGrid = 0;
    m_gridSize = size;
    m_texture = texture;
    m_isTextureFlipped = false;
    const CCSize& content = texture->getContentSizeInPixels();
    // The step uses the content size, not the padded texture: 480 pixels over 18 columns gives a
    // step of about 26.67.
    m_step = CCPoint(content.width / static_cast<float>(size.x), content.height / static_cast<float>(size.y));
    m_grabber.adopt(new CCGrabber());
    buildVertices();
    return true;
}

void CCGridBase::setActive(bool active) {
    // The mesh moves in depth: the director keeps the depth test while a grid is active.
    if (active != m_active) CCNode::countOffThePlane(active ? 1 : -1);
    m_active = active;
    // Even a grid that was already inactive re-applies the projection here.
    if (!active) restoreDirectorProjection();
}

void CCGridBase::restoreDirectorProjection() {
    if (CCDirector* director = CCDirector::existingInstance())
        director->setProjection(director->getProjection());
}

float CCGridBase::textureWidth() const {
    return m_texture ? static_cast<float>(m_texture->getPixelsWide()) : 1.0f;
}

float CCGridBase::textureHeight() const {
    return m_texture ? static_cast<float>(m_texture->getPixelsHigh()) : 1.0f;
}

void CCGridBase::applyFlatProjection() {
    CCSize win = CCDirector::getInstance()->getWinSizeInPixels();
    glLoadIdentity();
    glViewport(0, 0, static_cast<GLsizei>(win.width), static_cast<GLsizei>(win.height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, win.width, 0, win.height, -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
}

void CCGridBase::applyPerspectiveProjection() {
    CCSize win = CCDirector::getInstance()->getWinSizeInPixels();
    const double w = win.width, h = win.height;
    glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero height would make the aspect ratio divide by zero, so 1.0 is used instead.
    gluPerspective(60.0, h > 0 ? w / h : 1.0, 0.5, 1500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // For h = 320 the eye sits 320 / 1.1566, about 276.7 units above the window centre, looking
    // straight down at it.
    gluLookAt(w / 2, h / 2, h / 1.1566, w / 2, h / 2, 0, 0, 1, 0);
}

void CCGridBase::applyWindowOrientation(int orientation) {
    CCDirector::applyOrientationTransform(orientation, CCDirector::getInstance()->getWinSizeInPixels());
}

void CCGridBase::beforeDraw() {
    applyFlatProjection();
    // Capture happens only when the grabber's GL version code is above 1; otherwise the texture
    // keeps its zero content.
    if (m_grabber && m_grabber->getGLVersionCode() > 1) m_grabber->beginCapture(m_texture);
}

void CCGridBase::afterDraw(CCNode* target) {
    if (m_grabber && m_grabber->getGLVersionCode() > 1) m_grabber->endCapture(m_texture);
    applyPerspectiveProjection();
    CCDirector* director = CCDirector::getInstance();
    applyWindowOrientation(director->getOrientation());
    if (target != nullptr) {
        CCCamera* camera = target->getCamera();
        // The camera is applied around the node's anchor, so it turns the mesh about that point
        // rather than about the window origin.
        if (camera != nullptr && camera->isDirty()) {
            CCPoint anchor = target->getAnchorPointInPixels();
            glTranslatef(anchor.x, anchor.y, 0);
            camera->locate();
            glTranslatef(-anchor.x, -anchor.y, 0);
        }
    }
    // Texture 0 is bound when the grid has no texture.
    glBindTexture(GL_TEXTURE_2D, m_texture ? m_texture->getName() : 0);
    director->setProjection(director->getProjection());
    applyWindowOrientation(director->getOrientation());
    drawGrid();
}

} // namespace kvengine
