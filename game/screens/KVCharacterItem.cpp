/*
 * Shows the selected creature's card: an idle figure over a rotating backdrop, a stat table whose
 * name and value items are tagged by row, a level row on a stretched band, and Train or Max Level,
 * Brainwash and Transfer buttons. Stats come from the game parameters for the name the menu
 * manager has selected, levelled up to the player's record level. Equipped or transferred helmet
 * stats are added on top by setupWithEntry. Train takes two presses: the first shows the cost and
 * next-level gains, the second posts EVENT_KELVO_TRAIN_OK and waits for a confirm, close or cancel
 * notification. A confirm animates each gained row through KVStatTickAction steps and then calls
 * refreshStats. Loaded sprite sheets are recorded in m_sheetsLoaded so cleanupBeforeDelete can
 * unload them.
 */
#include "game/screens/KVCharacterItem.h"

#include <cstdio>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotification.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemFont.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelFit.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVDoubleTapHint.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVPortraitIcon.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVShopCounter.h"
#include "game/powerups/KVConsumableManager.h"
#include "game/screens/KVEquipScreenView.h"
#include "game/screens/KVStatTableStyle.h"
#include "game/screens/KVTroopsScreenView.h"

using namespace kvengine;

namespace {

const char* const kFontName = "fonts/Kelvos-Kelvos.ttf";
const char* const kKelvoSet = "kelvo";
constexpr int kTrainKind = 11;
constexpr int kMaxLevelKind = 12;
// The level band's even middle, as a share of its width (its ends fade out), and the room the row
// keeps from where the fading begins.
constexpr float kLevelBandEvenShare = 0.78f;
constexpr float kLevelBandInset = 8.0f;
constexpr int kBrainwashKind = 13;
constexpr int kTransferKind = 24;
constexpr int kCharacterItemPearlCounterTag = 12;
constexpr int kHintZ = 1010;
// Seconds per frame for the idle and victory animations, about twelve frames a second.
constexpr float kFrameDelay = 0.083f;
// Seconds each step of a row's gain animation lasts; it is also the delay between one row's start
// and the next.
constexpr float kRowStep = 0.3f;
constexpr int kPopUpKindBrainwash = 2;

// Card coordinates are layout coordinates, mapped to the screen by KVScreenGrid.
CCPoint characterItemAt(float x, float y) {
    return KVScreenGrid::layoutPoint(x, y);
}

// The figures and the backdrop all stand on this one point, so the backdrop turns behind the
// figure.
CCPoint figurePoint() {
    return characterItemAt(kvstattable::kPortraitX, kvcounter::kPortraitY);
}

// kRowY is indexed as kRowY[row - 1] for rows 1..kRowCount, so the table must hold exactly one
// entry per card row.
static_assert(KVCharacterItem::kRowCount == kvstattable::kRows, "the card's rows are the table's");
const float* const kRowY = kvstattable::kRowY;

// The table's items: CCMenuItemFont takes the font and size set last.
void useTableFont() {
    CCMenuItemFont::setFontName(kvstattable::kFont);
    CCMenuItemFont::setFontSize(kvstattable::kSize);
}

// A key with no translation shows as itself rather than as nothing.
std::string characterItemLocalisedText(const char* key) {
    CCString* text = getLocalizedString(key);
    return text != nullptr ? text->text : std::string(key);
}

/// The helmet table's row of the helmet, or null.
kvdata::Dict* characterItemHelmetRow(const std::string& name) {
    return kvdata::dictAt(KVGameParameters::getInstance()->getHelmets(), name);
}

/// The count step of one row: calls the card's tickStat (or tickLastStat) with the node it runs on
/// and the amount, which the action owns: it lives as long as the action, however the action ends
/// (run, stopped, or its node destroyed first).
class KVStatTickAction : public CCCallFuncN {
public:
    static KVStatTickAction* create(KVCharacterItem* card, bool last, CCValue<int>* amount) {
        auto* action = new KVStatTickAction();
        (void)action->initWithTarget(card); // the card stays alive while the action exists
        action->m_card = card;
        action->m_last = last;
        action->m_amount = amount;
        action->autorelease();
        return action;
    }
    // m_last is set only for the final gain row, so only that row's step also posts the found-star
    // notification.
    void execute() override {
        if (m_last)
            m_card->tickLastStat(getTarget(), m_amount);
        else
            m_card->tickStat(getTarget(), m_amount);
    }

private:
    KVCharacterItem* m_card = nullptr;
    bool m_last = false;
    // Retained, so the amount lives as long as the action and is released with it.
    CCRetained<CCValue<int>> m_amount;
};

} // namespace

// ---- names and keys ----

bool KVCharacterItem::isMysteryCreature(const std::string& name) {
    // Any name containing this substring counts as a mystery creature: its level and figures show
    // as question marks and it takes no helmet bonuses.
    return name.find("quorrel") != std::string::npos;
}

// Rows 1 to 4 have fixed keys. Row 5 (and any other row) depends on the class: valueKey(5,
// "Zodiac") gives "Heal". Any other class gives an empty key, which callers treat as a blank row.
std::string KVCharacterItem::valueKey(int row, const std::string& className) {
    switch (row) {
    case 1:
        return "HP";
    case 2:
        return "SP";
    case 3:
        return "DMG Melee";
    case 4:
        return "Defense";
    default:
        break;
    }
    if (className == "Frigate") return "DMG Target";
    if (className == "Destroyer") return "DMG AoE";
    if (className == "Zodiac") return "Heal";
    if (className == "Torpedo") return "Dash Per Turn";
    return "";
}

std::string KVCharacterItem::selectedName() const {
    return kvdata::textOf(KVMenuManager::getInstance()->getSelectedKelvoName());
}

