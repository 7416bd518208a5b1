/*
 * Builds the squad pop-up: the constructor places the frame over the troops screen's team panel,
 * reads the team through collectTeamDisplayData, loads each needed sprite sheet once through
 * ensureSheetBatch, and stands each member's idle figure, helmet and name at fifths of the frame's
 * width. m_sheetBatches and m_ownSheets are shared between loading and cleanupBeforeDelete, which
 * unloads only the sheets this view added to the frame cache. A touch is hit-tested by memberAt
 * against the figures' tags and mapped back to a member name by rebuilding the team data.
 * replaceMember then swaps the selection and squad position in the profile and saves it, and the
 * menu manager closes the overlay.
 */
#include "game/screens/KVPopUpSquadScreenView.h"

#include <cstdio>
#include <vector>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCRepeat.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelFit.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVMenuManager.h"
#include "game/screens/KVTroopsScreenView.h"

using namespace kvengine;

namespace {

constexpr const char* kPopUpSquadScreenViewKelvoSet = "kelvo";
// Each idle frame is shown this many seconds, about twelve frames a second.
constexpr float kPopUpSquadScreenViewFrameSeconds = 0.083f;
// Only the first four members get a name and can be hit by a tap; memberAt checks figure tags
// kFigureTag to kFigureTag + 3.
constexpr int kMaxShown = 4;
// Member k stands at (k + 1) fifths of the frame's width.
constexpr float kPitch = 0.2f;
// The frame's shadows lie on this share of its height from the bottom; a figure's feet sink this
// far into its shadow (the idle pictures leave room under the feet).
constexpr float kShadowLine = 70.0f / 240.0f;
// In frame points; subtracted from the figure's centre height in the constructor.
constexpr float kFeetSink = 26.0f;
// The title's middle this far under the frame's top, in the band above the members, kTextInset
// from the frame's sides at most; the names' middle this far over its bottom, under the spots,
// kNameGap apart at least.
constexpr float kTitleDrop = 52.0f;
constexpr float kPopUpSquadScreenViewTitleSize = 24.0f;
constexpr float kNameRise = 38.0f;
constexpr float kPopUpSquadScreenViewNameSize = 16.0f;
constexpr float kTextInset = 40.0f;
constexpr float kNameGap = 12.0f;

// Erases each occurrence of part, resuming each search where the last match was cut out; for
// example "foo_ss_frontend" minus "_ss" gives "foo_frontend".
std::string removeAll(std::string text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// Copies from[key] to to[as] only when it holds a string, so an absent value leaves the key absent
// in the entry rather than writing an empty one.
void popUpSquadScreenViewCopyText(kvdata::Dict* from, const char* key, kvdata::Dict* to, const char* as) {
    if (CCString* text = kvdata::stringAt(from, key)) to->setObject(text, as);
}

} // namespace

CCScene* KVPopUpSquadScreenView::createScene() {
    return createPopUpScene<KVPopUpSquadScreenView>();
}

// Walks every creature name of the stats table and keeps those whose profile record has
// "status_selected" equal to 1; an empty name, or a record without that flag set to 1, is skipped.
kvdata::Dict* KVPopUpSquadScreenView::collectTeamDisplayData() {
    KVGameParameters* data = KVGameParameters::getInstance();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* team = kvdata::newDict();
    for (const std::string& name : kvdata::keysOf(data->getKelvoStatsTable())) {
        kvdata::Dict* record = profile->getKelvoRecord(name);
        if (name.empty() || kvdata::intAt(record, "status_selected") != 1) continue;
        kvdata::Dict* stats = data->getKelvoStats(name);
        kvdata::Dict* entry = kvdata::newDict();
        popUpSquadScreenViewCopyText(stats, "sprite_name", entry, "sprite_name");
        popUpSquadScreenViewCopyText(stats, "spritesheet_name", entry, "spritesheet_name");
        // Helmet keys are added only for a non-empty "helmet_name"; without them the constructor
        // loads no helmet sheet and createIdleSprite gets an empty name and returns null.
        const std::string helmet = kvdata::textAt(record, "helmet_name");
        if (!helmet.empty()) {
            kvdata::Dict* definition = data->getHelmetDefinition(helmet);
            popUpSquadScreenViewCopyText(definition, "spritesheet_name", entry, "helmet_spritesheet_name");
            popUpSquadScreenViewCopyText(definition, "sprite_name", entry, "helmet_sprite_name");
        }
        team->setObject(entry, name);
    }
    return team;
}

// Without a frame under kFrameTag, construction stops after creating the two dictionaries, so
// cleanupBeforeDelete and ensureSheetBatch still find them, and touches are never enabled.
KVPopUpSquadScreenView::KVPopUpSquadScreenView() {
    initWithKind(3);
    m_sheetBatches = kvdata::newDict();
    m_ownSheets = kvdata::newDict();
    CCNode* frame = getChildByTag(kFrameTag);
    if (frame == nullptr) return; // logged by the frame
    // Over the troops screen's team panel, which it is larger than: the panel's title tab and top
    // would otherwise stand out above a frame in the window's middle.
    frame->setPosition(KVTroopsScreenView::panelPosition());
    const CCSize size = frame->getContentSize();
    kvdata::Dict* team = collectTeamDisplayData();
    addTitle(frame);
    const float scale = KVGameParameters::getInstance()->getAnimScaleFactor(kPopUpSquadScreenViewKelvoSet);
    int k = 0;
    for (const std::string& name : kvdata::keysOf(team)) {
        kvdata::Dict* entry = kvdata::dictAt(team, name);
        const std::string sheet = kvdata::textAt(entry, "spritesheet_name");
        if (!sheet.empty()) {
            ensureSheetBatch(sheet);
            const std::string helmetSheet = kvdata::textAt(entry, "helmet_spritesheet_name");
            if (!helmetSheet.empty()) ensureSheetBatch(helmetSheet);
        }
        if (CCSprite* figure = createIdleSprite(kvdata::textAt(entry, "sprite_name"))) {
            // Standing on its shadow of the frame's picture, its feet a little into it.
            const float half = figure->getContentSize().height * scale / 2;
            // Worked example: a 600 x 480 frame, a 200-point-tall figure at scale 0.5 and k = 0
            // give x = 1 * 0.2 * 600 = 120 and y = 70/240 * 480 + 50 - 26 = 164, the figure's
            // centre.
            const CCPoint at((k + 1) * kPitch * size.width, kShadowLine * size.height + half - kFeetSink);
            // The tag kFigureTag + k lets memberAt find the figure again; z 1 keeps it under the
            // title and names at z 2.
            frame->addChildAtZWithTag(figure, 1, kFigureTag + k);
            figure->setPosition(at);
            figure->setScale(scale);
            if (CCSprite* helmet = createIdleSprite(kvdata::textAt(entry, "helmet_sprite_name"))) {
                frame->addChildAtZWithTag(helmet, 1, kHelmetTag + k);
                // The helmet shares the figure's centre so its idle loop overlays the body.
                helmet->setPosition(at);
            }
        } else {
            logDebugMessage("squad pop-up: \"%s\" has no idle figure", name.c_str());
        }
        // k advances even for a member with no figure, so positions and tags stay tied to the
        // member's index, and its name, placed by the same index, stays under its spot.
        ++k;
    }
    std::vector<std::string> shown = kvdata::keysOf(team);
    // Names are limited to the first four members in key order.
    if (shown.size() > static_cast<size_t>(kMaxShown)) shown.resize(kMaxShown);
    addNames(frame, shown);
    setTouchEnabled(true);
}

// Centres the localized title kTitleDrop under the frame's top and shrinks it to the frame width
// less both insets, e.g. 600 - 80 = 520 points; a missing string leaves the frame without a title.
void KVPopUpSquadScreenView::addTitle(CCNode* frame) {
    const CCSize size = frame->getContentSize();
    CCString* text = getLocalizedString("Pop Up Squad Title");
    if (text == nullptr) {
        logDebugMessage("squad pop-up: no text for \"Pop Up Squad Title\"");
        return;
    }
    KVLabelWithShadow* title =
        KVLabelWithShadow::createWithString(text, PRODUCT_FONT_NAME, kPopUpSquadScreenViewTitleSize);
    title->setAnchorPoint(CCPoint(0.5f, 0.5f));
    title->setPosition(CCPoint(size.width / 2, size.height - kTitleDrop));
    KVLabelFit::shrinkToWidth(title, size.width - 2 * kTextInset);
    frame->addChildAtZWithTag(title, 2, kTitleTag);
}

void KVPopUpSquadScreenView::addNames(CCNode* frame, const std::vector<std::string>& members) {
    const CCSize size = frame->getContentSize();
    std::vector<CCString*> names;
    for (const std::string& member : members)
        names.push_back(kvdata::newString(KVTroopsScreenView::kelvoTitle(member)));
    // Each name may use one pitch less the gap: for a 600-point frame, 0.2 * 600 - 12 = 108
    // points.
    const float room = kPitch * size.width - kNameGap;
    // One size is computed over all names, starting from kPopUpSquadScreenViewNameSize, so the
    // whole row shares it.
    const float fontSize =
        KVLabelFit::sizeToFitLines(names, PRODUCT_FONT_NAME, kPopUpSquadScreenViewNameSize, room);
    for (size_t k = 0; k < names.size(); ++k) {
        KVLabelWithShadow* name = KVLabelWithShadow::createWithString(names[k], PRODUCT_FONT_NAME, fontSize);
        name->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // Same x as figure k, so each name sits under its member; y is a fixed height above the
        // frame's bottom.
        name->setPosition(CCPoint((static_cast<float>(k) + 1) * kPitch * size.width, kNameRise));
        frame->addChildAtZWithTag(name, 2, kNameTag + static_cast<int>(k));
    }
}

// Sheets recorded in m_ownSheets lose their frames and, if the index has it, their texture; sheets
// already loaded by the screen below are left alone. Resetting m_ownSheets makes a repeated call
// skip the unloading, and resetting m_sheetBatches makes later ensureSheetBatch calls return at
// once.
void KVPopUpSquadScreenView::cleanupBeforeDelete() {
    if (m_ownSheets != nullptr) {
        CCResourceIndex* index = CCResourceIndex::getInstance();
        for (const std::string& sheet : kvdata::keysOf(m_ownSheets)) {
            CCSpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
                index->pathForFileName(sheet + ".plist").c_str());
            const std::string texture = sheet + ".pvr.ccz";
            if (index->containsFileName(texture))
                CCTextureCache::getInstance()->removeTextureForKey(index->pathForFileName(texture).c_str());
        }
        m_ownSheets.reset();
    }
    m_sheetBatches.reset();
    KVPopUpItem::cleanupBeforeDelete();
}

