/*
 * Checks three smaller pieces. Version strings are turned into codes, null and empty included.
 * Extension checks are substring tests, and they sit alongside the stored texture limits. The
 * camera stores its eye in pixels while answering in points under a content scale.
 */
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/director/CCCamera.h"
#include "engine/director/CCConfiguration.h"
#include "engine/director/CCDirector.h"

#include <cfloat>

using namespace kvengine;

// Each version string maps to the code in its row; an empty string and a null pointer both give 0.
TEST(Configuration, VersionCodesTestSubstringsInOrder) {
    struct Case {
        const char* version;
        int code;
    };
    const Case cases[] = {{"2.1.2", 0},
                          {"1.1.0", 1},
                          {"1.1 Build 7", 2},
                          {"2.0 Mesa", 3},
                          {"4.5 (Compatibility Profile) Mesa 22", 0},
                          {"", 0},
                          {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(glVersionCodeFromString(c.version), c.code) << (c.version ? c.version : "null");
}

TEST(Configuration, ExtensionsAreSubstringTests) {
    CCConfiguration configuration;
    // Before initWithExtensions no extension is found.
    EXPECT_FALSE(configuration.checkForGLExtension("GL_EXT_a"));
    configuration.initWithExtensions("GL_EXT_abc GL_IMG_texture_compression_pvrtc", 2048);
    EXPECT_TRUE(configuration.checkForGLExtension("GL_EXT_ab")) << "a prefix of a longer name counts";
    EXPECT_TRUE(configuration.isSupportsPVRTC());
    EXPECT_FALSE(configuration.isSupportsNPOT());
    EXPECT_EQ(configuration.getMaxTextureSize(), 2048);
    EXPECT_TRUE(configuration.isInitialised());
}

TEST(Camera, StoresPixelsAndAnswersInPoints) {
    // A content scale of 2 makes the difference between the camera's stored pixels and its answers
    // in points visible.
    CCDirector::getInstance()->setContentScaleFactor(2.0f);
    CCCamera camera;
    EXPECT_FALSE(camera.isDirty()) << "a camera never moved is never applied";
    float x = 0, y = 0, z = 0;
    camera.getEyeXYZ(&x, &y, &z);
    // The default eye z that getZEye reports is FLT_EPSILON; at a scale of 2 it reads back as
    // FLT_EPSILON / 2.
    EXPECT_FLOAT_EQ(z, FLT_EPSILON / 2.0f);
    camera.setEyeXYZ(10, 20, 30);
    EXPECT_TRUE(camera.isDirty());
    camera.getEyeXYZ(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(z, 30.0f);
    camera.restore();
    EXPECT_FALSE(camera.isDirty());
    EXPECT_EQ(CCCamera::getZEye(), FLT_EPSILON);
    // The test created the director singleton and objects in its pools, so it clears both to leave
    // nothing for later tests.
    CCDirector::destroyInstance();
    CCAutoreleasePoolStack::getInstance().clearAllPools();
}
