/*
 * Chooses font sizes so that text fits a box or a width, and scales a laid-out node down to a
 * width. sizeToFit and sizeToFitLines try sizes from the one given downward in 1-point steps, and
 * stop at kSmallestLegibleSize. They measure with the shared text renderer in pixels at the
 * director's content scale. Each measurement sets the renderer's font, so the renderer keeps the
 * last font tried. shrinkToWidth measures nothing: it scales the node from its content width.
 */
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
    // The wrap width is in pixels: a box 300 wide at a content scale of 2 gives 600.
    const int limit = static_cast<int>(box.width * scale);
    // From 24 the sizes 24, 23, 22 and so on are tried, and the first whose wrapped text fits both
    // the width and the height is returned.
    for (float tried = size; tried >= kSmallestLegibleSize; tried -= 1.0f) {
        renderer->setFont(fontName, static_cast<int>(tried * scale));
        const CCTextSize laid = renderer->measureWideText(limit, wide.c_str(), length);
        if (laid.width <= limit && laid.height <= box.height * scale) return tried;
    }
    logDebugMessage("labels: \"%s\" does not fit %.0f x %.0f points even at %.0f points", text->c_str(),
                    box.width, box.height, kSmallestLegibleSize);
    // A requested size already below the smallest is returned unchanged, since the loop never
    // runs. Otherwise the smallest size is returned even though the text overflows.
    return std::min(size, kSmallestLegibleSize);
}

float KVLabelFit::lineWidth(CCString* text, const char* fontName, float size) {
    if (text == nullptr) return 0.0f;
    const std::u16string wide = utf8ToUtf16(text->c_str());
    const float scale = CCDirector::getInstance()->getContentScaleFactor();
    CCTextRenderer* renderer = CCTextRenderer::getInstance();
    renderer->setFont(fontName, static_cast<int>(size * scale));
    // The measured width is divided by the scale, so the result is in points.
    return renderer->measureWideText(0, wide.c_str(), static_cast<int>(wide.size())).width / scale;
}

float KVLabelFit::sizeToFitLines(const std::vector<CCString*>& texts, const char* fontName, float size,
                                 float width) {
    std::vector<std::u16string> lines;
    for (CCString* text : texts)
        if (text != nullptr) lines.push_back(utf8ToUtf16(text->c_str()));
    const float scale = CCDirector::getInstance()->getContentScaleFactor();
    const float limit = width * scale;
    CCTextRenderer* renderer = CCTextRenderer::getInstance();
    for (float tried = size; tried >= kSmallestLegibleSize; tried -= 1.0f) {
        renderer->setFont(fontName, static_cast<int>(tried * scale));
        // A size is only kept when every line fits the width on its own. Null texts are left out
        // of the list.
        const bool all = std::all_of(lines.begin(), lines.end(), [&](const std::u16string& line) {
            return renderer->measureWideText(0, line.c_str(), static_cast<int>(line.size())).width <= limit;
        });
        if (all) return tried;
    }
    logDebugMessage("labels: a list of %zu lines does not fit %.0f points even at %.0f points", lines.size(),
                    width, kSmallestLegibleSize);
    return std::min(size, kSmallestLegibleSize);
}

void KVLabelFit::shrinkToWidth(CCNode* label, float width, float minimumScale) {
    if (label == nullptr) return;
    const float natural = label->getContentSize().width;
    // A zero or negative width leaves the label at scale 1, which avoids a division by zero.
    if (natural <= width || natural <= 0) {
        label->setScale(1.0f);
        return;
    }
    // A natural width of 200 for a width of 150 gives 0.75. With a minimum of 0.8 the label is
    // scaled to 0.8, and its 160 points exceed 150, so it is logged.
    const float scale = std::max(width / natural, minimumScale);
    if (natural * scale > width)
        logDebugMessage("labels: a caption of %.0f points does not fit %.0f points at %.0f%%", natural, width,
                        minimumScale * 100);
    label->setScale(scale);
}
