/*
 * Tests CCLabelTTF, which renders its text with a system font into a texture and shows that
 * texture. Some tests draw the label into the back buffer and read it back: litBounds gives the
 * extent of every non-black pixel, and countPixels counts the matching pixels inside and outside a
 * rectangle. Others follow the texture object across setString and setWideString calls to see when
 * the text is rendered again and when the current texture is kept.
 */
#include <gtest/gtest.h>

#include "engine/labels/CCLabelTTF.h"

#include "engine/textures/CCTexture2D.h"

#include "LabelTestSupport.h"

#include <algorithm>

using namespace kvengine;

namespace {

class CCLabelTTFTest : public kvtest::GLFixture {
protected:
    void setUpWithGL() override { useFrameDrawingState(); }
    // Bounds of the lit pixels (any channel above 0) of the back buffer; false when none.
    bool litBounds(int* x0, int* y0, int* x1, int* y1) const {
        // Reads the whole back buffer once as RGBA, 4 bytes per pixel in rows of gl.width(), then
        // scans it.
        const std::vector<uint8_t> all = gl.readAll();
        bool any = false;
        for (int y = 0; y < gl.height(); ++y)
            for (int x = 0; x < gl.width(); ++x) {
                const uint8_t* p = &all[(static_cast<size_t>(y) * gl.width() + x) * 4];
                // Alpha is not looked at: a pixel counts as lit when red, green or blue is above
                // zero.
                if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
                // The first lit pixel sets all four bounds, so the min and max below start from a
                // real pixel and not from the caller's zeros.
                if (!any) *x0 = *x1 = x, *y0 = *y1 = y;
                any = true;
                *x0 = std::min(*x0, x), *x1 = std::max(*x1, x), *y0 = std::min(*y0, y),
                *y1 = std::max(*y1, y);
            }
        return any;
    }
};

// v & (v - 1) clears the lowest set bit, so the result is zero only when v has one bit set. For
// example 64 & 63 = 0, while 48 & 47 = 32. Zero is excluded on its own because 0 & anything is 0.
bool isPowerOfTwo(uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

TEST_F(CCLabelTTFTest, FittedLabelDrawsItsTextInsideItsBoxInItsColour) {
    CCLabelTTF* label = CCLabelTTF::createWithString("Hello", "Marker Felt", 20);
    ASSERT_NE(label, nullptr);
    const CCSize size = label->getContentSize();
    EXPECT_GT(size.width, 20);
    EXPECT_GT(size.height, 10);
    CCTexture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    // The texture is padded to powers of two, while its content size keeps the label's width, so
    // only the text area is drawn.
    EXPECT_TRUE(isPowerOfTwo(texture->getPixelsWide()));
    EXPECT_TRUE(isPowerOfTwo(texture->getPixelsHigh()));
    EXPECT_FLOAT_EQ(texture->getContentSize().width, size.width);

    label->setPosition(CCPoint(64, 64));
    label->setColor(ccColor3B{0, 255, 0});
    clear();
    label->visit();
    int inside = 0, outside = 0;
    // With the default centred anchor, the box's lower left corner is the position minus half the
    // size.
    const int left = static_cast<int>(64 - size.width / 2), bottom = static_cast<int>(64 - size.height / 2);
    countPixels(kvtest::RGBA{0, 255, 0, 255}, left, bottom, left + static_cast<int>(size.width),
                bottom + static_cast<int>(size.height), &inside, &outside);
    EXPECT_GT(inside, 20);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Every lit pixel, in any colour, must fall inside the box, so no part of the text spills out.
    ASSERT_TRUE(litBounds(&x0, &y0, &x1, &y1));
    EXPECT_GE(x0, left);
    EXPECT_LE(x1, left + static_cast<int>(size.width));
    EXPECT_GE(y0, bottom);
    EXPECT_LE(y1, bottom + static_cast<int>(size.height));
}

TEST_F(CCLabelTTFTest, BoxedLabelLaysItsTextAtItsAlignment) {
    // "ab" in a box of 100 x 40 whose lower left corner is at (10, 10): its centre column is 60.
    struct Case {
        const char* name;
        CCTextAlignment alignment;
        int minLeft, maxLeft, minRight, maxRight; // bounds on the first and last lit columns
    };
    // The ranges are loose because glyph widths depend on the font. Left text starts within 4
    // pixels of x = 10, right text ends within 4 pixels of x = 110, and centred text spans the
    // centre column 60.
    const Case cases[] = {
        {"left", CCTextAlignment::kLeft, 10, 14, 10, 50},
        {"centre", CCTextAlignment::kCenter, 30, 60, 60, 90},
        {"right", CCTextAlignment::kRight, 60, 110, 106, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCLabelTTF* label =
            CCLabelTTF::createWithStringDimensions("ab", c.alignment, "Marker Felt", 16, 100, 40);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getAlignment(), c.alignment);
        EXPECT_FLOAT_EQ(label->getContentSize().width, 100);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 40);
        // Anchor zero puts the box's lower left corner exactly at (10, 10), which the case bounds
        // assume.
        label->setAnchorPoint(CCPointZero);
        label->setPosition(CCPoint(10, 10));
        clear();
        label->visit();
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        ASSERT_TRUE(litBounds(&x0, &y0, &x1, &y1));
        EXPECT_GE(x0, c.minLeft);
        EXPECT_LE(x0, c.maxLeft);
        EXPECT_GE(x1, c.minRight);
        EXPECT_LE(x1, c.maxRight);
        if (c.alignment == CCTextAlignment::kCenter) {
            // As much room on either side, to the rounding of a glyph's edge.
            EXPECT_NEAR(x0 - 10, 110 - 1 - x1, 3);
        }
        EXPECT_GT(y0, 10); // vertically inside the box, not touching its edges
        EXPECT_LT(y1, 10 + 40);
    }
}

TEST_F(CCLabelTTFTest, TextChangesRenderNewTexturesAndKeepTheWideText) {
    CCLabelTTF* label = CCLabelTTF::createWithWideString(u"A\u0416", "Marker Felt", 20);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "A\x16"); // the low bytes of the units
    EXPECT_EQ(std::u16string(label->getWideString()), u"A\u0416");

