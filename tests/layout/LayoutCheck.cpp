#include "LayoutCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <typeinfo>

#include "LayoutNodes.h"
#include "engine/base/CCArray.h"
#include "engine/director/CCDirector.h"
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
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureCache.h"
#include "game/menu/KVScrollScalableItem.h"
#include "support/TextureKeeper.h"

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

namespace {
Box layoutCheckBoxOf(CCNode* node, const CCPoint& o, const CCSize& size);
} // namespace

Box worldBox(CCNode* node) {
    CCPoint o;
    CCSize size;
    if (isLabel(node))
        inkOf(node, o, size);
    else
        size = node->getContentSize();
    return layoutCheckBoxOf(node, o, size);
}

Box contentBox(CCNode* node) {
    return layoutCheckBoxOf(node, CCPoint(0, 0), node->getContentSize());
}

namespace {
Box layoutCheckBoxOf(CCNode* node, const CCPoint& o, const CCSize& size) {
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
} // namespace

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
    m_rowItems.clear();
    m_carousels.clear();
    m_roles.clear();
    m_alpha.clear();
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
    checkCoveredFrames();
    checkTouchTargets();
    checkRows();
    checkSiblingSizes();
    checkCutPictures();
    checkCarousels();
    checkTilesOnBands();
    checkScreenBelow();
    checkBackdropEdges();
    checkBackdropKeyArt();
    checkCovering();
    checkCorners();
    checkTabsOverBars();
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
    if (auto* carousel = dynamic_cast<KVScrollScalableItem*>(node)) m_carousels.push_back(carousel);
    for (; i < count; ++i)
        collect(childAt(children, i), true);

