/*
 * Draws a frame into an offscreen framebuffer with RGBA8 colour and 24-bit depth renderbuffers,
 * then copies it onto whatever framebuffer was bound before begin. begin records that binding,
 * makes the objects on first use or on a size change, and sets m_drawing; end does nothing without
 * it, so calls pair begin then end. make releases the old objects first, and any failure releases
 * the partial ones, leaving every name 0 so the next begin tries again.
 */
#include "engine/director/CCDepthFrame.h"

#include "engine/base/CCLog.h"
#include "engine/platform/CCGL.h"

namespace kvengine {

bool CCDepthFrame::boundFramebufferLacksDepth() {
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits == 0;
}

bool CCDepthFrame::begin(int width, int height) {
    // A second begin before end is refused, so m_previous keeps the first binding.
    if (m_drawing || width <= 0 || height <= 0) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // After begin(1024, 768), begin(800, 600) releases and remakes the buffers at 800 x 600.
    if ((m_framebuffer == 0 || width != m_width || height != m_height) && !make(width, height)) {
        if (!m_failureLogged)
            logDebugMessage("CCDepthFrame: no %d x %d framebuffer with depth; drawn without depth", width,
                            height);
        m_failureLogged = true;
        // make binds its framebuffer and then 0, so the caller's binding is put back here.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return false;
    }
    m_previous = previous;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    m_drawing = true;
    return true;
}

void CCDepthFrame::end() {
    if (!m_drawing) return;
    m_drawing = false;
    // The scissor test also clips the blit, so it is off while copying.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_previous));
    // Equal rectangles with nearest filtering copy the colour pixels one to one.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previous));
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void CCDepthFrame::release() {
    if (m_drawing) end();
    if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour != 0) glDeleteRenderbuffers(1, &m_colour);
    if (m_depth != 0) glDeleteRenderbuffers(1, &m_depth);
    m_framebuffer = m_colour = m_depth = 0;
    m_width = m_height = 0;
}

bool CCDepthFrame::make(int width, int height) {
    release();
    // A GL without frame-buffer objects reports an error here and leaves the names 0.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_colour);
    glGenRenderbuffers(1, &m_depth);
    if (m_framebuffer == 0 || m_colour == 0 || m_depth == 0) {
        release();
        return false;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A reported error, such as storage the GL could not allocate, also counts as failure.
    if (!complete || glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }
    // Recorded only on success; after a failure release left them 0, forcing a new attempt.
    m_width = width;
    m_height = height;
    return true;
}

} // namespace kvengine