// For example "foo_ss_frontend" becomes "foo_frontend", then "foo"; it is used only to word the
// missing-sheet log.
std::string KVPopUpSquadScreenView::sheetFolderOf(const std::string& sheet) {
    return removeAll(removeAll(sheet, "_ss"), "_frontend");
}

bool KVPopUpSquadScreenView::hasSheetBatch(const std::string& sheet) const {
    return kvdata::hasKey(m_sheetBatches, sheet);
}

// Returns early for an empty name, after clean-up, or when a batch for the sheet exists already,
// so each sheet is loaded once per view; both the .plist and the .pvr.ccz must be indexed, or
// nothing is loaded.
void KVPopUpSquadScreenView::ensureSheetBatch(const std::string& sheet) {
    if (sheet.empty() || m_sheetBatches == nullptr || hasSheetBatch(sheet)) return;
    // The resource index finds a sheet by its file name wherever its folder lies.
    CCResourceIndex* index = CCResourceIndex::getInstance();
    const std::string plist = sheet + ".plist";
    const std::string texture = sheet + ".pvr.ccz";
    if (!index->containsFileName(plist) || !index->containsFileName(texture)) {
        logDebugMessage("squad pop-up: no sprite sheet \"%s/%s\"", sheetFolderOf(sheet).c_str(),
                        sheet.c_str());
        return;
    }
    CCSpriteFrameCache* cache = CCSpriteFrameCache::getInstance();
    // Ownership is judged by the cache's frame count: 120 frames before and 140 after means this
    // call added the sheet, so it is recorded for unloading; an unchanged count means the frames
    // were already cached.
    const unsigned before = cache->frameCount();
    cache->addSpriteFramesWithFile(index->pathForFileName(plist).c_str());
    // A sheet the screen under the pop-up has loaded stays loaded when the pop-up goes.
    if (cache->frameCount() > before) kvdata::setText(m_ownSheets, sheet, "");
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithFile(index->pathForFileName(texture).c_str());
    // A failed batch is not recorded, so a later call for the same sheet tries again; frames added
    // here stay listed in m_ownSheets.
    if (batch == nullptr) {
        logDebugMessage("squad pop-up: the texture of \"%s\" cannot be loaded", sheet.c_str());
        return;
    }
    // The batch is added to the view, not to the frame; the figures are added to the frame and
    // take their frames from the cache.
    addChildAtZ(batch, kBatchZ);
    m_sheetBatches->setObject(batch, sheet);
}

