/*
 * Builds a colour layer whose four corner colours blend from a start colour to an end colour along
 * a direction vector. The create functions allocate a layer, run one of the two init functions and
 * hand back an autoreleased layer, or null when the init fails. The init stores the end colour,
 * both opacities and the vector, and passes the start colour's RGB to the plain colour layer. From
 * then on each setter stores its value and calls updateColor, which rebuilds the corner colours
 * from the current colour, the layer's opacity and the gradient fields.
 */
#include "engine/nodes/CCLayerGradient.h"

#include <cmath>

namespace kvengine {

namespace {
// Shared tail of both create functions: a failed layer is deleted and null returned, otherwise the
// layer is autoreleased.
template <class T> T* layerGradientFinish(T* layer, bool ok) {
    if (!ok) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}
} // namespace

CCLayerGradient* CCLayerGradient::createWithColors(const ccColor4B& start, const ccColor4B& end) {
    auto* layer = new CCLayerGradient();
    return layerGradientFinish(layer, layer->initWithColors(start, end));
}

CCLayerGradient* CCLayerGradient::createWithColorsAndVector(const ccColor4B& start, const ccColor4B& end,
                                                            const CCPoint& vector) {
    auto* layer = new CCLayerGradient();
    return layerGradientFinish(layer, layer->initWithColorsAndVector(start, end, vector));
}

bool CCLayerGradient::initWithColorsAndVector(const ccColor4B& start, const ccColor4B& end,
                                              const CCPoint& vector) {
    m_endColor = ccColor3B{end.r, end.g, end.b};
    m_endOpacity = end.a;
    m_startOpacity = start.a;
    m_vector = vector;
    m_compressedInterpolation = true;
    // The start alpha is kept in m_startOpacity, and the base colour goes in fully opaque, so the
    // layer's own opacity acts as a multiplier on both ends.
    return CCLayerColor::initWithColor(ccColor4B{start.r, start.g, start.b, 255});
}

bool CCLayerGradient::initWithColors(const ccColor4B& start, const ccColor4B& end) {
    // The default vector (0, -1) runs the gradient downwards.
    return initWithColorsAndVector(start, end, CCPoint(0.0f, -1.0f));
}

void CCLayerGradient::updateColor() {
    CCLayerColor::updateColor();
    const float h = pointLength(m_vector);
    // A zero-length vector has no direction, so the corner colours stay as the base update left
    // them.
    if (h == 0.0f) return;
    const float c = std::sqrt(2.0f);
    CCPoint u(m_vector.x / h, m_vector.y / h);
    // Compression stretches u until |x| + |y| = sqrt 2, so the far corners reach the pure start
    // and end colours. For (0, -1): u becomes (0, -1.414), giving weights 0, 0, 1, 1, whereas
    // uncompressed they would be 0.146, 0.146, 0.854, 0.854.
    if (m_compressedInterpolation) {
        const float k = c / (std::fabs(u.x) + std::fabs(u.y));
        u = CCPoint(u.x * k, u.y * k);
    }
    // Each end's alpha is scaled by the layer opacity and truncated: start opacity 200 with layer
    // opacity 128 gives 200 × 0.502 = 100.
    const float f = static_cast<float>(m_opacity) / 255.0f;
    auto fl = [](uint8_t v) { return static_cast<float>(v); };
    const float s[4] = {fl(m_color.r), fl(m_color.g), fl(m_color.b),
                        static_cast<float>(static_cast<uint8_t>(static_cast<float>(m_startOpacity) * f))};
    const float e[4] = {fl(m_endColor.r), fl(m_endColor.g), fl(m_endColor.b),
                        static_cast<float>(static_cast<uint8_t>(static_cast<float>(m_endOpacity) * f))};
    // A corner's weight is the share of the start colour it gets. For u = (0.707, 0.707) the
    // weights are 1, 0.5, 0.5, 0, so corner 0 is pure start, corner 3 pure end, and the other two
    // midway.
    const float weights[4] = {(c + u.x + u.y) / (2.0f * c), (c - u.x + u.y) / (2.0f * c),
                              (c + u.x - u.y) / (2.0f * c), (c - u.x - u.y) / (2.0f * c)};
    for (int corner = 0; corner < 4; ++corner) {
        for (int k = 0; k < 4; ++k) {
            const float v = e[k] + (s[k] - e[k]) * weights[corner];
            // Each corner takes four bytes in m_cornerColors (r, g, b, a), so corner 2's alpha
            // lands at index 11.
            m_cornerColors[corner * 4 + k] = static_cast<uint8_t>(static_cast<int>(v));
        }
    }
}

void CCLayerGradient::setEndColor(const ccColor3B& color) {
    m_endColor = color;
    updateColor();
}

void CCLayerGradient::setStartOpacity(uint8_t opacity) {
    m_startOpacity = opacity;
    updateColor();
}

void CCLayerGradient::setEndOpacity(uint8_t opacity) {
    m_endOpacity = opacity;
    updateColor();
}

void CCLayerGradient::setVector(const CCPoint& vector) {
    m_vector = vector;
    updateColor();
}

void CCLayerGradient::setCompressedInterpolation(bool compressed) {
    m_compressedInterpolation = compressed;
    updateColor();
}

} // namespace kvengine