// The card's own stats are tried first; when they lack a class, the game parameters' row for the
// selected name is used.
std::string KVCharacterItem::creatureClass() const {
    const std::string own = kvdata::textAt(m_creatureStats, "Class");
    if (!own.empty()) return own;
    return kvdata::textAt(KVGameParameters::getInstance()->getKelvoStats(selectedName()), "Class");
}

int KVCharacterItem::recordLevel() const {
    return kvdata::intAt(KVPlayerParameters::getInstance()->getKelvoRecord(selectedName()), "level");
}

// Works on a deep copy, so applying level-ups never changes the shared row. A name with no row
// gives an empty dictionary, so every stat reads as missing.
kvdata::Dict* KVCharacterItem::statsAtLevel(int level) const {
    kvdata::Dict* row = KVGameParameters::getInstance()->getKelvoStats(selectedName());
    if (row == nullptr) return kvdata::newDict();
    kvdata::Dict* copy = kvdata::asDict(kvdata::deepCopy(row));
    KVGameParameters::getInstance()->applyLevelUps(copy, level);
    return copy;
}

// ---- construction ----

KVCharacterItem* KVCharacterItem::createWithEntry(kvdata::Dict* creatureEntry) {
    auto* card = new KVCharacterItem();
    card->initWithEntry(creatureEntry);
    card->autorelease();
    return card;
}

void KVCharacterItem::initWithEntry(kvdata::Dict* creatureEntry) {
    (void)init();
    // A null entry leaves the card bare. The refresh and animation methods check m_creatureStats
    // and return at once in that case.
    if (creatureEntry == nullptr) return;
    m_creatureStats = creatureEntry;
    // This must exist before loadSpriteSheet is called, since that method returns early when it is
    // null.
    m_sheetsLoaded = kvdata::newDict();
    m_trainPreview = false;
    m_gainsFromTraining = false;
    // The card starts with no helmet, so the setupWithEntry call reached through refreshStats adds
    // only transferred-helmet bonuses.
    setHelmetData(nullptr);
    m_shownValues = kvdata::newArray();

    if (CCString* sheet = kvdata::stringAt(creatureEntry, "spritesheet_name");
        sheet != nullptr && !sheet->text.empty())
        loadSpriteSheet(sheet);
    // The sheet is loaded first because showFigure looks up its first frame in the sprite frame
    // cache and returns null when it is absent.
    showFigure(kvdata::newString(kvdata::textAt(creatureEntry, "sprite_name")), kCreatureFigureTag, true);

    // CCMenuItemFont reads the font and size set last, so they are set once before every name item
    // is made.
    useTableFont();
    const std::string className = kvdata::textAt(creatureEntry, "Class");
    CCMenu* names = CCMenu::createWithItems(nullptr);
    const char* const keys[] = {"HP", "SP", "Attack", "Defense"};
    // keys holds four names, one for each row before the last; the last row's name depends on the
    // class.
    for (int row = 1; row <= kRowCount; ++row) {
        std::string key;
        if (row < kRowCount) {
            key = keys[row - 1];
        } else if (className == "Frigate") {
            // Named by the figure the row shows, as the shop's panel names it.
            key = "Kelvo stats: shot damage";
        } else if (className == "Destroyer") {
            key = "Kelvo stats: area damage";
        } else if (className == "Zodiac") {
            key = "Kelvo stats: heal";
        } else if (className == "Torpedo") {
            key = "Kelvo stats: dash";
        }
        // A class without a fifth stat shows an empty fifth row.
        const std::string text = key.empty() ? std::string() : characterItemLocalisedText(key.c_str());
        if (CCMenuItemFont* item = CCMenuItemFont::createWithString(kvdata::newString(text))) {
            item->setColor(kvstattable::kInk);
            item->setAnchorPoint(CCPoint(0, 0.5f));
            item->setPosition(characterItemAt(kvstattable::kNameX, kRowY[row - 1]));
            // Every name fits its column at the table's size; one that does not is logged.
            KVLabelFit::shrinkToWidth(item, kvstattable::kNameColumn);
            // Each name item is tagged with its row, which placeValue uses to put the value at the
            // same height.
            names->addChildAtZWithTag(item, 0, row);
        }
    }
    names->setAnchorPoint(CCPointZero);
    names->setPosition(CCPointZero);
    addChildAtZWithTag(names, 2, kNameMenuTag);
    CCMenu* values = CCMenu::createWithItems(nullptr);
    values->setAnchorPoint(CCPointZero);
    values->setPosition(CCPointZero);
    // The value menu starts empty; placeValue fills it, one item per row, tagged by row.
    addChildAtZWithTag(values, 2, kValueMenuTag);

    // Both menus must be in place first, because placeValue returns when it finds no value menu.
    refreshStats();

    KVLabelWithShadow* name =
        KVLabelWithShadow::createWithStdString(KVTroopsScreenView::kelvoTitle(selectedName()), kFontName, 24);
    addChildAtZWithTag(name, 1, -1);
    // The name and the level row under it on the dark band above the counter.
    name->setPosition(characterItemAt(294, kvcounter::kCreatureNameY));
    name->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // The band is added before refreshLevelRow, which reads its position and stretches it to fit
    // the row.
    if (CCSprite* highlight = CCSprite::createWithSpriteFrameName("KV_hilightLevel.png")) {
        addChildAtZWithTag(highlight, 0, kLevelHighlightTag);
        highlight->setAnchorPoint(CCPoint(0.5f, 0.5f));
        highlight->setPosition(characterItemAt(294, kvcounter::kLevelRowY));
    }
    // refreshLevelRow finds this button by its tag and rebuilds it, so Train or Max Level always
    // matches the level just read.
    addTrainButton();
    refreshLevelRow();

    // The consumable manager registers at its creation; made first, it handles the brainwash
    // before the card refreshes its level row.
    KVConsumableManager::ensureInstance();
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // All three observers stay for the card's life and are removed together in
    // cleanupBeforeDelete.
    centre->addObserver(this, notification_selector(KVCharacterItem::onCharacterItemUpdateNeeded),
                        EVENT_CHARACTER_ITEM_UPDATE_NEEDED);
    centre->addObserver(this, notification_selector(KVCharacterItem::refreshLevelRow),
                        EVENT_BRAIN_WASH_TRIGGERED);
    centre->addObserver(this, notification_selector(KVCharacterItem::onTrainConfirmed),
                        SCREEN_MENU_TRAIN_KELVO_CONFIRM);
}

