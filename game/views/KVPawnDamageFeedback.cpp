/*
 * Shows floating damage and heal figures over one pawn. KVPawnDamageFeedback observes action
 * notices and picks a free KVDamageFeedback, or makes one when all are busy, and places it at the
 * base height. It then pushes the figures still showing upward and lifts any whose text would
 * overlap the one below. Each KVDamageFeedback runs a label fade that ends in releaseFigure, and
 * that is what makes the figure free for reuse. Splash sizes give the step height that the parent
 * reads right after show.
 */
#include "game/views/KVPawnDamageFeedback.h"

#include <algorithm>
#include <vector>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVPawn.h"
#include "game/views/KVPawnV.h"
#include "game/views/KVViewText.h"
#include "game/world/KVActionEvent.h"

using kvengine::CCPoint;
using kvengine::CCSprite;

namespace {

// The label, the bubbles and the heal panel all stay shown for 2 s, then fade for 0.4 s.
constexpr float kShownSeconds = 2.0f;
constexpr float kFadeSeconds = 0.4f;

void pawnDamageFeedbackShowFrame(CCSprite* sprite, const char* name) {
    if (kvengine::CCSpriteFrame* frame =
            kvengine::CCSpriteFrameCache::getInstance()->findSpriteFrameByName(name))
        sprite->setDisplayFrame(frame);
}

// This leaves the sprite at opacity 0 but still visible. The next show resets the opacity to 255.
kvengine::CCFiniteTimeAction* holdThenFade() {
    return kvengine::CCSequence::createWithTwoActions(
        kvengine::CCDelayTime::createWithDuration(kShownSeconds),
        kvengine::CCFadeOut::createWithDuration(kFadeSeconds));
}

// These are the only event types that get a figure. The same test decides whether show raises the
// step height to half the text.
bool isShownType(int type) {
    return KVActionEvent::isHit(type) || type == KVActionEvent::Heal;
}

} // namespace

// ---- KVDamageFeedback ----

bool KVDamageFeedback::initWithAction(KVActionEvent* event) {
    // The label sits above both bubbles (z 10 over 5 and 0). It starts hidden and empty until show
    // fills it.
    m_label = kvengine::CCLabelTTF::createWithString("", HUD_FONT->c_str(), 16.0f);
    if (m_label != nullptr) {
        m_label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        m_label->setScale(1.2f);
        m_label->setVisible(false);
        addChildAtZ(m_label, 10);
    }
    m_front = KVPawnV::spriteOfFrame("KV_DommageBulleBlanche1.png");
    m_back = KVPawnV::spriteOfFrame("KV_DommageBulleBlanche2.png");
    // Both bubbles are used below without null checks, because spriteOfFrame always returns a
    // sprite.
    for (CCSprite* bubble : {m_front.get(), m_back.get()}) {
        bubble->setScale(2.0f);
        bubble->setAnchorPoint(CCPoint(0.5f, 0.4f));
        bubble->setVisible(false);
    }
    addChildAtZ(m_front, 5);
    addChildAtZ(m_back, 0);
    // Makes the first figure visible at once, so a new figure is busy as soon as it is built.
    show(event);
    return true;
}