// Needs "<name>_idle_01.png" in the cache; the frame count comes from the "idle" setting of the
// creature animation set, and frames missing from the cache are skipped, so the animation may hold
// fewer frames than the setting.
CCSprite* KVPopUpSquadScreenView::createIdleSprite(const std::string& spriteName) {
    if (spriteName.empty()) return nullptr;
    CCSpriteFrameCache* cache = CCSpriteFrameCache::getInstance();
    const std::string first = spriteName + "_idle_01.png";
    if (!cache->hasSpriteFrame(first.c_str())) return nullptr;
    const int count =
        KVGameParameters::getInstance()->getAnimSettingInt(kPopUpSquadScreenViewKelvoSet, "idle");
    auto* frames = new CCMutableArray<CCSpriteFrame*>();
    char name[256];
    for (int i = 1; i <= count; ++i) {
        // "%.2d" pads to two digits: sprite "foo" with i = 3 gives "foo_idle_03.png", and i = 12
        // gives "foo_idle_12.png".
        std::snprintf(name, sizeof name, "%s_idle_%.2d.png", spriteName.c_str(), i);
        if (cache->hasSpriteFrame(name)) frames->addObject(cache->findSpriteFrameByName(name));
    }
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(first.c_str());
    // With no frames found, the sprite still shows its first frame, only without animation.
    if (sprite != nullptr && frames->count() > 0) {
        sprite->stopAllActions();
        sprite->runAction(CCRepeatForever::createWithAction(CCAnimate::createWithAnimationRestore(
            CCAnimation::createWithFramesDelay(frames, kPopUpSquadScreenViewFrameSeconds), false)));
    }
    // Releases this function's own reference to the array created with new.
    frames->release();
    return sprite;
}

