#include "DriverReader.h"

#include <algorithm>
#include <utility>

#include "engine/director/CCScene.h"
#include "game/chatter/KVChatterLightTextItem.h"
#include "game/chatter/KVChatterLightTextView.h"
#include "game/chatter/KVChatterManager.h"
#include "game/chatter/KVChatterTextItem.h"
#include "game/chatter/KVChatterTextView.h"
#include "game/data/KVDialogueService.h"

namespace kvdriver {

namespace {

// The text of the shown dialogue step, or null (no dialogue, a picture step, refused touches, a
// dialogue put aside for a gesture beside it).
KVChatterTextItemBase* shownText(KVChatterManager*& chatter) {
    chatter = dynamic_cast<KVChatterManager*>(KVDialogueService::existing());
    if (chatter == nullptr || !chatter->isChatterRunning() || chatter->isAside()) return nullptr;
    kvengine::CCScene* scene = chatter->getDialogueScene();
    kvengine::CCNode* view =
        scene != nullptr ? scene->getChildByTag(KVChatterManager::kTextViewTag) : nullptr;
    if (auto* full = dynamic_cast<KVChatterTextView*>(view)) return full->getTextItem();
    if (auto* light = dynamic_cast<KVChatterLightTextView*>(view)) return light->getTextItem();
    return nullptr;
}

} // namespace

DialogueReader::DialogueReader(int frames, std::string shotPrefix)
    : m_frames(std::max(frames, 3)), m_shotPrefix(std::move(shotPrefix)) {}

DialogueReader::Action DialogueReader::update(int frame) {
    Action action;
    KVChatterManager* chatter = nullptr;
    KVChatterTextItemBase* text = shownText(chatter);
    if (text == nullptr || text->isFinished()) {
        m_page.clear();
        return action;
    }
    const std::string page = chatter->getLoadedChatterName() + "-" + std::to_string(chatter->getStep()) +
                             "-" + std::to_string(text->getPage());
    const bool whole = text->getRevealed() >= static_cast<float>(text->getCharactersInPage());
    if (page != m_page || whole != m_whole) {
        m_page = page;
        m_whole = whole;
        m_seenFrame = frame;
        // The picture of a whole page, on the next frame: a page the player puts aside by acting
        // beside a light box is hidden long before the reader would turn it.
        if (whole && !m_shotPrefix.empty()) {
            action.shotFrame = frame + 1;
            action.shotName = m_shotPrefix + "-" + page + ".png";
        }
    }
    if (frame - m_seenFrame >= m_frames) {
        action.click = true;
        m_seenFrame = frame;
    }
    return action;
}

} // namespace kvdriver