void KVDamageFeedback::show(KVActionEvent* event) {
    std::string text;
    if (event != nullptr && KVActionEvent::isHit(event->type)) {
        // The blow's ratio is capped at 1, so the splash peaks at 6 times its frame size at most.
        const float r = std::min(event->ratio, 1.0f);
        // The size the splash settles at after its overshoot. For example, r = 0.4 gives a peak
        // scale of 3 and a settle of 1.5; r = 1 gives a peak of 6 and a settle of 3.
        const float settle = (1.0f + 5.0f * r) / 2.0f;
        text = kvviewtext::formatLocalised("Injured pawn", {event->value});
        if (m_label != nullptr) {
            m_label->setColor(kvengine::ccColor3B{255, 0, 0});
            m_label->setPosition(CCPoint(0.0f, 0.0f));
        }
        // Stopping earlier actions lets a reused figure restart its swell from 0.1 without an
        // older fade still running.
        m_front->stopAllActions();
        m_back->stopAllActions();
        // The frames are swapped against their construction names: the front now shows sheet 2 and
        // the back sheet 1.
        pawnDamageFeedbackShowFrame(m_front, "KV_DommageBulleBlanche2.png");
        pawnDamageFeedbackShowFrame(m_back, "KV_DommageBulleBlanche1.png");
        m_front->setScale(0.1f);
        m_front->setVisible(true);
        m_front->setOpacity(255);
        kvengine::CCFiniteTimeAction* const frontSteps[] = {
            kvengine::CCDelayTime::createWithDuration(0.05f),
            kvengine::CCScaleTo::createWithDurationScale(0.08f, 1.0f + 5.0f * r),
            kvengine::CCScaleTo::createWithDurationScale(0.06f, settle), holdThenFade()};
        m_front->runAction(kvengine::CCSequence::createWithActionList(frontSteps, 4));
        m_back->setScale(0.1f);
        m_back->setVisible(true);
        m_back->setOpacity(255);
        m_back->runAction(kvengine::CCSequence::createWithTwoActions(
            kvengine::CCScaleTo::createWithDurationScale(0.1f, settle), holdThenFade()));
        // The step is 0.4 of the settled splash height. For example, a 40-point frame with settle
        // 1.5 gives 40 × 1.5 × 0.4 = 24 points.
        m_height = m_front->getContentSize().height * settle * 0.5f * 0.8f;
    } else if (event != nullptr && event->type == KVActionEvent::Heal) {
        // Without a KVPawn target, the heal text reports 0 and 0 for the current and maximum hit
        // points.
        auto* pawn = event->target != nullptr && event->target->isKindOf("KVPawn")
                         ? static_cast<KVPawn*>(event->target)
                         : nullptr;
        const int hp = pawn != nullptr ? pawn->getHitPoints() : 0;
        const int maxHP = pawn != nullptr ? pawn->getMaxHP() : 0;
        text = kvviewtext::formatLocalised("Healed pawn", {event->value, hp, maxHP});
        if (m_label != nullptr) {
            m_label->setColor(kvengine::ccColor3B{0, 255, 0});
            m_label->setPosition(CCPoint(0.0f, 5.0f));
        }
        m_front->stopAllActions();
        // A heal keeps the back bubble untouched and turns the front into a green panel at scale
        // 2. Its step is the panel's unscaled height.
        pawnDamageFeedbackShowFrame(m_front, "Kv_EncartHP_Vert.png");
        m_front->setScale(2.0f);
        m_front->setVisible(true);
        m_front->setOpacity(255);
        m_front->runAction(holdThenFade());
        m_height = m_front->getContentSize().height;
    } else if (m_label != nullptr) {
        // For any other event the previous text is kept. The label's fade and release still run.
        text = m_label->getString();
    }
    if (m_label != nullptr) {
        m_label->stopAllActions();
        m_label->setString(text.c_str());
        // A small blow's splash is shorter than its number: a step of at least half the text's
        // height keeps figures pushed up by two steps from writing over each other.
        if (event != nullptr && isShownType(event->type))
            m_height = std::max(m_height, 0.5f * m_label->getContentSize().height * m_label->getScaleY());
        m_label->setVisible(true);
        m_label->setOpacity(255);
        // The figure stays busy for 2 + 0.4 + 0.2 = 2.6 s. The last step frees it through
        // releaseFigure.
        kvengine::CCFiniteTimeAction* const steps[] = {
            kvengine::CCDelayTime::createWithDuration(kShownSeconds),
            kvengine::CCFadeOut::createWithDuration(kFadeSeconds),
            kvengine::CCDelayTime::createWithDuration(0.2f),
            kvengine::CCCallFunc::createWithTargetSelector(
                this, callfunc_selector(KVDamageFeedback::releaseFigure))};
        m_label->runAction(kvengine::CCSequence::createWithActionList(steps, 4));
    }
    // The position goes back to the origin here. The parent sets the real height right after this
    // call.
    setPosition(CCPoint(0.0f, 0.0f));
    m_busy = true;
}

// With anchor 0.5 and scale 1.2, a 20-point-high text spans 24 points. The bottom is then 12 below
// the label's y and the top 12 above.
float KVDamageFeedback::getTextBottom() const {
    if (m_label == nullptr) return 0.0f;
    const float high = m_label->getContentSize().height * m_label->getScaleY();
    return m_label->getPosition().y - m_label->getAnchorPoint().y * high;
}

float KVDamageFeedback::getTextTop() const {
    if (m_label == nullptr) return 0.0f;
    const float high = m_label->getContentSize().height * m_label->getScaleY();
    return m_label->getPosition().y + (1.0f - m_label->getAnchorPoint().y) * high;
}

void KVDamageFeedback::releaseFigure() {
    m_busy = false;
}

