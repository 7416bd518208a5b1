// The stat tables of the shop's panel and of the equipment card, in the five languages: every stat
// name fits its column at the one size both tables use, names and figures are drawn in that size
// and in the ink that reads on the sand band, a name ends before its figure, and the figures and
// the gains beside them end before the portrait list to the right of the table.
#include <string>

#include "MenuFixture.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenuItemFont.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVMenuManager.h"
#include "game/screens/KVCharacterItem.h"
#include "game/screens/KVEquipScreenView.h"
#include "game/screens/KVStatTableStyle.h"
#include "game/shop/KVShopInfoItem.h"

using namespace kvengine;

namespace {

const char* const kStatTableLanguageNames[] = {"English", "French", "Spanish", "German", "Italian"};

// The left and right ends of a node on the window, in points.
struct Span {
    float left, right;
};
Span spanOf(CCNode* node) {
    const CCSize size = node->getContentSize();
    return {node->convertToWorldSpace(CCPoint(0, 0)).x, node->convertToWorldSpace(CCPoint(size.width, 0)).x};
}

bool sameColour(const ccColor3B& a, const ccColor3B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class StatTableTest : public menutest::WideLanguageFixture {
protected:
    /// The window x where the table must end: the portrait list begins a little further.
    static float tableRight() {
        return kvstattable::kTableRight + (CCDirector::wideScreen != 0 ? 64.0f : 0.0f);
    }
    /// One row of a table: the name and the figure as drawn, the language for the messages.
    static void expectRow(CCNode* name, CCNode* figure, const std::string& where) {
        ASSERT_NE(name, nullptr) << where;
        ASSERT_NE(figure, nullptr) << where;
        auto* nameItem = dynamic_cast<CCMenuItemFont*>(name);
        auto* figureItem = dynamic_cast<CCMenuItemFont*>(figure);
        ASSERT_NE(nameItem, nullptr) << where;
        ASSERT_NE(figureItem, nullptr) << where;
        EXPECT_EQ(nameItem->getFontSize(), kvstattable::kSize) << where;
        EXPECT_EQ(figureItem->getFontSize(), kvstattable::kSize) << where;
        EXPECT_FLOAT_EQ(name->getScaleX(), 1.0f) << where << ": a name shrunk to fit is a size of its own";
        EXPECT_TRUE(sameColour(nameItem->getColor(), kvstattable::kInk)) << where;
        EXPECT_TRUE(sameColour(figureItem->getColor(), kvstattable::kInk)) << where;
        const Span names = spanOf(name), figures = spanOf(figure);
        EXPECT_LE(names.right, figures.left) << where << ": the name runs into its figure";
        EXPECT_LE(figures.right, tableRight()) << where << ": the figure reaches the portrait list";
    }
};

TEST_F(StatTableTest, EveryStatNameFitsItsColumnAtTheSharedSizeInEveryLanguage) {
    for (int language = 0; language < 5; ++language) {
        KVGameSetup::getInstance()->setLanguage(language);
        for (const char* key : kvstattable::kNameKeys) {
            CCString* text = getLocalizedString(key);
            ASSERT_NE(text, nullptr) << kStatTableLanguageNames[language] << " has no text for \"" << key
                                     << "\"";
            CCLabelTTF* label = CCLabelTTF::createWithString(text->c_str(), kvstattable::kFont,
                                                             static_cast<float>(kvstattable::kSize));
            EXPECT_LE(label->getContentSize().width, kvstattable::kNameColumn)
                << kStatTableLanguageNames[language] << " \"" << text->c_str() << "\"";
        }
    }
}

TEST_F(StatTableTest, EveryShopPanelListsItsStatsInOneSizeBetweenThePortraitAndTheList) {
    KVGameParameters* data = KVGameParameters::getInstance();
    struct Table {
        kvdata::Dict* rows;
        int category;
    };
    const Table tables[] = {{data->getHelmets(), KVShopInfoItem::kHelmet},
                            {data->getKelvoStatsTable(), KVShopInfoItem::kCreature}};
    int panels = 0;
    for (int language = 0; language < 5; ++language) {
        KVGameSetup::getInstance()->setLanguage(language);
        for (const Table& table : tables) {
            for (const std::string& name : kvdata::keysOf(table.rows)) {
                KVShopInfoItem* panel =
                    KVShopInfoItem::createWithEntry(kvdata::dictAt(table.rows, name), 1, table.category);
                base->addChild(panel);
                CCNode* names = panel->getChildByTag(KVShopInfoItem::kPictureTag);
                CCNode* figures = panel->getChildByTag(KVShopInfoItem::kStatsValuesTag);
                ASSERT_NE(names, nullptr) << name;
                ASSERT_NE(figures, nullptr) << name;
                const unsigned rows = names->getChildren() != nullptr ? names->getChildren()->count() : 0;
                EXPECT_GE(rows, 1u) << name;
                for (unsigned i = 0; i < rows; ++i)
                    expectRow(static_cast<CCNode*>(names->getChildren()->objectAtIndex(i)),
                              figures->getChildByTag(static_cast<int>(i) + 1),
                              std::string(kStatTableLanguageNames[language]) + " " + name + " row " +
                                  std::to_string(i + 1));
                base->removeChild(panel, true);
                ++panels;
            }
        }
    }
    EXPECT_GT(panels, 50);
    EXPECT_FALSE(logged("does not fit")) << "a stat name was shrunk";
}

TEST_F(StatTableTest, TheEquipmentCardsRowsAndTheirTwoDigitGainsEndBeforeTheHelmetList) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    int cards = 0;
    for (int language = 0; language < 5; ++language) {
        KVGameSetup::getInstance()->setLanguage(language);
        // One creature of each class: the fifth row names the class's own stat.
        for (const char* creature : {"clint", "steev", "vahine", "kiwa"}) {
            ASSERT_NE(profile->getKelvoRecord(creature), nullptr) << creature;
            KVEquipScreenView* view = openEquipment(creature);
            ASSERT_NE(view, nullptr) << creature;
            auto* card = dynamic_cast<KVCharacterItem*>(view->getChildByTag(KVEquipScreenView::kCardTag));
            ASSERT_NE(card, nullptr) << creature;
            CCNode* names = card->getChildByTag(KVCharacterItem::kNameMenuTag);
            CCNode* figures = card->getChildByTag(KVCharacterItem::kValueMenuTag);
            ASSERT_NE(names, nullptr);
            ASSERT_NE(figures, nullptr);
            for (int row = 1; row <= KVCharacterItem::kRowCount; ++row) {
                const std::string where = std::string(kStatTableLanguageNames[language]) + " " + creature +
                                          " row " + std::to_string(row);
                expectRow(names->getChildByTag(row), figures->getChildByTag(row), where);
                // A helmet's or a training's gain of two digits, beside the figure.
                card->showStatBonus(12, row);
                auto* gain = dynamic_cast<CCMenuItemFont*>(
                    card->getChildByTag(KVCharacterItem::kFirstGainLabelTag + row - 1));
                ASSERT_NE(gain, nullptr) << where;
                auto* label = dynamic_cast<CCLabelTTF*>(gain->getLabel());
                ASSERT_NE(label, nullptr) << where;
                EXPECT_EQ(std::string(label->getString()), "+12") << where << ": the gain is drawn whole";
                EXPECT_EQ(gain->getFontSize(), kvstattable::kSize) << where;
                const Span gained = spanOf(gain);
                EXPECT_GE(gained.left, spanOf(figures->getChildByTag(row)).right) << where;
                EXPECT_LE(gained.right, tableRight()) << where << ": the gain goes under the helmet list";
            }
            ++cards;
        }
    }
    EXPECT_EQ(cards, 20);
    EXPECT_FALSE(logged("does not fit")) << "a stat name was shrunk";
}

// A stat has one name on both tables: each row of a creature's equipment card is named as the
// shop's panel names the row showing the same figure, in every language (a Frigate's shot damage
// was "Push" on the card and "Shot damage" in the shop).
TEST_F(StatTableTest, EachRowOfTheCardIsNamedAsTheShopNamesTheSameFigureInEveryLanguage) {
    // A label's text as UTF-8, leading spaces left out: one made from a wide string keeps its text
    // in Latin-1.
    auto textOf = [](CCNode* item) {
        auto* font = dynamic_cast<CCMenuItemFont*>(item);
        auto* label = font != nullptr ? dynamic_cast<CCLabelTTF*>(font->getLabel()) : nullptr;
        const char* kept = label != nullptr ? label->getString() : nullptr;
        std::string text = kept != nullptr ? kept : "";
        text.erase(0, text.find_first_not_of(' '));
        // Decoding lets a byte that is no UTF-8 stand for itself: a Latin-1 letter.
        return kvengine::utf16ToUtf8(kvengine::utf8ToUtf16(text));
    };
    for (int language = 0; language < 5; ++language) {
        KVGameSetup::getInstance()->setLanguage(language);
        for (const char* creature : {"clint", "steev", "vahine", "kiwa"}) {
            const std::string what = std::string(kStatTableLanguageNames[language]) + " " + creature;
            KVEquipScreenView* view = openEquipment(creature);
            ASSERT_NE(view, nullptr) << what;
            auto* card = dynamic_cast<KVCharacterItem*>(view->getChildByTag(KVEquipScreenView::kCardTag));
            ASSERT_NE(card, nullptr) << what;
            KVShopInfoItem* panel = KVShopInfoItem::createWithEntry(
                KVGameParameters::getInstance()->getKelvoStats(creature), 1, KVShopInfoItem::kCreature);
            view->addChild(panel);
            CCNode* shopNames = panel->getChildByTag(KVShopInfoItem::kPictureTag);
            CCNode* shopFigures = panel->getChildByTag(KVShopInfoItem::kStatsValuesTag);
            CCNode* cardNames = card->getChildByTag(KVCharacterItem::kNameMenuTag);
            CCNode* cardFigures = card->getChildByTag(KVCharacterItem::kValueMenuTag);
            ASSERT_TRUE(shopNames != nullptr && shopFigures != nullptr && cardNames != nullptr &&
                        cardFigures != nullptr)
                << what;
            const unsigned rows = shopNames->getChildren() != nullptr ? shopNames->getChildren()->count() : 0;
            ASSERT_EQ(rows, static_cast<unsigned>(KVCharacterItem::kRowCount)) << what;
            for (int row = 1; row <= KVCharacterItem::kRowCount; ++row) {
                const std::string figure = textOf(cardFigures->getChildByTag(row));
                EXPECT_EQ(textOf(shopFigures->getChildByTag(row)), figure) << what << " row " << row;
                EXPECT_EQ(textOf(cardNames->getChildByTag(row)),
                          textOf(static_cast<CCNode*>(
                              shopNames->getChildren()->objectAtIndex(static_cast<unsigned>(row - 1)))))
                    << what << " row " << row << ", the figure " << figure;
            }
            view->removeChild(panel, true);
        }
    }
}

} // namespace