// Scans the profile's selected creatures and returns the first whose stats give this sprite name;
// a sprite shared by two members yields whichever comes first in key order.
CCString* KVPopUpSquadScreenView::findTeamMemberBySpriteName(const std::string& spriteName) {
    KVGameParameters* data = KVGameParameters::getInstance();
    for (const std::string& name : kvdata::keysOf(KVPlayerParameters::getInstance()->getSelectedKelvos()))
        if (kvdata::textAt(data->getKelvoStats(name), "sprite_name") == spriteName)
            return kvdata::newString(name);
    return nullptr;
}

void KVPopUpSquadScreenView::registerWithTouchDispatcher() {
    m_registered = true;
    // kTouchPriority orders this view against other targeted delegates; the true flag makes each
    // touch it claims reach no other delegate.
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

// Takes the frame's position as its centre, tests the frame's rectangle first, then each figure's
// box in scene coordinates. Example: a 600 x 480 frame centred at (400, 300) has left 100 and
// bottom 60, so a 100 x 100 figure at (120, 164) covers x 170 to 270 and y 174 to 274.
int KVPopUpSquadScreenView::memberAt(const CCPoint& point) const {
    CCNode* frame = getChildByTag(kFrameTag);
    if (frame == nullptr) return -1;
    const CCSize size = frame->getContentSize();
    const CCPoint centre = frame->getPosition();
    const float left = centre.x - size.width / 2;
    const float bottom = centre.y - size.height / 2;
    if (!rectContainsPoint(CCRect(left, bottom, size.width, size.height), point)) return -1;
    int hit = -1;
    for (int k = 0; k < kMaxShown; ++k) {
        CCNode* figure = frame->getChildByTag(kFigureTag + k);
        if (figure == nullptr) continue;
        // The figure as drawn: its frame's size at its scale.
        const float w = figure->getContentSize().width * figure->getScaleX();
        const float h = figure->getContentSize().height * figure->getScaleY();
        // Where it is drawn: standing on its spot.
        const CCPoint at = figure->getPosition();
        const CCRect box(left + at.x - w / 2, bottom + at.y - h / 2, w, h);
        if (rectContainsPoint(box, point)) hit = k; // a later member wins over an earlier one
    }
    return hit;
}

bool KVPopUpSquadScreenView::touchBegan(CCTouch* touch, CCEvent* event) {
    (void)event;
    // Converts the view location to GL coordinates, the space memberAt's rectangles use.
    const int hit = memberAt(CCDirector::getInstance()->convertToGL(touch->getLocationInView()));
    // A miss still returns true, so the touch stays claimed and the pop-up stays open.
    if (hit < 0) return true;
    // The index is mapped back to a member by rebuilding the team and taking the hit-th key, the
    // order the constructor used.
    kvdata::Dict* team = collectTeamDisplayData();
    const std::vector<std::string> names = kvdata::keysOf(team);
    // Guards against an index beyond the rebuilt team, as when the team has shrunk since the view
    // was built.
    if (hit >= static_cast<int>(names.size())) return true;
    const std::string sprite = kvdata::textAt(kvdata::dictAt(team, names[hit]), "sprite_name");
    // The sprite name leads back through the selected creatures to the member's name; with no
    // match no notification is posted and the team is unchanged, but the overlay still closes.
    if (CCString* member = findTeamMemberBySpriteName(sprite)) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED, this);
        replaceMember(member->text);
    }
    // Closing may free this view: nothing of it is used afterwards.
    KVMenuManager::getInstance()->changeState(KVMenuManager::kCloseOverlayState);
    return true;
}