void KVCharacterItem::cleanupBeforeDelete() {
    // Observers are removed first, so no notification reaches the card while it is being taken
    // apart.
    CCNotificationCenter::getInstance()->removeObserver(this);
    // Sheets are recorded only once an entry has been given. unloadAllSpriteSheets also removes
    // every child first, so no sprite still shows frames from a sheet being dropped.
    if (m_creatureStats != nullptr) unloadAllSpriteSheets();
    m_sheetsLoaded.reset();
    m_creatureStats.reset();
    m_shownValues.reset();
    setHelmetData(nullptr);
    setChosenHelmetIcon(nullptr);
    KVMenuItem::cleanupBeforeDelete();
}

void KVCharacterItem::setHelmetData(kvdata::Dict* entry) {
    m_helmetData = entry;
}

void KVCharacterItem::setChosenHelmetIcon(KVPortraitIcon* icon) {
    m_chosenHelmetIcon = icon;
}

// ---- sprite sheets ----

void KVCharacterItem::loadSpriteSheet(CCString* sheetName) {
    // m_sheetsLoaded works as a set, with the sheet name as key and an empty value, so loading the
    // same sheet twice does nothing the second time.
    if (sheetName == nullptr || sheetName->text.empty() || m_sheetsLoaded == nullptr) return;
    if (kvdata::hasKey(m_sheetsLoaded, sheetName->text)) return;
    CCResourceIndex* index = CCResourceIndex::getInstance();
    const std::string plist = sheetName->text + ".plist";
    // A missing plist is logged and not recorded, so a later unload of that name also does
    // nothing.
    if (!index->containsFileName(plist)) {
        logDebugMessage("character card: no sprite sheet \"%s\"", sheetName->c_str());
        return;
    }
    CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(index->pathForFileName(plist).c_str());
    kvdata::setText(m_sheetsLoaded, sheetName->text, "");
}

void KVCharacterItem::unloadSpriteSheet(CCString* sheetName) {
    if (sheetName == nullptr || m_sheetsLoaded == nullptr || !kvdata::hasKey(m_sheetsLoaded, sheetName->text))
        return;
    CCResourceIndex* index = CCResourceIndex::getInstance();
    // The texture is taken to be named after the sheet with ".pvr.ccz", and is removed only when
    // the index lists that file.
    CCSpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
        index->pathForFileName(sheetName->text + ".plist").c_str());
    const std::string texture = sheetName->text + ".pvr.ccz";
    if (index->containsFileName(texture))
        CCTextureCache::getInstance()->removeTextureForKey(index->pathForFileName(texture).c_str());
    m_sheetsLoaded->removeObjectForKey(sheetName->text);
}

CCString* KVCharacterItem::helmetSheet() const {
    CCString* sheet = kvdata::stringAt(m_helmetData, "spritesheet_name");
    if (sheet == nullptr) return nullptr;
    // The helmet data names its front-end sheet, and the card uses the full one, so
    // "x_frontend_ss" becomes "x_ss". When the original string comes back, nothing was replaced
    // and no copy was made.
    CCString* full = sheet->replaceOccurrences("_frontend_ss", "_ss");
    if (full == sheet) return sheet;
    // A replaced copy is ours: hand it to the pool.
    full->autorelease();
    return full;
}

void KVCharacterItem::unloadAllSpriteSheets() {
    // Checked before removeAllChildren, which also drops the helmet figure and would make the test
    // fail afterwards.
    const bool helmetShown = getChildByTag(kHelmetFigureTag) != nullptr;
    removeAllChildren(true);
    unloadSpriteSheet(kvdata::stringAt(m_creatureStats, "spritesheet_name"));
    if (helmetShown) unloadSpriteSheet(helmetSheet());
}

// ---- figures ----

CCSprite* KVCharacterItem::showFigure(CCString* spriteName, int figureTag, bool scaled) {
    if (spriteName == nullptr || spriteName->text.empty()) return nullptr;
    // The frame count comes from the "idle" animation setting. For sprite "abc" and a count of 8,
    // frames abc_idle_01.png to abc_idle_08.png are used.
    const int count = KVGameParameters::getInstance()->getAnimSettingInt(kKelvoSet, "idle");
    const std::string idle = spriteName->text + "_idle_%.2d.png";
    CCAnimation* animation = CCAnimation::createWithFrameNamePattern(idle.c_str(), 1, count, kFrameDelay);
    // The old figure with this tag is removed before the new one is made, so repeated calls
    // replace the figure instead of stacking it. A missing first frame below leaves no figure at
    // all.
    removeChildByTag(figureTag, true);
    const std::string first = spriteName->text + "_idle_01.png";
    CCSpriteFrame* frame = CCSpriteFrameCache::getInstance()->findSpriteFrameByName(first.c_str());
    if (frame == nullptr) return nullptr;
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    // The creature figure sits at z 2 and the helmet at z 3, so the helmet is drawn over the
    // creature and both over the backdrop at z 1.
    if (figureTag == kCreatureFigureTag)
        addChildAtZWithTag(sprite, 2, kCreatureFigureTag);
    else if (figureTag == kHelmetFigureTag)
        addChildAtZWithTag(sprite, 3, kHelmetFigureTag);
    // Creature figures use the kelvo animation scale factor; helmet figures are shown unscaled
    // (scaled false).
    sprite->setScale(scaled ? KVGameParameters::getInstance()->getAnimScaleFactor(kKelvoSet) : 1.0f);
    sprite->setPosition(figurePoint());
    sprite->stopAllActions();
    sprite->runAction(
        CCRepeatForever::createWithAction(CCAnimate::createWithAnimationRestore(animation, false)));
    // The backdrop is made once and then shared by every figure; it turns a full circle every 10
    // seconds.
    if (getChildByTag(kBackdropTag) == nullptr) {
        if (CCSprite* backdrop = CCSprite::createWithSpriteFrameName("KV_MotifPerso.png")) {
            addChildAtZWithTag(backdrop, 1, kBackdropTag);
            backdrop->setPosition(figurePoint());
            backdrop->runAction(
                CCRepeatForever::createWithAction(CCRotateBy::createWithDurationAngle(10, 360)));
        }
    }
    return sprite;
}

