#include "LayoutCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/base/CCArray.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/nodes/CCNode.h"
#include "engine/nodes/CCProtocols.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextRenderer.h"

using namespace kvengine;

namespace layouttest {

// Every drawing of content/art with a text element (the content check in LayoutCheckTest keeps
// this list and the drawings together). The splash picture is no frame and no screen checked here.
const char* const kPicturesWithText[7] = {"KV_Logo.png",
                                          "triple_bounce.png",
                                          "big_bluff.png",
                                          "super_bounce.png",
                                          "double_kiss.png",
                                          "double_bounce.png",
                                          "KV_bubbleAbout_Credits Fonts.png"};

bool showsPictureWithText(CCNode* node) {
    auto* sprite = dynamic_cast<CCSprite*>(node);
    if (sprite == nullptr || sprite->getTexture() == nullptr || node->asLabelProtocol() != nullptr)
        return false;
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    for (const char* name : kPicturesWithText)
        if (frames->hasSpriteFrame(name) && sprite->isFrameDisplayed(frames->findSpriteFrameByName(name)))
            return true;
    return false;
}

namespace {

CCNode* childAt(CCArray* children, unsigned i) {
    return static_cast<CCNode*>(children->objectAtIndex(i));
}

bool isLabel(CCNode* node) {
    return node->asLabelProtocol() != nullptr;
}

// What puts colour on the screen by itself: a sprite (a label is one too) or a colour layer.
bool isPicture(CCNode* node) {
    // A sprite without a texture only holds its children.
    if (auto* sprite = dynamic_cast<CCSprite*>(node)) return sprite->getTexture() != nullptr;
    return dynamic_cast<CCLayerColor*>(node) != nullptr;
}

// The class's own name: not every engine class declares one for className().
std::string classOf(CCNode* node) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name != nullptr ? name : node->className();
    std::free(name);
    const std::string engine = "kvengine::";
    if (result.rfind(engine, 0) == 0) result.erase(0, engine.size());
    return result;
}

bool isTransparent(CCNode* node) {
    CCRGBAProtocol* rgba = node->asRGBAProtocol();
    return rgba != nullptr && rgba->getOpacity() == 0;
}

// A turning or glowing picture (drawn with additive light) is decoration, not a surface that a
// text stands on.
bool isDecoration(CCNode* node) {
    for (CCNode* at = node; at != nullptr; at = at->getParent())
        if (at->getRotation() != 0.0f) return true;
    auto* sprite = dynamic_cast<CCSprite*>(node);
    return sprite != nullptr && sprite->getBlendFunc().dst == GL_ONE;
}

std::string format(const Box& box) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", box.left, box.bottom, box.right, box.top);
    return text;
}

float overlap(float a0, float a1, float b0, float b1) {
    return std::min(a1, b1) - std::max(a0, b0);
}

bool isAncestor(CCNode* ancestor, CCNode* node) {
    for (CCNode* up = node->getParent(); up != nullptr; up = up->getParent())
        if (up == ancestor) return true;
    return false;
}

// The caption of a button that carries nothing else: the label is a child of a menu item whose
// other children are its own pictures. A price beside a pearl, or a count beside an icon, is
// placed with its neighbour and stands off the middle on purpose.
bool isLoneCaption(CCNode* label) {
    auto* item = dynamic_cast<CCMenuItem*>(label->getParent());
    if (item == nullptr) return false;
    auto* pictured = dynamic_cast<CCMenuItemSprite*>(item);
    CCArray* children = item->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        CCNode* other = childAt(children, i);
        if (other == label || !other->isVisible()) continue;
        if (pictured != nullptr &&
            (other == pictured->getNormalImage() || other == pictured->getSelectedImage() ||
             other == pictured->getDisabledImage()))
            continue;
        return false;
    }
    return true;
}

bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

} // namespace