    CCTexture2D* before = label->getTexture();
    // An extra retain keeps the old texture alive, so its count can be read after the label
    // changes texture.
    before->retain();
    label->setString("A");
    EXPECT_NE(label->getTexture(), before);
    EXPECT_EQ(before->retainCount(), 1u); // the label let the old texture go
    before->release();
    EXPECT_EQ(std::u16string(label->getWideString()), u"A\u0416"); // a narrow text leaves the wide one

    CCLabelTTF* narrow = CCLabelTTF::createWithString("x", "Marker Felt", 20);
    // A label made from a narrow string has no wide text at all.
    EXPECT_EQ(narrow->getWideString(), nullptr);
    narrow->setString(nullptr);
    EXPECT_STREQ(narrow->getString(), "");
    EXPECT_FLOAT_EQ(narrow->getContentSize().width, 0); // nothing to show: an empty rectangle
}

TEST_F(CCLabelTTFTest, TheTextItAlreadyShowsIsNotRenderedAgain) {
    CCLabelTTF* label = CCLabelTTF::createWithString("12", "Marker Felt", 20);
    ASSERT_NE(label, nullptr);
    CCTexture2D* shown = label->getTexture();
    ASSERT_NE(shown, nullptr);
    // Each step records whether setString kept the texture. Going back to an earlier text renders
    // again, so only the text shown last is remembered. After a wide string with the same
    // characters, the narrow "12" renders anew; a repeat after that keeps the texture.
    const struct {
        const char* name;
        const char16_t* wide; // set first when not null
        const char* text;
        bool sameTexture;
    } steps[] = {
        {"the same text", nullptr, "12", true},
        {"another text", nullptr, "13", false},
        {"back to it", nullptr, "12", false},
        {"again", nullptr, "12", true},
        {"after a wide text of the same letters", u"12", "12", false},
        {"and once more", nullptr, "12", true},
    };
    for (const auto& step : steps) {
        if (step.wide != nullptr) label->setWideString(step.wide);
        CCTexture2D* before = label->getTexture();
        label->setString(step.text);
        EXPECT_EQ(label->getTexture() == before, step.sameTexture) << step.name;
        EXPECT_STREQ(label->getString(), step.text) << step.name;
    }
    // A texture put in by hand is replaced by the text's own.
    CCTexture2D* rendered = label->getTexture();
    // Retained so the rendered texture survives being cleared with setTexture(nullptr). With no
    // texture, setting the same text must render again.
    rendered->retain();
    label->setTexture(nullptr);
    label->setString("12");
    EXPECT_NE(label->getTexture(), nullptr);
    rendered->release();

    // An empty text renders nothing and keeps nothing to reuse.
    CCLabelTTF* empty = CCLabelTTF::createWithString("", "Marker Felt", 20);
    ASSERT_NE(empty, nullptr);
    empty->setString(nullptr);
    EXPECT_STREQ(empty->getString(), "");
    EXPECT_FLOAT_EQ(empty->getContentSize().width, 0);
    // After an empty text, the first text that is not empty is rendered.
    empty->setString("7");
    EXPECT_NE(empty->getTexture(), nullptr);
}

} // namespace
