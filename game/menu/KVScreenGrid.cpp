#include "game/menu/KVScreenGrid.h"

#include "engine/base/CCLocalizationManager.h"
#include "engine/director/CCDirector.h"
#include "game/data/KVDataAccess.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVPearlCountItem.h"

using namespace kvengine;

CCSize KVScreenGrid::window() {
    return CCDirector::getInstance()->getWinSize();
}

float KVScreenGrid::topRowY() {
    return window().height - kMargin - kTopRowHeight / 2;
}

KVButton* KVScreenGrid::addBackButton(CCNode* view, const char* textKey, CCObject* target,
                                      SEL_MenuHandler selector, int z, int tag) {
    KVButton* back = KVButton::createWithLabel(localizeString(kvdata::newString(textKey)), 0, 0,
                                               kBackButtonKind, target, selector);
    if (back == nullptr) return nullptr;
    placeBackButton(back);
    view->addChildAtZWithTag(back, z, tag);
    return back;
}

// A button's position is the centre of its item, whatever its anchor.
void KVScreenGrid::placeBackButton(KVButton* button) {
    if (button == nullptr) return;
    button->setPosition(CCPoint(kMargin + button->getContentSize().width / 2, topRowY()));
}

void KVScreenGrid::placeTopRight(KVButton* button) {
    if (button == nullptr) return;
    button->setPosition(CCPoint(window().width - kMargin - button->getContentSize().width / 2, topRowY()));
}

void KVScreenGrid::placeBottomRight(KVButton* button) {
    if (button == nullptr) return;
    const CCSize size = button->getContentSize();
    button->setPosition(CCPoint(window().width - kMargin - size.width / 2, kMargin + size.height / 2));
}

void KVScreenGrid::placeBottomCentre(KVButton* button) {
    if (button == nullptr) return;
    button->setPosition(CCPoint(window().width / 2, kMargin + button->getContentSize().height / 2));
}

void KVScreenGrid::placePearlCounter(KVPearlCountItem* counter) {
    if (counter == nullptr) return;
    counter->setAnchorPoint(CCPoint(1, 0.5f));
    counter->setPosition(CCPoint(window().width - kMargin, topRowY()));
}

CCRect KVScreenGrid::boxOf(const CCNode* node) {
    const CCSize size = node->getContentSize();
    const float wide = size.width * node->getScaleX();
    const float high = size.height * node->getScaleY();
    const CCPoint anchor = node->getAnchorPoint();
    const CCPoint at = node->getPosition();
    return CCRect(at.x - anchor.x * wide, at.y - anchor.y * high, wide, high);
}