CCAction* KVCharacterItem::victoryAnimation(CCString* spriteName) {
    if (spriteName == nullptr || spriteName->text.empty()) return nullptr;
    const int count = KVGameParameters::getInstance()->getAnimSettingInt(kKelvoSet, "victory");
    const std::string pattern = spriteName->text + "_victory_%.2d.png";
    CCAnimation* animation = CCAnimation::createWithFrameNamePattern(pattern.c_str(), 1, count, kFrameDelay);
    return CCSequence::createWithTwoActions(CCAnimate::createWithAnimationRestore(animation, false),
                                            CCDelayTime::createWithDuration(0));
}

// ---- level row and buttons ----

void KVCharacterItem::addTrainButton() {
    // At the maximum level the card shows a Max Level button with no target, so pressing it does
    // nothing.
    const std::string name = selectedName();
    const bool belowMax = KVPlayerParameters::getInstance()->getKelvoLevel(name) <
                          KVGameParameters::getInstance()->getMaxKelvoLevel(kvdata::newString(name));
    KVButton* button = belowMax
                           ? KVButton::createWithText("Train", 0, 0, kTrainKind, this,
                                                      menu_selector(KVCharacterItem::trainPressed))
                           : KVButton::createWithText("Max Level", 0, 0, kMaxLevelKind, nullptr, nullptr);
    if (button == nullptr) return; // logged by the button
    // A new button means a fresh start, so the next Train press opens a new preview.
    m_gainsFromTraining = false;
    m_trainPreview = false;
    addChildAtZWithTag(button, 1, kTrainButtonTag);
    button->setPosition(characterItemAt(297, kvcounter::kButtonY));
}

void KVCharacterItem::refreshLevelRow(CCNotification* notification) {
    (void)notification;
    if (m_creatureStats == nullptr) return;
    const std::string name = selectedName();
    const int level = KVPlayerParameters::getInstance()->getKelvoLevel(name);
    const int max = KVGameParameters::getInstance()->getMaxKelvoLevel(kvdata::newString(name));
    // The label and the value are always added together, so the label's tag alone tells whether
    // both are there.
    if (getChildByTag(kLevelLabelTag) != nullptr) {
        removeChildByTag(kLevelLabelTag, true);
        removeChildByTag(kLevelValueTag, true);
    }
    // "Level 3/12" reads as one caption: the word and the figures in one font and size.
    constexpr float kLevelRowSize = 18;
    KVLabelWithShadow* value = nullptr;
    if (isMysteryCreature(name)) {
        value = KVLabelWithShadow::createWithStdString(" ??", kFontName, kLevelRowSize);
    } else {
        char text[40];
        // Level 3 of 12 gives " 3/12"; the leading space separates the figures from the word
        // before them.
        std::snprintf(text, sizeof text, " %d/%d", level, max);
        value = KVLabelWithShadow::createWithStdString(text, kFontName, kLevelRowSize);
    }
    KVLabelWithShadow* label =
        KVLabelWithShadow::createWithStdString(characterItemLocalisedText("Level"), kFontName, kLevelRowSize);
    addChildAtZWithTag(value, 1, kLevelValueTag);
    addChildAtZWithTag(label, 1, kLevelLabelTag);
    for (KVLabelWithShadow* each : {value, label}) {
        each->setColor(ccColor3B{255, 255, 255});
        each->setAnchorPoint(CCPoint(0.5f, 0.5f));
    }
    // The row stands centred on its band, which is stretched so that its even middle (the ends
    // fade out) holds the whole row with room at each end.
    CCPoint highlight = characterItemAt(294, kvcounter::kLevelRowY);
    // The row's width is the two labels side by side, since they are placed edge to edge below.
    const float rowWidth = label->getContentSize().width + value->getContentSize().width;
    if (CCNode* node = getChildByTag(kLevelHighlightTag)) {
        highlight = node->getPosition();
        const float bandWidth = node->getContentSize().width;
        if (bandWidth > 0)
            node->setScaleX((rowWidth + 2 * kLevelBandInset) / (kLevelBandEvenShare * bandWidth));
    }
    // Both labels are centred on their anchors. Shifting the value right by half the label's width
    // and the label left by half the value's width makes the label's right edge meet the value's
    // left edge, with the whole row centred on the band.
    value->setPosition(CCPoint(highlight.x + label->getContentSize().width / 2, highlight.y));
    label->setPosition(CCPoint(highlight.x - value->getContentSize().width / 2, highlight.y));

    // The Train button is rebuilt so that Train or Max Level follows the level just read.
    if (CCNode* train = getChildByTag(kTrainButtonTag)) {
        removeChild(train, true);
        addTrainButton();
    }
    updateBrainwashButton();
}