// The part of a label's content that its letters take: all of it, except for a label laid out in
// a fixed box, whose lines take the measured size at their alignment.
void inkOf(CCNode* node, CCPoint& origin, CCSize& size) {
    origin = CCPoint(0, 0);
    size = node->getContentSize();
    auto* label = dynamic_cast<CCLabelTTF*>(node);
    if (label == nullptr || label->getDimensions().width <= 0 || size.width <= 0) return;
    const std::string text = textOf(node);
    const float scale = label->getDimensions().width / size.width;
    CCTextRenderer* renderer = CCTextRenderer::getInstance();
    renderer->setFont(label->getFontName().c_str(), static_cast<int>(label->getFontSize()));
    const CCTextSize laid = renderer->measureText(static_cast<int>(label->getDimensions().width),
                                                  text.c_str(), static_cast<int>(text.size()));
    const float width = std::min(laid.width / scale, size.width);
    const float height = std::min(laid.height / scale, size.height);
    // At the label's own alignment across the box; its lines are always centred in the box's height.
    const CCTextAlignment alignment = label->getAlignment();
    origin.x = alignment == CCTextAlignment::kLeft     ? 0
               : alignment == CCTextAlignment::kCenter ? (size.width - width) / 2
                                                       : size.width - width;
    origin.y = (size.height - height) / 2;
    size = CCSize(width, height);
}

Box worldBox(CCNode* node) {
    CCPoint o;
    CCSize size;
    if (isLabel(node))
        inkOf(node, o, size);
    else
        size = node->getContentSize();
    const CCPoint corners[] = {node->convertToWorldSpace(CCPoint(o.x, o.y)),
                               node->convertToWorldSpace(CCPoint(o.x + size.width, o.y)),
                               node->convertToWorldSpace(CCPoint(o.x, o.y + size.height)),
                               node->convertToWorldSpace(CCPoint(o.x + size.width, o.y + size.height))};
    Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const CCPoint& p : corners) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
    }
    return box;
}

std::string textOf(CCNode* node) {
    CCLabelProtocol* label = node->asLabelProtocol();
    const char* text = label != nullptr ? label->getString() : nullptr;
    return text != nullptr ? text : "";
}

std::string describe(CCNode* node, CCNode* root) {
    std::string path;
    for (CCNode* at = node; at != nullptr; at = at->getParent()) {
        std::string step = classOf(at);
        if (at->getTag() != -1) step += "#" + std::to_string(at->getTag());
        path = path.empty() ? step : step + "/" + path;
        if (at == root) break;
    }
    const std::string text = textOf(node);
    return text.empty() ? path : path + " \"" + text + "\"";
}

void LayoutCheck::check(CCNode* root, const std::string& where) {
    m_root = root;
    m_where = where;
    m_drawn.clear();
    m_targets.clear();
    if (root == nullptr) {
        fault("no screen to check");
        return;
    }
    collect(root, true);
    for (const Drawn& drawn : m_drawn) {
        if (isLabel(drawn.node)) {
            checkLabel(drawn);
        } else if (showsPictureWithText(drawn.node) && !isTransparent(drawn.node)) {
            const Box box = worldBox(drawn.node);
            if (box.width() > 0 && box.height() > 0)
                (void)checkSeenText(drawn, box, 0, describe(drawn.node, m_root));
        }
    }
    checkTouchTargets();
}

void LayoutCheck::collect(CCNode* node, bool parentShown) {
    if (!parentShown || !node->isVisible() || node->getScaleX() == 0.0f || node->getScaleY() == 0.0f) return;
    if (node != m_root &&
        std::find(m_ignoredTags.begin(), m_ignoredTags.end(), node->getTag()) != m_ignoredTags.end())
        return;
    CCArray* children = node->getChildren();
    const unsigned count = children != nullptr ? children->count() : 0;
    // The engine's own order: children below zero, the node itself, the others.
    unsigned i = 0;
    for (; i < count && childAt(children, i)->getZOrder() < 0; ++i)
        collect(childAt(children, i), true);
    m_drawn.push_back(Drawn{node, static_cast<int>(m_drawn.size())});
    for (; i < count; ++i)
        collect(childAt(children, i), true);

    auto* menu = dynamic_cast<CCMenu*>(node);
    if (menu != nullptr && menu->isTouchEnabled()) {
        for (unsigned c = 0; c < count; ++c) {
            auto* item = dynamic_cast<CCMenuItem*>(childAt(children, c));
            if (item != nullptr && item->isVisible() && item->isEnabled() && item->getScaleX() != 0.0f)
                m_targets.push_back(item);
        }
    }
}

