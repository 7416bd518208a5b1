#pragma once
#include "engine/nodes/CCNode.h"

namespace kvengine {

/// The root node that the director runs. Covers the window; its anchor is the centre but its
/// position is its lower-left corner (relative anchor point off).
class CCScene : public CCNode {
public:
    enum Kind { kPlain = 1, kTransition = 2 };

    /// A new autoreleased scene covering the window; null when init fails.
    static CCScene* create();

    CCScene();
    /// Content size := the director's window size in points. Always true.
    [[nodiscard]] virtual bool init();

    /// 1 for a plain scene; transitions set 2. The director tests the bit of value 2.
    int getSceneKind() const { return m_sceneKind; }
    bool isTransition() const { return (m_sceneKind & kTransition) != 0; }

    /// Whether the scene's first drawing puts opaque colour on every pixel of its picture (a
    /// backdrop over the whole window), so that the director need not clear the colour buffer
    /// before it: clearing a window costs a software GL a good part of a frame's fill. False
    /// unless a scene knows better.
    virtual bool coversWindowOpaquely() const { return false; }

protected:
    int m_sceneKind = kPlain;
};

} // namespace kvengine