void KVCharacterItem::updateBrainwashButton() {
    const int level = recordLevel();
    const bool mystery = isMysteryCreature(selectedName());
    if (CCNode* button = getChildByTag(kBrainwashButtonTag)) {
        // An existing button stays unless the creature is a mystery or exactly at level 1; the
        // stock is checked only when a button is to be added.
        if (mystery || level == 1) removeChild(button, true);
        return;
    }
    // A button is added only with a brainwash in stock, for a creature that is not a mystery and
    // is at level 2 or above.
    if (!hasConsumableInStock(KV_BRAINWASH_CONSUMABLE) || mystery || level < 2) return;
    if (KVButton* button =
            KVButton::createWithLabel(localizeString(kvdata::newString("Brainwash")), 0, 0, kBrainwashKind,
                                      this, menu_selector(KVCharacterItem::brainwashPressed))) {
        addChildAtZWithTag(button, 1, kBrainwashButtonTag);
        // Under the helmets, clear of the Train button beside the portrait.
        button->setPosition(characterItemAt(kvcounter::kUnderGridX, kvcounter::kButtonY));
    }
}

// ---- stats ----

CCNode* KVCharacterItem::valueItem(int row) const {
    CCNode* menu = getChildByTag(kValueMenuTag);
    // A value is found through the value menu by its row tag, and is null when the menu or the row
    // is absent.
    return menu != nullptr ? menu->getChildByTag(row) : nullptr;
}

std::string KVCharacterItem::valueText(int row) const {
    auto* item = dynamic_cast<CCMenuItemLabel*>(valueItem(row));
    auto* label = item != nullptr ? dynamic_cast<CCLabelTTF*>(item->getLabel()) : nullptr;
    // An item that is not a label item, or has no TTF label, reads as empty text.
    return label != nullptr ? label->getString() : std::string();
}

void KVCharacterItem::placeValue(int row, const std::string& text) {
    CCNode* menu = getChildByTag(kValueMenuTag);
    if (menu == nullptr) return;
    // Replacing by tag keeps exactly one value item per row.
    menu->removeChildByTag(row, true);
    useTableFont();
    CCMenuItemFont* item = CCMenuItemFont::createWithString(kvdata::newString(text));
    if (item == nullptr) return;
    item->setColor(kvstattable::kInk);
    // Right-aligned: the figures of a column end together, whatever their digits.
    item->setAnchorPoint(CCPoint(1, 0.5f));
    // The height defaults to the table's row, but follows the row's name item when it exists, so
    // names and values stay level.
    float y = characterItemAt(0, kRowY[row - 1]).y;
    if (CCNode* names = getChildByTag(kNameMenuTag))
        if (CCNode* name = names->getChildByTag(row)) y = name->getPosition().y;
    item->setPosition(CCPoint(characterItemAt(kvstattable::kFigureRight, 0).x, y));
    menu->addChildAtZWithTag(item, 1, row);
}

void KVCharacterItem::refreshStats() {
    if (m_creatureStats == nullptr) return;
    const std::string className = creatureClass();
    // The levelled copy replaces m_creatureStats, so after the first refresh the card holds stats
    // at the record level. The class is read before that replacement.
    kvdata::Dict* stats = statsAtLevel(recordLevel());
    m_creatureStats = stats;
    m_shownValues->removeAllObjects();
    // m_shownValues keeps one unrounded text per row, at index row - 1, and tickStat counts up
    // from it.
    for (int row = 1; row <= kRowCount; ++row)
        m_shownValues->addObject(kvdata::newString(kvdata::textAt(stats, valueKey(row, className))));
    const bool mystery = isMysteryCreature(selectedName());
    for (int row = 1; row <= kRowCount; ++row) {
        const std::string key = valueKey(row, className);
        char text[48];
        std::snprintf(text, sizeof text, "%.0f", kvdata::floatAt(stats, key));
        placeValue(row, mystery ? "??" : key.empty() ? "" : text);
    }
    // Passing null keeps the current helmet and adds helmet or transferred bonuses on top of the
    // base values just placed.
    setupWithEntry(nullptr);
}

void KVCharacterItem::removeGainLabels() {
    // Gain labels are tagged kFirstGainLabelTag + row - 1, so row 1 uses the first tag.
    for (int row = 1; row <= kRowCount; ++row)
        removeChildByTag(kFirstGainLabelTag + row - 1, true);
}

void KVCharacterItem::addTransferButton() {
    KVButton* button =
        KVButton::createWithLabel(localizeString(kvdata::newString("Equip_screen Transfer button")), 0, 0,
                                  kTransferKind, this, menu_selector(KVCharacterItem::transferPressed));
    if (button == nullptr) return;
    addChildAtZWithTag(button, 1, kTransferButtonTag);
    // The button stands on the counter's creature-arrow row, and its hint is attached to the
    // button's own item.
    button->setPosition(characterItemAt(546, kvcounter::kCreatureArrowsY));
    if (KVButtonItem* item = button->getItem()) {
        if (CCSprite* hint = createDoubleTapHint()) {
            // From the button's corner, as the shop's hands point: the caption stays readable.
            pointHintAtCorner(hint, item->getContentSize());
            item->addChildAtZWithTag(hint, kHintZ, -1);
        }
    }
}