void LayoutCheck::checkLabel(const Drawn& label) {
    CCNode* node = label.node;
    const std::string text = textOf(node);
    // A label's shadow or outline copy is checked with the label itself.
    if (blank(text) || isTransparent(node) || (node->getParent() != nullptr && isLabel(node->getParent())))
        return;
    const Box box = worldBox(node);
    if (box.width() <= 0 || box.height() <= 0) return;
    const std::string name = describe(node, m_root);
    // A label's box holds the font's whole line: room above and below the letters that may
    // overlap a neighbour without hiding any of the text.
    const float leading = box.height() * kLeading;

    if (!checkSeenText(label, box, leading, name)) return;

    // A button's only caption stands in its middle, whatever the language's word.
    if (isLoneCaption(node)) {
        const Box button = worldBox(node->getParent());
        const float off = (box.left + box.right) / 2 - (button.left + button.right) / 2;
        if (std::abs(off) > kOffCentre) {
            char by[48];
            std::snprintf(by, sizeof by, " stands %.1f points %s of the middle of ", std::abs(off),
                          off > 0 ? "right" : "left");
            fault(name + " " + format(box) + by + describe(node->getParent(), m_root) + " " + format(button));
        }
    }

    // What it is drawn on: the topmost picture under its centre, drawn before it, that is not the
    // screen's backdrop and not a speck of decoration.
    const float cx = (box.left + box.right) / 2;
    const float cy = (box.bottom + box.top) / 2;
    const Drawn* under = nullptr;
    for (const Drawn& drawn : m_drawn) {
        if (drawn.order >= label.order) break;
        CCNode* candidate = drawn.node;
        if (!isPicture(candidate) || isLabel(candidate) || isTransparent(candidate) ||
            isDecoration(candidate))
            continue;
        if (isAncestor(node, candidate)) continue;
        const Box b = worldBox(candidate);
        if (!b.contains(cx, cy)) continue;
        if (b.width() >= m_window.width * 0.9f && b.height() >= m_window.height * 0.9f) continue;
        if (b.width() < box.height() || b.height() < box.height() * 0.75f) continue;
        under = &drawn;
    }
    if (under != nullptr) {
        const Box b = worldBox(under->node);
        if (box.width() > b.width() + kSlack || box.height() > b.height() + 2 * leading)
            fault(name + " " + format(box) + " is larger than " + describe(under->node, m_root) + " " +
                  format(b) + " it is drawn on");
        else if (box.left < b.left - kSlack || box.right > b.right + kSlack ||
                 box.bottom < b.bottom - leading || box.top > b.top + leading)
            fault(name + " " + format(box) + " runs past " + describe(under->node, m_root) + " " + format(b) +
                  " it is drawn on");
    }
}

bool LayoutCheck::checkSeenText(const Drawn& text, const Box& box, float leading, const std::string& name) {
    CCNode* node = text.node;
    // Wholly outside, a text waits off stage for its entrance: only one cut by an edge is seen.
    const bool inside = box.left >= -kSlack && box.bottom >= -kSlack &&
                        box.right <= m_window.width + kSlack && box.top <= m_window.height + kSlack;
    const bool outside =
        box.right <= 0 || box.left >= m_window.width || box.top <= 0 || box.bottom >= m_window.height;
    if (outside) return false;
    if (!inside) fault(name + " " + format(box) + " leaves the window");

    // Whatever is drawn after it over its rectangle hides that part.
    for (const Drawn& drawn : m_drawn) {
        if (drawn.order <= text.order) continue;
        CCNode* above = drawn.node;
        if (!isPicture(above) || isTransparent(above) || isAncestor(node, above) || isAncestor(above, node))
            continue;
        const Box b = worldBox(above);
        if (overlap(box.left, box.right, b.left, b.right) > kSlack * 2 &&
            overlap(box.bottom, box.top, b.bottom, b.top) > std::max(kSlack * 2, leading))
            fault(name + " " + format(box) + " is partly hidden by " + describe(above, m_root) + " " +
                  format(b));
    }
    return true;
}

void LayoutCheck::checkTouchTargets() {
    for (CCNode* a : m_targets) {
        const Box boxA = worldBox(a);
        const float cx = (boxA.left + boxA.right) / 2;
        const float cy = (boxA.bottom + boxA.top) / 2;
        for (CCNode* b : m_targets) {
            if (a == b) continue;
            const Box boxB = worldBox(b);
            if (boxB.contains(cx, cy))
                fault("a tap at the centre of " + describe(a, m_root) + " " + format(boxA) + " reaches " +
                      describe(b, m_root) + " " + format(boxB));
        }
    }
}

void LayoutCheck::fault(const std::string& text) {
    m_faults.push_back(m_where + ": " + text);
}

} // namespace layouttest
