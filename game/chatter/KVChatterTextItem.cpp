/*
 * Fills the base item's hooks for the full box: three lines a page whatever the font, every page
 * typed out, and a label place that shifts with the wide-screen flag. It keeps the step's voice
 * until cleanup.
 */
#include "game/chatter/KVChatterTextItem.h"

#include "engine/director/CCDirector.h"

using namespace kvengine;

KVChatterTextItem::KVChatterTextItem(CCString* text, int width, int height, int margin,
                                     const ccColor3B& highlight, const std::string& fontFile, float scale,
                                     CCObject* voice)
    : m_voice(voice) {
    build(text, width, height, margin, highlight, fontFile, scale);
}

void KVChatterTextItem::cleanupBeforeDelete() {
    m_voice.reset();
    KVChatterTextItemBase::cleanupBeforeDelete();
}

int KVChatterTextItem::linesPerPage(const CCBMFontConfiguration*, int, float) const {
    return kLinesPerPage;
}

CCPoint KVChatterTextItem::labelPosition(int height, int margin) const {
    // Height 73 and margin 10 give y 41.5, so the label sits at (245, 181.5) when wide and (181,
    // 213.5) otherwise.
    const float y = static_cast<float>(height + margin) / 2;
    if (CCDirector::wideScreen != 0) return CCPoint(static_cast<float>(margin) / 2 + 240, y + 140);
    return CCPoint(static_cast<float>(margin) / 2 + 176, y + 172);
}
