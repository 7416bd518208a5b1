#include "game/hud/KVLabelFit.h"

#include <algorithm>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCNode.h"
#include "engine/textures/CCTextRenderer.h"

using namespace kvengine;

float KVLabelFit::sizeToFit(CCString* text, const char* fontName, float size, const CCSize& box) {
    if (text == nullptr || box.width <= 0 || box.height <= 0) return size;
    // A copy of its own: rebuilding the string's wide copy would free one a caller still holds.
    const std::u16string wide = utf8ToUtf16(text->c_str());
    const int length = static_cast<int>(wide.size());
    // Labels are drawn at the content scale: measure in the same pixels.
    const float scale = CCDirector::getInstance()->getContentScaleFactor();
    CCTextRenderer* renderer = CCTextRenderer::getInstance();
    const int limit = static_cast<int>(box.width * scale);
    for (float tried = size; tried >= kSmallestLegibleSize; tried -= 1.0f) {
        renderer->setFont(fontName, static_cast<int>(tried * scale));
        const CCTextSize laid = renderer->measureWideText(limit, wide.c_str(), length);
        if (laid.width <= limit && laid.height <= box.height * scale) return tried;
    }
    logDebugMessage("labels: \"%s\" does not fit %.0f x %.0f points even at %.0f points", text->c_str(),
                    box.width, box.height, kSmallestLegibleSize);
    return std::min(size, kSmallestLegibleSize);
}

void KVLabelFit::shrinkToWidth(CCNode* label, float width, float minimumScale) {
    if (label == nullptr) return;
    const float natural = label->getContentSize().width;
    if (natural <= width || natural <= 0) {
        label->setScale(1.0f);
        return;
    }
    const float scale = std::max(width / natural, minimumScale);
    if (natural * scale > width)
        logDebugMessage("labels: a caption of %.0f points does not fit %.0f points at %.0f%%", natural, width,
                        minimumScale * 100);
    label->setScale(scale);
}