void KVCharacterItem::setupWithEntry(kvdata::Dict* helmetEntry) {
    if (m_creatureStats == nullptr) return;
    // The previous helmet's sheet is unloaded first. With a null entry the same helmet stays, and
    // its sheet is unloaded here and reloaded just below.
    if (m_helmetData != nullptr) unloadSpriteSheet(helmetSheet());
    if (helmetEntry != nullptr) setHelmetData(helmetEntry);
    const std::string creature = selectedName();
    const bool mystery = isMysteryCreature(creature);
    if (m_helmetData != nullptr) {
        if (CCString* sheet = helmetSheet(); sheet != nullptr && !sheet->text.empty()) loadSpriteSheet(sheet);
        // The creature figure is rebuilt together with the helmet's, so both idle loops start from
        // their first frames together.
        showFigure(kvdata::stringAt(m_creatureStats, "sprite_name"), kCreatureFigureTag, true);
        showFigure(kvdata::stringAt(m_helmetData, "sprite_name"), kHelmetFigureTag, false);
        // A mystery creature shows the helmet figure but no bonuses and no Transfer button.
        if (mystery) return;
        const std::string helmet = kvdata::textAt(m_helmetData, "sprite_name");
        // A helmet already transferred to this creature gives no bonus labels and no Transfer
        // button; its stats are already counted.
        if (KVPlayerParameters::getInstance()->isHelmetTransferred(helmet, creature)) {
            removeChildByTag(kTransferButtonTag, true);
        } else if (!m_trainPreview) {
            removeGainLabels();
            const std::string className = creatureClass();
            kvdata::Dict* row = characterItemHelmetRow(helmet);
            for (int r = 1; r <= kRowCount; ++r) {
                const float bonus = kvdata::floatAt(row, valueKey(r, className));
                // Only positive bonuses get a label; zero or negative ones show nothing.
                if (bonus > 0) showStatBonus(bonus, r);
            }
            if (getChildByTag(kTransferButtonTag) == nullptr) addTransferButton();
        }
    }
    if (mystery) return;
    const std::string className = creatureClass();
    kvdata::Array* transferred = KVPlayerParameters::getInstance()->getTransferredHelmets(creature);
    for (int r = 1; r <= kRowCount; ++r) {
        const std::string key = valueKey(r, className);
        if (key.empty()) continue;
        const float base = kvdata::floatAt(m_creatureStats, key);
        float total = base;
        // An equipped helmet adds only its own stats. Transferred helmets are summed only when
        // none is equipped: a base of 100 with transferred helmets of 5 and 10 gives 115.
        if (m_helmetData != nullptr) {
            total += kvdata::floatAt(m_helmetData, key);
        } else if (transferred != nullptr) {
            for (unsigned i = 0; i < transferred->count(); ++i)
                total += kvdata::floatAt(characterItemHelmetRow(kvdata::textOf(transferred, i)), key);
        }
        // Rows with no gain keep the value refreshStats placed.
        if (total <= base) continue;
        char text[48];
        std::snprintf(text, sizeof text, "%f", total);
        if (static_cast<unsigned>(r - 1) < m_shownValues->count())
            m_shownValues->replaceObjectAtIndex(kvdata::newString(text), static_cast<unsigned>(r - 1));
        std::snprintf(text, sizeof text, "%.0f", total);
        placeValue(r, text);
    }
}

void KVCharacterItem::showStatBonus(float value, int row) {
    CCNode* item = valueItem(row);
    char text[48];
    // "%2.0f" pads to two places, so 5 gives "+ 5" and 12 gives "+12".
    std::snprintf(text, sizeof text, "+%2.0f", value);
    useTableFont();
    CCMenuItemFont* label = CCMenuItemFont::createWithString(kvdata::newString(text));
    if (label == nullptr) return;
    label->setColor(kvstattable::kGainInk);
    // The label starts invisible and fades in over 0.2 seconds.
    label->setOpacity(0);
    addChildAtZWithTag(label, 1, kFirstGainLabelTag + row - 1);
    label->runAction(CCFadeTo::createWithDurationOpacity(0.2f, 255));
    // Just after the figure's end, before the helmet list.
    const CCPoint from =
        item != nullptr ? item->getPosition() : characterItemAt(kvstattable::kFigureRight, kRowY[row - 1]);
    label->setAnchorPoint(CCPoint(0, 0.5f));
    label->setPosition(CCPoint(from.x + kvstattable::kGainGap, from.y));
}

void KVCharacterItem::showNextLevelGains() {
    if (m_creatureStats == nullptr) return;
    // Old labels are cleared, so helmet bonuses are not left beside the next-level gains.
    removeGainLabels();
    const int level = recordLevel();
    kvdata::Dict* now = statsAtLevel(level);
    kvdata::Dict* next = statsAtLevel(level + 1);
    const std::string className = creatureClass();
    for (int r = 1; r <= kRowCount; ++r) {
        const std::string key = valueKey(r, className);
        if (key.empty()) continue;
        const int a = kvdata::intAt(now, key);
        const int b = kvdata::intAt(next, key);
        // Only rows that grow get a label: 100 now and 108 at the next level show "+ 8".
        if (a < b) showStatBonus(static_cast<float>(b - a), r);
    }
}