// Checks run in order: a selected creature must exist, have a profile record and not be in the
// team already; each failure only logs.
void KVPopUpSquadScreenView::replaceMember(const std::string& member) {
    CCString* selected = KVMenuManager::getInstance()->getSelectedKelvoName();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    if (selected == nullptr || selected->text.empty()) {
        logDebugMessage("squad pop-up: no creature is selected; the team stays as it is");
        return;
    }
    const std::string newcomer = selected->text;
    if (profile->getKelvoRecord(newcomer) == nullptr) {
        logDebugMessage("squad pop-up: \"%s\" has no record; the team stays as it is", newcomer.c_str());
        return;
    }
    if (profile->getKelvoSelectedStatus(newcomer) == 1) {
        // Taking a member out for another member would only make the team smaller.
        logDebugMessage("squad pop-up: \"%s\" is in the team already", newcomer.c_str());
        return;
    }
    // The member's turn speed serves as its squad position and is handed to the newcomer; the
    // member is deselected before the newcomer is selected.
    const int position = profile->getKelvoTurnSpeed(member);
    profile->setKelvoSelectedStatus(member, 0);
    profile->setKelvoSelectedStatus(newcomer, 1);
    profile->setKelvoTurnSpeed(newcomer, position);
    // A failed save is only logged; the in-memory profile keeps the change.
    if (!profile->saveProfile()) logDebugMessage("squad pop-up: the team change could not be saved");
}