    auto* menu = dynamic_cast<CCMenu*>(node);
    if (menu != nullptr && menu->isTouchEnabled()) {
        for (unsigned c = 0; c < count; ++c) {
            auto* item = dynamic_cast<CCMenuItem*>(childAt(children, c));
            if (item == nullptr || !item->isVisible() || item->getScaleX() == 0.0f) continue;
            if (item->isEnabled()) m_targets.push_back(item);
            // A row of tabs, a menu each, is seen whole: the chosen tab, disabled while chosen,
            // still takes its place in it.
            if (item->isEnabled() || count == 1) m_rowItems.push_back(item);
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

    const Drawn* under = pictureUnder(label, box);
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
    checkCentring(label, box, under, name);
    checkEdgesUnder(label, box, under, leading, name);

    // The text of the chosen language's table, not the English one's.
    if (m_texts != nullptr && m_texts->language != "en") {
        const std::string shown = TextTables::normalise(text);
        if (m_texts->english.count(shown) != 0 && m_texts->chosen.count(shown) == 0)
            fault("[language] " + name + " is a text of the English table on a screen in " +
                  m_texts->language);
    }

    // Its role among the labels of sibling items: the path of classes and tags from the root, its
    // place among its parent's labels, its font and colour.
    if (CCNode* parent = node->getParent()) {
        // The classes only: sibling items often carry tags of their own (their index).
        std::string role;
        for (CCNode* at = parent; at != nullptr; at = at->getParent()) {
            role = classOf(at) + "/" + role;
            if (at == m_root) break;
        }
        int index = 0;
        CCArray* siblings = parent->getChildren();
        for (unsigned i = 0; siblings != nullptr && i < siblings->count(); ++i) {
            CCNode* sibling = childAt(siblings, i);
            if (sibling == node) break;
            if (isLabel(sibling)) ++index;
        }
        float size = node->getContentSize().height;
        // A label drawn with a shadow or outline copy sets its letters in that copy's font.
        CCNode* letters = node;
        CCArray* inner = node->getChildren();
        for (unsigned i = 0;
             inner != nullptr && i < inner->count() && dynamic_cast<CCLabelTTF*>(letters) == nullptr; ++i)
            if (dynamic_cast<CCLabelTTF*>(childAt(inner, i)) != nullptr) letters = childAt(inner, i);
        if (auto* ttf = dynamic_cast<CCLabelTTF*>(letters)) {
            size = ttf->getFontSize();
            role += ttf->getFontName();
            if (letters != node) size *= std::abs(letters->getScaleY());
        }
        for (CCNode* at = node; at != nullptr; at = at->getParent()) {
            size *= std::abs(at->getScaleY());
            if (at == m_root) break;
        }
        if (CCRGBAProtocol* rgba = node->asRGBAProtocol()) {
            const ccColor3B c = rgba->getColor();
            role += " " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        }
        role += " #" + std::to_string(node->getTag()) + " label " + std::to_string(index);
        m_roles[role].emplace_back(node, size);
    }
}

const LayoutCheck::Drawn* LayoutCheck::pictureUnder(const Drawn& label, const Box& box) const {
    // What it is drawn on: the topmost picture under its centre, drawn before it, that is not the
    // screen's backdrop and not a speck of decoration.
    const float cx = (box.left + box.right) / 2;
    const float cy = (box.bottom + box.top) / 2;
    const Drawn* under = nullptr;
    for (const Drawn& drawn : m_drawn) {
        if (drawn.order >= label.order) break;
        CCNode* candidate = drawn.node;
        if (!mayBackCaption(label.node, candidate)) continue;
        const Box b = worldBox(candidate);
        if (!b.contains(cx, cy)) continue;
        if (b.width() >= m_window.width * 0.9f && b.height() >= m_window.height * 0.9f) continue;
        if (b.width() < box.height() || b.height() < box.height() * 0.75f) continue;
        under = &drawn;
    }
    return under;
}

// A label whose own box is set in the middle of the picture it is drawn on (or, drawn on the open
// screen, in the middle of the window) is meant to stand there: its letters must too. A box laid
// out wider than its text, at the left or right, leaves them off that middle.
void LayoutCheck::checkCentring(const Drawn& label, const Box& ink, const Drawn* under,
                                const std::string& name) {
    CCNode* node = label.node;
    if (isLoneCaption(node)) return; // checked against its button
    const Box whole = contentBox(node);
    const float middle = (whole.left + whole.right) / 2;

    // A caption centred across a bar (a name tab) but standing just below or above it, the bar
    // left empty: it was meant to stand on it.
    for (const Drawn& drawn : m_drawn) {
        if (drawn.order >= label.order) break;
        CCNode* bar = drawn.node;
        if ((under != nullptr && bar == under->node) || !mayBackCaption(node, bar)) continue;
        const Box b = worldBox(bar);
        if (std::abs((b.left + b.right) / 2 - middle) > kSlack * 2) continue;
        if (b.width() < ink.width() || b.height() < ink.height() * 0.75f || b.height() > ink.height() * 4)
            continue;
        if (b.width() >= m_window.width * 0.9f) continue;
        const float gap = std::max(b.bottom - ink.top, ink.bottom - b.top);
        if (gap < -ink.height() * 0.25f || gap > ink.height()) continue;
        bool carriesText = false;
        for (const Drawn& other : m_drawn) {
            if (other.order <= drawn.order || !isLabel(other.node) || blank(textOf(other.node))) continue;
            const Box t = worldBox(other.node);
            carriesText = carriesText || b.contains((t.left + t.right) / 2, (t.bottom + t.top) / 2);
        }
        if (carriesText) continue;
        fault("[off-centre] " + name + " " + format(ink) + " stands " +
              (ink.top <= b.bottom + 1 ? "below " : "above ") + describe(bar, m_root) + " " + format(b) +
              ", the empty bar it is centred on");
    }
    Box reference = m_visible;
    std::string what = "the window";
    if (under != nullptr) {
        reference = worldBox(under->node);
        what = describe(under->node, m_root) + " " + format(reference);
    }
    const float centre = (reference.left + reference.right) / 2;
    if (std::abs(middle - centre) > kSlack * 2) return; // set elsewhere on purpose
    const float off = (ink.left + ink.right) / 2 - centre;
    if (std::abs(off) <= kOffCentre) return;
    char by[64];
    std::snprintf(by, sizeof by, " stands %.1f points %s of the middle of ", std::abs(off),
                  off > 0 ? "right" : "left");
    fault("[off-centre] " + name + " " + format(ink) + by + what + ", where its box " + format(whole) +
          " is set");
}

// A caption across the edge of a picture drawn under it (an icon, a bar, a band) that is not the
// one it stands on: part of its letters on the picture, part off it.
void LayoutCheck::checkEdgesUnder(const Drawn& label, const Box& ink, const Drawn* under, float leading,
                                  const std::string& name) {
    const float depth = std::max(kSlack * 2, leading);
    for (const Drawn& drawn : m_drawn) {
        if (drawn.order >= label.order) break;
        // What the picture it stands on hides is not seen under it.
        if (under != nullptr && drawn.order < under->order) continue;
        CCNode* candidate = drawn.node;
        if (!mayBackCaption(label.node, candidate)) continue;
        const Box b = worldBox(candidate);
        if (b.width() >= m_window.width * 0.9f && b.height() >= m_window.height * 0.9f) continue;
        // Specks smaller than the letters are marks beside the text, not what it stands on.
        if (b.width() < ink.height() || b.height() < ink.height()) continue;
        const float inX = overlap(ink.left, ink.right, b.left, b.right);
        const float inY = overlap(ink.bottom, ink.top, b.bottom, b.top);
        if (inX <= depth || inY <= depth) continue;
        // The letters' rectangle without the font's leading above and below, where it lies over the
        // picture's rectangle: a drawing smaller than the caption (a star above its word) counts
        // only where the two meet.
        const Box letters{std::max(ink.left, b.left), std::max(ink.bottom + leading, b.bottom),
                          std::min(ink.right, b.right), std::min(ink.top - leading, b.top)};
        const bool wholeWidth = letters.left <= ink.left + kSlack && letters.right >= ink.right - kSlack;
        const float share =
            letters.width() > 0 && letters.height() > 0 ? opaqueShare(candidate, letters) : -1;
        bool across = false;
        if (share >= 0) {
            // A drawing with a shape of its own (a round icon, a bar with rounded ends): the
            // letters are partly on it and partly beside it.
            across = share > 0.12f && share < 0.85f;
            // Over a part of a wider drawing, its middle may hold a hole (a ring): only a caption
            // the drawing spans is judged by its share.
            (void)wholeWidth;
        } else if (under == nullptr || drawn.node != under->node) {
            // A plain rectangle: letters both on it and beyond a side, each by more than the leading.
            const bool acrossX =
                (ink.left < b.left - depth || ink.right > b.right + depth) && inX < ink.width() - depth;
            const bool acrossY =
                (ink.bottom < b.bottom - depth || ink.top > b.top + depth) && inY < ink.height() - depth;
            across = acrossX || acrossY;
        }
        if (!across) continue;
        char part[48] = "";
        if (share >= 0) std::snprintf(part, sizeof part, " (%.0f %% on it)", share * 100);
        fault("[across-edge] " + name + " " + format(ink) + " runs across the edge of " +
              describe(candidate, m_root) + " " + format(b) +
              (under != nullptr && drawn.node == under->node ? " it is drawn on" : " drawn under it") + part);
    }
}

const std::vector<unsigned char>& LayoutCheck::alphaOf(CCTexture2D* texture) {
    // A sheet the test keeper holds stays true to its file for the whole process: its alpha is
    // read once, not by every check (reading a sheet back was most of a check's time). Any other
    // texture (a render target, drawn anew) is read once per check.
    auto* keeper = dynamic_cast<kvtest::TextureKeeper*>(CCTextureCache::keeper());
    if (keeper != nullptr && keeper->holds(texture)) {
        static std::map<const CCTexture2D*, std::vector<unsigned char>> kept;
        auto found = kept.find(texture);
        if (found == kept.end()) found = kept.emplace(texture, texture->readTexels(true)).first;
        return found->second;
    }
    auto found = m_alpha.find(texture->getName());
    if (found == m_alpha.end()) found = m_alpha.emplace(texture->getName(), texture->readTexels(true)).first;
    return found->second;
}

float LayoutCheck::opaqueShare(CCNode* picture, const Box& over, int across, int up) {
    auto* sprite = dynamic_cast<CCSprite*>(picture);
    if (sprite == nullptr || sprite->getTexture() == nullptr || isLabel(picture)) return -1;
    if (over.width() <= 0 || over.height() <= 0 || across <= 0 || up <= 0) return -1;
    CCTexture2D* texture = sprite->getTexture();
    const int wide = static_cast<int>(texture->getPixelsWide());
    const int high = static_cast<int>(texture->getPixelsHigh());
    if (wide <= 0 || high <= 0) return -1;
    const std::vector<unsigned char>& alpha = alphaOf(texture);
    if (alpha.size() < static_cast<size_t>(wide) * static_cast<size_t>(high)) return -1;
    const float scale = CCDirector::getInstance()->getContentScaleFactor();
    const CCRect rect = sprite->getTextureRectInPixels();
    const CCPoint offset = sprite->getOffsetPositionInPixels();
    int opaque = 0;
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < up; ++j) {
            const CCPoint world(
                over.left + (static_cast<float>(i) + 0.5f) / static_cast<float>(across) * over.width(),
                over.bottom + (static_cast<float>(j) + 0.5f) / static_cast<float>(up) * over.height());
            const CCPoint local = sprite->convertToNodeSpace(world);
            float x = local.x * scale - offset.x;
            float y = local.y * scale - offset.y;
            if (x < 0 || y < 0 || x >= rect.size.width || y >= rect.size.height) continue;
            if (sprite->isFlipX()) x = rect.size.width - 1 - x;
            if (sprite->isFlipY()) y = rect.size.height - 1 - y;
            // Texel rows run down from the sheet's top; a turned frame lies on its side.
            int tx, ty;
            if (sprite->isTextureRectRotated()) {
                tx = static_cast<int>(rect.origin.x + y);
                ty = static_cast<int>(rect.origin.y + x);
            } else {
                tx = static_cast<int>(rect.origin.x + x);
                ty = static_cast<int>(rect.origin.y + rect.size.height - 1 - y);
            }
            if (tx < 0 || ty < 0 || tx >= wide || ty >= high) continue;
            if (alpha[static_cast<size_t>(ty) * static_cast<size_t>(wide) + static_cast<size_t>(tx)] > 127)
                ++opaque;
        }
    return static_cast<float>(opaque) / static_cast<float>(across * up);
}

// A box that holds text (the picture a label is drawn on) is not covered in part by a picture
// drawn over it: a portrait laid over a text box's end takes the room its lines were given.
void LayoutCheck::checkCoveredFrames() {
    std::set<CCNode*> frames;
    for (const Drawn& drawn : m_drawn) {
        if (!isLabel(drawn.node) || blank(textOf(drawn.node)) || isTransparent(drawn.node)) continue;
        if (drawn.node->getParent() != nullptr && isLabel(drawn.node->getParent())) continue;
        if (const Drawn* under = pictureUnder(drawn, worldBox(drawn.node))) frames.insert(under->node);
    }
    for (const Drawn& frame : m_drawn) {
        if (frames.count(frame.node) == 0) continue;
        const Box f = worldBox(frame.node);
        // A box of several lines (a dialogue's, a panel's), not a button's face.
        if (f.height() < 100) continue;
        for (const Drawn& drawn : m_drawn) {
            if (drawn.order <= frame.order) continue;
            CCNode* above = drawn.node;
            if (!isPicture(above) || isLabel(above) || isTransparent(above) || isDecoration(above) ||
                isAncestor(frame.node, above) || isAncestor(above, frame.node) || frames.count(above) != 0)
                continue;
            // Only a picture as large as the lines (a portrait, a panel), not a mark or an icon.
            const Box b = worldBox(above);
            if (b.height() < f.height() * 0.8f || b.width() < f.height() * 0.5f) continue;
            const float inX = overlap(f.left, f.right, b.left, b.right);
            const float inY = overlap(f.bottom, f.top, b.bottom, b.top);
            if (inX <= 0 || inY <= 0 || inX >= f.width() - kSlack) continue;
            // A picture standing beside the box may reach over its rim; one that takes more than a
            // seventh of its width along most of its height covers what the box holds.
            if (inX < f.width() * 0.15f || inY < f.height() * 0.5f) continue;
            const float share = opaqueShare(above, Box{std::max(f.left, b.left), std::max(f.bottom, b.bottom),
                                                       std::min(f.right, b.right), std::min(f.top, b.top)});
            if (share >= 0 && share < 0.3f) continue;
            char part[64];
            std::snprintf(part, sizeof part, " covers %.0f points of the width of ", inX);
            fault("[covers-box] " + describe(above, m_root) + " " + format(b) + part +
                  describe(frame.node, m_root) + " " + format(f) + ", which holds text");
        }
    }
}

// Labels of one role in sibling items (each shop class's caption, each column's heading) are
// set in one size: a word fitted smaller than its neighbours reads as another kind of text.
void LayoutCheck::checkSiblingSizes() {
    for (const auto& [role, labels] : m_roles) {
        if (labels.size() < 2) continue;
        auto smallest = labels.front();
        auto largest = labels.front();
        for (const auto& one : labels) {
            if (one.second < smallest.second) smallest = one;
            if (one.second > largest.second) largest = one;
        }
        if (smallest.second <= 0 || largest.second <= smallest.second * kSizeSpread) continue;
        char sizes[96];
        std::snprintf(sizes, sizeof sizes, " is set at %.1f points, its sibling ", smallest.second);
        char at[48];
        std::snprintf(at, sizeof at, " at %.1f", largest.second);
        fault("[sibling-size] " + describe(smallest.first, m_root) + sizes + describe(largest.first, m_root) +
              at);
    }
}

bool LayoutCheck::checkSeenText(const Drawn& text, const Box& box, float leading, const std::string& name) {
    CCNode* node = text.node;
    // Wholly outside, a text waits off stage for its entrance: only one cut by an edge is seen.
    const Box& v = m_visible;
    const bool inside = box.left >= v.left - kSlack && box.bottom >= v.bottom - kSlack &&
                        box.right <= v.right + kSlack && box.top <= v.top + kSlack;
    const bool outside =
        box.right <= v.left || box.left >= v.right || box.top <= v.bottom || box.bottom >= v.top;
    if (outside) return false;
    if (!inside) fault(name + " " + format(box) + " leaves the window");

    // Whatever is drawn after it over its rectangle hides that part.
    for (const Drawn& drawn : m_drawn) {
        if (drawn.order <= text.order) continue;
        CCNode* above = drawn.node;
        if (!isPicture(above) || isTransparent(above) || isAncestor(node, above) || isAncestor(above, node))
            continue;
        const Box b = worldBox(above);
        if (overlap(box.left, box.right, b.left, b.right) <= kSlack * 2 ||
            overlap(box.bottom, box.top, b.bottom, b.top) <= std::max(kSlack * 2, leading))
            continue;
        // A picture's words stand in its middle: a ring drawn around it (a bubble's frame) leaves
        // them in view where its drawing is clear.
        if (!isLabel(node)) {
            const Box over{std::max(box.left, b.left), std::max(box.bottom, b.bottom),
                           std::min(box.right, b.right), std::min(box.top, b.top)};
            const Box middle{over.left + over.width() / 4, over.bottom + over.height() / 4,
                             over.right - over.width() / 4, over.top - over.height() / 4};
            const float share = opaqueShare(above, middle, 8, 8);
            if (share >= 0 && share < 0.1f) continue;
        }
        fault(name + " " + format(box) + " is partly hidden by " + describe(above, m_root) + " " + format(b));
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
            if (boxB.contains(cx, cy)) {
                fault("a tap at the centre of " + describe(a, m_root) + " " + format(boxA) + " reaches " +
                      describe(b, m_root) + " " + format(boxB));
                continue;
            }
            // Each pair once, when neither reaches the other's centre: their areas still share a
            // strip where a tap meant for one may go to the other.
            if (boxA.left > boxB.left || (boxA.left == boxB.left && boxA.bottom > boxB.bottom)) continue;
            const float bx = (boxB.left + boxB.right) / 2;
            const float by = (boxB.bottom + boxB.top) / 2;
            if (boxA.contains(bx, by)) continue;
            if (overlap(boxA.left, boxA.right, boxB.left, boxB.right) > kSlack &&
                overlap(boxA.bottom, boxA.top, boxB.bottom, boxB.top) > kSlack)
                fault("[overlap] " + describe(a, m_root) + " " + format(boxA) + " and " +
                      describe(b, m_root) + " " + format(boxB) + " overlap");
        }
    }
}

