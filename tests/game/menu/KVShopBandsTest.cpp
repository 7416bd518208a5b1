// The shop's buy button and the equipment screen's Train button: their glow stays inside their
// outline in every frame of its run.
#include <map>
#include <vector>

#include "MenuFixture.h"
#include "engine/director/CCDirector.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTexture2D.h"

using namespace kvengine;

namespace {

// The texels of a sheet's picture: the alpha at a point of a sprite's own space (0 outside its frame).
class Alpha {
public:
    int at(CCSprite* sprite, const CCPoint& local) {
        CCTexture2D* texture = sprite->getTexture();
        const int wide = static_cast<int>(texture->getPixelsWide());
        const int high = static_cast<int>(texture->getPixelsHigh());
        std::vector<unsigned char>& alpha = m_texels[texture];
        if (alpha.empty()) alpha = texture->readTexels(true);
        if (alpha.size() < static_cast<size_t>(wide) * static_cast<size_t>(high)) return -1;
        const float scale = CCDirector::getInstance()->getContentScaleFactor();
        const CCRect rect = sprite->getTextureRectInPixels();
        const CCPoint offset = sprite->getOffsetPositionInPixels();
        const float x = local.x * scale - offset.x;
        const float y = local.y * scale - offset.y;
        if (x < 0 || y < 0 || x >= rect.size.width || y >= rect.size.height) return 0;
        // Texel rows run down from the sheet's top; a turned frame lies on its side.
        const int tx =
            static_cast<int>(sprite->isTextureRectRotated() ? rect.origin.x + y : rect.origin.x + x);
        const int ty = static_cast<int>(
            sprite->isTextureRectRotated() ? rect.origin.y + x : rect.origin.y + rect.size.height - 1 - y);
        if (tx < 0 || ty < 0 || tx >= wide || ty >= high) return 0;
        return alpha[static_cast<size_t>(ty) * static_cast<size_t>(wide) + static_cast<size_t>(tx)];
    }
    /// How many points of a grid of one point over `box` (window points) show an opaque texel of
    /// `sprite`.
    int opaquePoints(CCSprite* sprite, const CCRect& box) {
        int count = 0;
        for (float x = box.origin.x + 0.5f; x < rectGetMaxX(box); x += 1)
            for (float y = box.origin.y + 0.5f; y < rectGetMaxY(box); y += 1)
                if (at(sprite, sprite->convertToNodeSpace(CCPoint(x, y))) > 127) ++count;
        return count;
    }

private:
    std::map<CCTexture2D*, std::vector<unsigned char>> m_texels;
};

class ShopBandsTest : public menutest::WideLanguageFixture {
protected:
    Alpha alpha;
};

// The buy and Train buttons' glow runs from one end to the other inside the button's outline, in
// every frame of its run: nothing is drawn beside the outline's ends.
TEST_F(ShopBandsTest, TheGlowOfTheBuyAndTrainButtonsStaysInsideTheirOutline) {
    // The outline's outer edge stands 1.5 points inside the picture's ends.
    constexpr float kOutlineInset = 1.5f;
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    for (int i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Kv_BT_Levelup%02d.png", i);
        CCSpriteFrame* frame = frames->findSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
        const CCSize size = sprite->getContentSize();
        int outside = 0;
        for (float y = 0.25f; y < size.height; y += 0.5f)
            for (float x = 0.25f; x < kOutlineInset; x += 0.5f)
                for (const float at : {x, size.width - x})
                    if (alpha.at(sprite, CCPoint(at, y)) > 8) ++outside;
        EXPECT_EQ(outside, 0) << name << ": drawn beside the outline's ends";
    }
}

} // namespace
