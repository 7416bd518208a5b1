/*
 * Builds the about screen's body and refreshes it whenever the carousel reports a new current
 * bubble. initWithStaff re-indexes the staff table by "item_number", writing each entry's staff
 * key into it, and creates the carousel and two labels tagged kNameTag and kDescriptionTag.
 * showStaffMember then finds the member by number, picks a title and a description text, rewrites
 * the name label, and replaces the description label with one sized to four lines of the chosen
 * font.
 */
#include "game/screens/KVAboutInteractivePictureItem.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "engine/director/CCDirector.h"
#include "engine/labels/CCLabelTTF.h"
#include "game/app/KVGlobalNames.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVScrollScalableItem.h"

using namespace kvengine;

namespace {

constexpr float kCarouselTop = 335.0f;
// The description box: nine tenths of the window wide, four lines of its text high.
constexpr float kBoxWidthShare = 0.9f;
constexpr float kBoxLines = 4.0f;

// A null text gives an empty label in the same box, white and fully opaque.
KVLabelWithShadow* descriptionLabel(CCString* text, float size, const CCSize& box) {
    KVLabelWithShadow* label =
        text != nullptr
            ? KVLabelWithShadow::createWithStringInBox(text, PRODUCT_FONT_NAME, size, box.width, box.height)
            : KVLabelWithShadow::createWithStdStringInBox("", PRODUCT_FONT_NAME, size, box.width, box.height);
    label->setColor(ccColor3B{255, 255, 255});
    label->setOpacity(255);
    return label;
}

} // namespace

KVAboutInteractivePictureItem* KVAboutInteractivePictureItem::createWithStaff(kvdata::Dict* staff) {
    return ccCreate<KVAboutInteractivePictureItem>(&KVAboutInteractivePictureItem::initWithStaff, staff);
}

bool KVAboutInteractivePictureItem::initWithStaff(kvdata::Dict* staff) {
    if (!init()) return false;
    const CCSize win = CCDirector::getInstance()->getWinSize();
    // Entries are re-keyed by their "item_number" text; when two share a text, only the later one
    // in key order is kept. The "key" field is written into the caller's own entries.
    kvdata::Dict* byNumber = kvdata::newDict();
    for (const std::string& key : kvdata::keysOf(staff)) {
        kvdata::Dict* entry = kvdata::dictAt(staff, key);
        if (entry == nullptr) continue;
        entry->setObject(kvdata::newString(key), "key");
        byNumber->setObject(entry, kvdata::textAt(entry, "item_number"));
    }
    m_memberByNumber = byNumber;

    m_carousel =
        KVScrollScalableItem::createWithItems(staff, kScanCount, KVScrollScalableItem::kAboutEntries);
    if (m_carousel != nullptr) {
        // Subtracting the anchor's share of the height puts the carousel's top at kCarouselTop.
        // With anchor y 0.5 and height 200 it sits at y 235.
        const float y = kCarouselTop - m_carousel->getAnchorPoint().y * m_carousel->getContentSize().height;
        m_carousel->setPosition(CCPoint(getContentSize().width * 0.0625f, y));
        addChildAtZWithTag(m_carousel, 1, m_carousel->getTag());
    }

    KVLabelWithShadow* description =
        descriptionLabel(nullptr, kDescriptionSize, CCSize(kBoxWidthShare * win.width, win.height / 3));
    description->setAnchorPoint(CCPoint(0.5f, 0.5f));
    description->setPosition(CCPoint(win.width / 2, win.height / 5.8f));
    addChildAtZWithTag(description, 2, kDescriptionTag);

    KVLabelWithShadow* name = KVLabelWithShadow::createWithStdString("", PRODUCT_FONT_NAME, kNameSize);
    name->setAnchorPoint(CCPoint(0.5f, 0.5f));
    name->setColor(ccColor3B{255, 255, 255});
    name->setOpacity(255);
    name->setPosition(CCPoint(win.width / 2, win.height / 3));
    addChildAtZWithTag(name, 2, kNameTag);
    return true;
}

void KVAboutInteractivePictureItem::cleanupBeforeDelete() {
    m_memberByNumber.reset();
    m_carousel = nullptr;
    KVMenuItem::cleanupBeforeDelete();
}