void KVCharacterItem::playStatGains() {
    if (m_creatureStats == nullptr) return;
    int level = recordLevel();
    // With gains from training, the animation runs from one level below the record level up to the
    // record level.
    if (m_gainsFromTraining) level -= 1;
    const std::string className = creatureClass();
    kvdata::Dict* from = statsAtLevel(level);
    kvdata::Dict* to = m_gainsFromTraining ? statsAtLevel(level + 1) : nullptr;
    kvdata::Dict* helmet =
        m_gainsFromTraining ? nullptr : characterItemHelmetRow(kvdata::textAt(m_helmetData, "sprite_name"));
    int last = 1;
    // The highest row with a gain label gets the last tick. With no labels, last stays 1 and the
    // loop below does nothing.
    for (int r = 1; r <= kRowCount; ++r)
        if (getChildByTag(kFirstGainLabelTag + r - 1) != nullptr) last = r;
    // Rows are staggered by kRowStep: the first starts at 0.01 seconds, the next at 0.31, then
    // 0.61.
    float delay = 0.01f;
    for (int r = 1; r <= kRowCount; ++r) {
        CCNode* gain = getChildByTag(kFirstGainLabelTag + r - 1);
        if (gain == nullptr) continue;
        const std::string key = valueKey(r, className);
        const int start = kvdata::intAt(from, key);
        const int target = m_gainsFromTraining
                               ? kvdata::intAt(to, key)
                               : static_cast<int>(static_cast<float>(start) + kvdata::floatAt(helmet, key));
        // Each gain label shrinks to a tenth of its size over one step and is then removed from
        // the card.
        gain->runAction(CCSequence::createWithActions(
            CCDelayTime::createWithDuration(delay), CCScaleTo::createWithDurationScale(kRowStep, 0.1f),
            CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVCharacterItem::removeNode))));
        // The amount is created with one reference; the tick retains it, so releasing it here
        // leaves the tick as its only owner.
        auto* amount = new CCValue<int>(target - start);
        KVStatTickAction* tick = KVStatTickAction::create(this, r == last, amount);
        amount->release(); // the tick holds it
        if (CCNode* item = valueItem(r)) {
            // The value swells to 1.5 times its size, the tick writes the new figure at full size,
            // and the value then shrinks back.
            item->runAction(CCSequence::createWithActions(
                CCDelayTime::createWithDuration(delay), CCScaleTo::createWithDurationScale(kRowStep, 1.5f),
                tick, CCScaleTo::createWithDurationScale(kRowStep, 1.0f)));
        }
        delay += kRowStep;
    }
    // refreshStats runs once the last row is done. With two rows, delay ends at 0.61, so the
    // refresh comes at 0.91, as the second row finishes shrinking.
    runAction(CCSequence::createWithTwoActions(
        CCDelayTime::createWithDuration(delay + kRowStep),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVCharacterItem::refreshStats))));
}

void KVCharacterItem::removeNode(CCNode* node) {
    if (node != nullptr) node->removeFromParent(true);
}

void KVCharacterItem::tickStat(CCNode* valueItem, CCValue<int>* amount) {
    if (valueItem == nullptr || amount == nullptr) return;
    // The row comes from the item's tag, which placeValue set.
    const int row = valueItem->getTag();
    CCString* shownText = m_shownValues != nullptr && row >= 1
                              ? kvdata::asString(m_shownValues->objectAtIndex(static_cast<unsigned>(row - 1)))
                              : nullptr;
    const int shown = shownText != nullptr ? shownText->toInt() : 0;
    auto* item = dynamic_cast<CCMenuItemLabel*>(valueItem);
    if (auto* label = item != nullptr ? dynamic_cast<CCLabelTTF*>(item->getLabel()) : nullptr)
        label->setString(std::to_string(shown + amount->value).c_str());
    CCNotificationCenter::getInstance()->postNotification(EVENT_UPDATE_STAT_NUMBER);
}

void KVCharacterItem::tickLastStat(CCNode* valueItem, CCValue<int>* amount) {
    tickStat(valueItem, amount);
    CCString* voice =
        kvdata::stringAt(KVGameParameters::getInstance()->getKelvoStats(selectedName()), "Voice");
    CCNotificationCenter::getInstance()->postNotification(EVENT_HIDDEN_STAR_FOUND, voice);
}

// ---- actions ----

void KVCharacterItem::trainPressed(CCObject* sender) {
    (void)sender;
    auto* button = dynamic_cast<KVButton*>(getChildByTag(kTrainButtonTag));
    KVButtonItem* item = button != nullptr ? button->getItem() : nullptr;
    auto* image = item != nullptr ? dynamic_cast<CCSprite*>(item->getNormalImage()) : nullptr;
    // The first press opens a preview; a second press while previewing asks to commit the
    // training.
    if (!m_trainPreview) {
        m_trainPreview = true;
        if (image != nullptr) {
            CCAnimation* animation =
                CCAnimation::createWithFrameNamePattern("Kv_BT_Levelup%.2d.png", 2, 12, 0.02f);
            image->runAction(CCAnimate::createWithAnimationRestore(animation, false));
        }
        const int cost = KVPlayerParameters::getInstance()->getNextLevelUpCost(selectedName());
        KVLabelWithShadow* price =
            KVLabelWithShadow::createWithStdString(std::to_string(cost), kFontName, 24);
        price->setColor(ccColor3B{247, 181, 5});
        CCSprite* pearl = CCSprite::createWithSpriteFrameName("KV_Perl3.png");
        if (item != nullptr) {
            const CCSize size = item->getContentSize();
            const float pearlWidth = pearl != nullptr ? pearl->getContentSize().width : 0;
            // The price, a gap of 5 and the pearl are centred on the button. With a 200-wide item,
            // a 40-wide price and a 30-wide pearl, x0 = (200 - 75) / 2 = 62.5, so the pearl ends
            // at 137.5.
            const float x0 = (size.width - (price->getContentSize().width + pearlWidth + 5)) / 2;
            price->setAnchorPoint(CCPoint(0, 0.5f));
            price->setPosition(CCPoint(x0, size.height / 2));
            // The price replaces the button's caption, which uses the same tag.
            item->removeChildByTag(kTrainCaptionTag, true);
            if (pearl != nullptr) {
                pearl->setAnchorPoint(CCPoint(1, 0.5f));
                pearl->setPosition(CCPoint(size.width - x0, size.height / 2));
                item->addChildAtZWithTag(pearl, 1, kTrainPearlTag);
            }
            item->addChildAtZWithTag(price, 1, kTrainCaptionTag);
        }
        // During the preview the Transfer button is hidden and next-level gains replace any helmet
        // bonus labels.
        removeChildByTag(kTransferButtonTag, true);
        showNextLevelGains();
        return;
    }
    m_trainPreview = false;
    if (image != nullptr) {
        // The button goes back to its first frame, whatever frame the preview animation had
        // reached.
        image->stopAllActions();
        if (CCSpriteFrame* frame =
                CCSpriteFrameCache::getInstance()->findSpriteFrameByName("Kv_BT_Levelup01.png"))
            image->setDisplayFrame(frame);
    }
    // The pearl-lack pop-up closes with OK (closed) or by its dismissal (cancelled): either brings
    // the card back to idle.
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // These observers live only for this one request; the confirm and cancel handlers remove them.
    centre->addObserver(this, notification_selector(KVCharacterItem::onTrainPopUpCancelled),
                        EVENT_POP_UP_CANCELLED);
    centre->addObserver(this, notification_selector(KVCharacterItem::onTrainPopUpCancelled),
                        EVENT_POP_UP_CLOSED);
    // The outcome comes back as SCREEN_MENU_TRAIN_KELVO_CONFIRM or as one of the pop-up events
    // registered above.
    centre->postNotification(EVENT_KELVO_TRAIN_OK);
}

