/*
 * Draws a node on a frame cleared to a fixed blue, then reads the frame back as one-bit-per-pixel
 * masks chosen by a colour test: bright red, any change from the background, dark, or near a given
 * colour. The mask edge queries find the first set column or row from each side, and farthest
 * measures how far one mask strays from another. A global test environment sets the resource root
 * before the first test. setUpWithGL pushes an autorelease pool, and tearDownWithGL pops it after
 * exiting and releasing every node passed to enter.
 */
#include "LabelPixels.h"

#include "support/Screenshot.h"
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/actions/CCActionManager.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCFileUtils.h"
#include "engine/nodes/CCNode.h"
#include "engine/platform/CCGL.h"

namespace labelpixels {

using namespace kvengine;

namespace {
// Before the first test: the built resource folder (its fonts) becomes the resource root.
class ResourceRoot : public ::testing::Environment {
public:
    void SetUp() override {
        setResourceRootPath(KELVOS_RESOURCES_DIR);
        if (chdir(KELVOS_RESOURCES_DIR) != 0) {
            // The labels then fall back to the default face; the checks still hold.
        }
    }
};
::testing::Environment* const g_root = ::testing::AddGlobalTestEnvironment(new ResourceRoot);
} // namespace

int Mask::count() const {
    return static_cast<int>(std::count(set.begin(), set.end(), true));
}

// Scans whole columns from the left. An empty mask returns width, while right() returns -1, so
// left() > right() marks an empty mask.
int Mask::left() const {
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (at(x, y)) return x;
    return width;
}

// On an empty mask this returns height, and top() returns -1.
int Mask::bottom() const {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (at(x, y)) return y;
    return height;
}

int Mask::top() const {
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            if (at(x, y)) return y;
    return -1;
}

int Mask::right() const {
    for (int x = width - 1; x >= 0; --x)
        for (int y = 0; y < height; ++y)
            if (at(x, y)) return x;
    return -1;
}

void LabelFixture::setUpWithGL() {
    CCAutoreleasePoolStack::getInstance().push();
    // Render textures size themselves against the director's window.
    CCDirector::getInstance()->setWinSizeInPoints(
        CCSize(static_cast<float>(gl.width()), static_cast<float>(gl.height())));
    useFrameDrawingState();
}

// The retain keeps the node alive until tearDownWithGL exits and releases it, in the order the
// nodes were entered.
void LabelFixture::enter(CCNode* node) {
    node->retain();
    node->onEnter();
    m_entered.push_back(node);
}

void LabelFixture::tearDownWithGL() {
    for (CCNode* node : m_entered) {
        node->onExit();
        node->release();
    }
    m_entered.clear();
    CCActionManager::getInstance()->removeAllActions();
    // This matches the push in setUpWithGL.
    CCAutoreleasePoolStack::getInstance().pop();
}

void LabelFixture::draw(CCNode* node) {
    // Red and green are zero, so the masks can tell drawn pixels from the background by red,
    // green, or a blue offset from kBackgroundBlue.
    glClearColor(0, 0, kBackgroundBlue / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    node->visit();
}

namespace {
// readAll gives four bytes per pixel, and the test gets a pointer to each pixel's first byte. The
// mask keeps the same pixel order.
template <class Test> Mask maskOf(const kvtest::GLTestContext& gl, Test test) {
    Mask mask;
    mask.width = gl.width();
    mask.height = gl.height();
    const std::vector<uint8_t> all = gl.readAll();
    mask.set.resize(static_cast<size_t>(mask.width) * mask.height);
    for (size_t i = 0; i < mask.set.size(); ++i)
        mask.set[i] = test(&all[i * 4]);
    return mask;
}
} // namespace

Mask LabelFixture::ink() const {
    return maskOf(gl, [](const uint8_t* p) { return p[0] > 96; });
}

Mask LabelFixture::touched() const {
    return maskOf(
        gl, [](const uint8_t* p) { return p[0] > 8 || p[1] > 8 || std::abs(p[2] - kBackgroundBlue) > 8; });
}

Mask LabelFixture::dark() const {
    return maskOf(gl, [](const uint8_t* p) { return p[0] < 64 && p[1] < 64 && p[2] < kBackgroundBlue / 2; });
}

Mask LabelFixture::near(int r, int g, int b, int tolerance) const {
    return maskOf(gl, [=](const uint8_t* p) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
               std::abs(p[2] - b) <= tolerance;
    });
}

void LabelFixture::screenshot(const std::string& name) const {
    const std::string path = std::string(KELVOS_SCREENSHOT_DIR) + "/" + name;
    EXPECT_TRUE(kvtest::writeScreenshot(gl, path)) << path;
}

int LabelFixture::farthest(const Mask& mask, const Mask& reference) {
    double worst = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.at(x, y)) continue;
            // A set pixel with no reference pixel in the 17x17 window keeps 1e9, which makes the
            // result huge.
            double nearest = 1e9;
            for (int ry = std::max(0, y - 8); ry < std::min(mask.height, y + 9); ++ry)
                for (int rx = std::max(0, x - 8); rx < std::min(mask.width, x + 9); ++rx)
                    if (reference.at(rx, ry)) nearest = std::min(nearest, std::hypot(rx - x, ry - y));
            worst = std::max(worst, nearest);
        }
    // The epsilon keeps an exact 2.0 at 2, and a diagonal step of 1.414 rounds up to 2. An empty
    // mask gives 0.
    return static_cast<int>(std::ceil(worst - 1e-6));
}

} // namespace labelpixels