CCString* KVAboutInteractivePictureItem::findMemberKey(int number) {
    // Scans and compares with atoi instead of looking up the text, so an "item_number" such as
    // "07" still matches 7.
    for (const std::string& numberText : kvdata::keysOf(m_memberByNumber)) {
        kvdata::Dict* entry = kvdata::dictAt(m_memberByNumber, numberText);
        if (entry != nullptr && std::atoi(kvdata::textAt(entry, "item_number").c_str()) == number)
            return kvdata::stringAt(entry, "key");
    }
    return nullptr;
}

// For example, "Lead Artist" becomes "about_screen_lead_artist"; a second space would stay a
// space.
std::string KVAboutInteractivePictureItem::descriptionKey(const std::string& staffKey) {
    std::string key = "about_screen_" + staffKey;
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the first space: the staff keys hold at most one.
    const size_t space = key.find(' ');
    if (space != std::string::npos) key[space] = '_';
    return key;
}

void KVAboutInteractivePictureItem::showStaffMember(CCNode* node, void* data) {
    (void)node;
    if (data == nullptr) return;
    const int number = static_cast<CCValue<int>*>(data)->value;
    const CCSize win = CCDirector::getInstance()->getWinSize();
    CCString* key = findMemberKey(number);
    float size = kDescriptionSize;
    CCString* title = nullptr;
    CCString* description = nullptr;
    if (key != nullptr) {
        kvdata::Dict* entry = kvdata::dictAt(m_memberByNumber, std::to_string(number));
        description = getLocalizedString(descriptionKey(key->c_str()));
        // Localised texts carry their wide copy; a plain key or name does not.
        title = localizeString(key);
        // A null wide string means localizeString found no text for the key, so the entry's "name"
        // is tried. With no "name", the title stays null and the label is cleared.
        if (title->wideString() == nullptr) {
            CCString* name = kvdata::stringAt(entry, "name");
            title = name != nullptr ? localizeString(name) : nullptr;
        }
        if (kvdata::hasKey(entry, "fontSize")) {
            const std::string text = kvdata::textAt(entry, "fontSize");
            size = static_cast<float>(std::atof(text.c_str()));
            // atof gives 0 for a non-numeric text, so that text, a zero or a negative size falls
            // back to the default, as does a NaN, which fails the > test.
            if (!(size > 0.0f)) {
                logDebugMessage("about: \"%s\" has the font size \"%s\"; using %g", key->c_str(),
                                text.c_str(), kDescriptionSize);
                size = kDescriptionSize;
            }
        }
    }
    auto* nameLabel = static_cast<KVLabelWithShadow*>(getChildByTag(kNameTag));
    if (nameLabel == nullptr) return;
    // Always through the wide text, so a name in UTF-8 shows its accents and the label never keeps
    // the wide text of the member before.
    if (title != nullptr && title->wideString() != nullptr) {
        nameLabel->setWideString(title->wideString());
    } else {
        auto* plain = new CCString(title != nullptr ? title->c_str() : "");
        nameLabel->setWideString(plain->makeWideString());
        plain->release();
    }

    // The box holds four lines of the member's text.
    CCLabelTTF* probe = CCLabelTTF::createWithString("a", PRODUCT_FONT_NAME, size);
    // If the probe cannot be made, the font size itself is taken as the line height. With size 20
    // and a measured line of 24, the box is 96 high.
    const float line = probe != nullptr ? probe->getContentSize().height : size;
    // The old description goes first because its box depends on the member's font size; adding
    // without removing would leave two children tagged kDescriptionTag.
    removeChildByTag(kDescriptionTag, true);
    KVLabelWithShadow* label =
        descriptionLabel(description, size, CCSize(kBoxWidthShare * win.width, kBoxLines * line));
    // The name is centred on its position, so its bottom is half its height below. With the
    // top-centre anchor the description hangs from there: a name at y 256 and 30 high puts the
    // description's top at 241.
    const float nameBottom = nameLabel->getPosition().y - nameLabel->getContentSize().height / 2;
    label->setPosition(CCPoint(win.width / 2, nameBottom));
    label->setAnchorPoint(CCPoint(0.5f, 1.0f));
    addChildAtZWithTag(label, 2, kDescriptionTag);
}