// The buttons of one menu in a row (the same size, their middles on one line) stand evenly
// apart and do not touch.
void LayoutCheck::checkRows() {
    // A row may be made of several menus (a tab each) under one parent.
    std::map<CCNode*, std::vector<CCNode*>> menus;
    for (CCNode* target : m_rowItems) {
        CCNode* menu = target->getParent();
        menus[menu != nullptr && menu->getParent() != nullptr ? menu->getParent() : menu].push_back(target);
    }
    for (auto& [menu, items] : menus) {
        std::vector<std::vector<std::pair<Box, CCNode*>>> rows;
        for (CCNode* item : items) {
            const Box box = worldBox(item);
            bool placed = false;
            for (auto& row : rows) {
                const Box& first = row.front().first;
                // One line of buttons of one kind: middles level, heights alike (a chosen tab may
                // stand a little larger than the others).
                if (std::abs((first.bottom + first.top) / 2 - (box.bottom + box.top) / 2) <= kSlack * 4 &&
                    std::abs(first.height() - box.height()) <=
                        0.25f * std::max(first.height(), box.height())) {
                    row.emplace_back(box, item);
                    placed = true;
                    break;
                }
            }
            if (!placed) rows.push_back({{box, item}});
        }
        for (auto& row : rows) {
            if (row.size() < 2) continue;
            std::sort(row.begin(), row.end(),
                      [](const auto& x, const auto& y) { return x.first.left < y.first.left; });
            float least = 1e9f, most = -1e9f;
            for (size_t i = 1; i < row.size(); ++i) {
                const float gap = row[i].first.left - row[i - 1].first.right;
                least = std::min(least, gap);
                most = std::max(most, gap);
                if (gap < 1.0f && gap > -kSlack)
                    fault("[spacing] " + describe(row[i - 1].second, m_root) + " " +
                          format(row[i - 1].first) + " touches " + describe(row[i].second, m_root) + " " +
                          format(row[i].first));
            }
            if (row.size() >= 3 && most - least > kGapSpread) {
                char gaps[96];
                std::snprintf(gaps, sizeof gaps, " stand unevenly apart: gaps from %.1f to %.1f points",
                              least, most);
                fault("[spacing] the " + std::to_string(row.size()) + " buttons of " +
                      describe(menu, m_root) + " in the row at y " +
                      std::to_string(static_cast<int>((row[0].first.bottom + row[0].first.top) / 2)) + gaps);
            }
        }
    }
}

std::string TextTables::normalise(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

bool TextTables::read(const std::string& file, std::set<std::string>& into) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find(" = ");
        if (equals == std::string::npos) continue;
        std::string text = line.substr(equals + 3);
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at))
            text.replace(at, 2, "\n");
        into.insert(normalise(text));
    }
    return true;
}

void LayoutCheck::fault(const std::string& text) {
    m_faults.push_back(m_where + ": " + text);
}

} // namespace layouttest