void KVCharacterItem::unregisterPopUpClosing() {
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->removeObserver(this, EVENT_POP_UP_CANCELLED);
    centre->removeObserver(this, EVENT_POP_UP_CLOSED);
}

void KVCharacterItem::onTrainConfirmed(CCNotification* notification) {
    (void)notification;
    // Unregistered first, so a pop-up closing later does not reset the card in the middle of the
    // animation.
    unregisterPopUpClosing();
    if (m_creatureStats == nullptr) return;
    if (CCNode* figure = getChildByTag(kCreatureFigureTag))
        if (CCAction* cheer = victoryAnimation(kvdata::newString(selectedName()))) figure->runAction(cheer);
    // The flag makes playStatGains animate from the previous level to the new one instead of
    // adding a helmet.
    m_gainsFromTraining = true;
    if (m_helmetData != nullptr) {
        if (CCNode* figure = getChildByTag(kHelmetFigureTag))
            if (CCAction* cheer = victoryAnimation(kvdata::stringAt(m_helmetData, "sprite_name")))
                figure->runAction(cheer);
    }
    playStatGains();
    CCNotificationCenter::getInstance()->postNotification(EVENT_VICTORY_STAR_GAINED);
}

void KVCharacterItem::onTrainPopUpCancelled(CCNotification* notification) {
    (void)notification;
    removeGainLabels();
    refreshStats();
    // The level row also rebuilds the Train button, ending the preview's price caption.
    refreshLevelRow();
    unregisterPopUpClosing();
}

void KVCharacterItem::onCharacterItemUpdateNeeded(CCNotification* notification) {
    (void)notification;
    refreshStats();
    // The pearl counter is looked up in the parent by tag 12; nothing happens when the card has no
    // parent or that node is not a counter.
    if (CCNode* parent = getParent())
        if (auto* counter =
                dynamic_cast<KVPearlCountItem*>(parent->getChildByTag(kCharacterItemPearlCounterTag)))
            counter->startCountUp();
}

void KVCharacterItem::transferPressed(CCObject* sender) {
    (void)sender;
    if (m_helmetData == nullptr) return;
    const std::string creature = selectedName();
    CCString* helmet = kvdata::stringAt(m_helmetData, "sprite_name");
    if (helmet == nullptr || helmet->text.empty()) return;
    // The name comes from the helmet data, which the card replaces below.
    const CCRetained<CCString> hold(helmet);
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    profile->addTransferredHelmet(helmet->text, creature);
    // A failed save is only logged; the transfer is still recorded and animated.
    if (!profile->saveProfile()) logDebugMessage("character card: the transferred helmet could not be saved");
    // The chosen helmet icon loses its badge at once.
    if (m_chosenHelmetIcon != nullptr) m_chosenHelmetIcon->removeChildByTag(kHelmetIconBadgeTag, true);
    if (CCNode* figure = getChildByTag(kCreatureFigureTag))
        if (CCAction* cheer = victoryAnimation(kvdata::newString(creature))) figure->runAction(cheer);
    if (CCNode* figure = getChildByTag(kHelmetFigureTag))
        if (CCAction* cheer = victoryAnimation(helmet)) figure->runAction(cheer);
    setHelmetData(KVEquipScreenView::helmetEntry(helmet));
    removeChildByTag(kTransferButtonTag, true);
    m_gainsFromTraining = false;
    // With gains not from training, each row's target is its start plus the helmet's stat.
    playStatGains();
}

void KVCharacterItem::removeHelmet() {
    removeGainLabels();
    // The figure is removed before its sheet is unloaded, so no sprite shows frames from the
    // dropped sheet.
    removeChildByTag(kHelmetFigureTag, true);
    if (m_helmetData != nullptr) {
        unloadSpriteSheet(helmetSheet());
        setHelmetData(nullptr);
    }
    removeChildByTag(kTransferButtonTag, true);
    refreshLevelRow();
    // With no helmet left, refreshStats' call to setupWithEntry brings back the transferred-helmet
    // totals.
    refreshStats();
}

void KVCharacterItem::brainwashPressed(CCObject* sender) {
    (void)sender;
    CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_USE_BRAINWASH,
                                                          kvdata::newString(selectedName()));
    KVMenuManager* menu = KVMenuManager::getInstance();
    // popUpKind is set before changeState, so the pop-up state is entered with the brainwash kind
    // already chosen.
    menu->popUpKind = kPopUpKindBrainwash;
    menu->changeState(KVMenuManager::kItemPopUpState);
}