// Actions are stopped first, because the label's sequence holds a call back into this figure.
void KVDamageFeedback::cleanupBeforeDelete() {
    for (kvengine::CCNode* node : std::initializer_list<kvengine::CCNode*>{m_label, m_front, m_back})
        if (node != nullptr) node->stopAllActions();
    m_label.reset();
    m_front.reset();
    m_back.reset();
    CCNode::cleanupBeforeDelete();
}

// ---- KVPawnDamageFeedback ----

bool KVPawnDamageFeedback::initWithPawn(KVPawn* pawn) {
    if (pawn == nullptr) {
        kvengine::logDebugMessage("KVPawnDamageFeedback::initWithPawn: no pawn");
        return false;
    }
    // The figure list starts empty and grows only when every existing figure is busy.
    auto* figures = new kvengine::CCMutableArray<KVDamageFeedback*>();
    m_figures.adopt(figures);
    m_pawn = pawn;
    // The observer runs for every action notice. onAction keeps only those aimed at this pawn.
    kvengine::CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVPawnDamageFeedback::onAction), EVENT_ACTION);
    return true;
}

void KVPawnDamageFeedback::onAction(kvengine::CCNotification* notification) {
    kvengine::CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    if (object == nullptr || !object->isKindOf("KVActionEvent") || m_pawn == nullptr) return;
    auto* event = static_cast<KVActionEvent*>(object);
    // Figures are shown only for hits and heals aimed at this pawn.
    if (event->target != m_pawn || !isShownType(event->type)) return;

    // The count is taken before a new figure may be appended. Both loops then see only the older
    // figures.
    const unsigned n = m_figures->count();
    KVDamageFeedback* chosen = nullptr;
    // Takes the first free figure in list order, so older slots are reused before new ones are
    // made.
    for (unsigned i = 0; i < n && chosen == nullptr; ++i) {
        KVDamageFeedback* figure = m_figures->objectAtIndex(i);
        if (!figure->isBusy()) {
            chosen = figure;
            chosen->show(event);
        }
    }
    if (chosen == nullptr) {
        chosen = new KVDamageFeedback();
        // On failure the figure is still added, and it is logged only.
        if (!chosen->initWithAction(event))
            kvengine::logDebugMessage("damage feedback: a figure could not be made");
        m_figures->addObject(chosen);
        addChildAtZ(chosen, 0);
        // The array and the node tree now hold the figure, so the reference from new is dropped.
        chosen->release();
    }
    const float h = chosen->getStepHeight();
    // The new figure sits one step below the base. For example, radius 20 and step 15 give y = 20
    // + 10 - 15 = 15, and its text rises from there.
    chosen->setPosition(CCPoint(0.0f, m_pawn->getRadius() + 10.0f - h));
    std::vector<KVDamageFeedback*> showing{chosen};
    for (unsigned i = 0; i < n; ++i) {
        KVDamageFeedback* figure = m_figures->objectAtIndex(i);
        if (figure == chosen || !figure->isBusy()) continue;
        const CCPoint at = figure->getPosition();
        // Each figure still showing rises by twice the new figure's step. With a step of 15, a
        // figure at y 15 moves to 45.
        figure->setPosition(CCPoint(at.x, at.y + 2.0f * h));
        showing.push_back(figure);
    }
    // A small figure shown under a big one steps less than the big one sits below the base, so
    // the push alone can leave the two numbers on each other: each figure is lifted, lowest
    // first, until its text clears the text under it.
    std::stable_sort(showing.begin(), showing.end(), [](KVDamageFeedback* a, KVDamageFeedback* b) {
        return a->getPosition().y < b->getPosition().y;
    });
    for (size_t i = 1; i < showing.size(); ++i) {
        KVDamageFeedback* below = showing[i - 1];
        KVDamageFeedback* figure = showing[i];
        // The lowest height at which this text's bottom meets the top of the text below. For
        // example, if the text below is at y 15 with top +12 and this bottom is -12, the result is
        // 39.
        const float lowest = below->getPosition().y + below->getTextTop() - figure->getTextBottom();
        const CCPoint at = figure->getPosition();
        if (at.y < lowest) figure->setPosition(CCPoint(at.x, lowest));
    }
}

void KVPawnDamageFeedback::cleanupBeforeDelete() {
    // Removes every registration of this node, so no notice reaches a figure list that is being
    // dropped.
    kvengine::CCNotificationCenter::getInstance()->removeObserver(this, nullptr);
    m_figures.reset();
    m_pawn.reset();
    CCNode::cleanupBeforeDelete();
}
