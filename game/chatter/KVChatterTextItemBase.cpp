/*
 * Lays a dialogue text out for a bitmap-font label and plays it page by page. build converts the
 * text to Latin-1, and breakLines fills m_lines and m_spans. Pages of m_linesPerPage lines go into
 * m_pageStarts, and pagesEndSentences decides whether breakBySentence redoes all three. buildPage
 * turns the page at m_page into m_pageText and glyph tags, and colourPage colours and hides its
 * glyphs. update then reveals characters each frame, and advance completes, turns or ends the
 * text. m_glyphOffset counts the characters of earlier pages, so whole-text highlight spans map
 * onto the shown page's glyphs.
 */
#include "game/chatter/KVChatterTextItemBase.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/labels/CCBMFontConfiguration.h"
#include "engine/labels/CCLabelBMFont.h"
#include "engine/textures/CCTexture2D.h"
#include "game/data/KVGameSetup.h"

using namespace kvengine;

namespace {

constexpr int kRGBA8888 = 1;

// The bitmap fonts hold Latin-1: UTF-8 text is brought to one byte a character.
std::string toLatin1(const std::string& utf8) {
    std::string out;
    for (char16_t unit : utf8ToUtf16(utf8))
        out.push_back(unit < 256 ? static_cast<char>(unit) : '?');
    return out;
}

// Splits at every single space, so runs of spaces give empty words and an empty text gives one
// empty word: "a  b" becomes "a", "", "b". Rejoined with one space each, the words give the text
// back.
std::vector<std::string> splitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t space = text.find(' ', start);
        words.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    return words;
}

// Pixel width is the sum of the glyphs' xAdvance times scale; for "ab" with advances 8 and 9 at
// scale 1 it is 17.
float measure(const std::string& piece, const CCBMFontConfiguration* font, float scale) {
    float width = 0;
    for (unsigned char c : piece)
        width += static_cast<float>(font->glyph(c).xAdvance);
    return width * scale;
}

// A word that ends a sentence: its last mark is a full stop, an exclamation or a question mark,
// before any closing quote or bracket (the text is Latin-1 here: 0xBB is the closing guillemet).
bool endsSentence(std::string word) {
    while (!word.empty() && (word.back() == ' ' || word.back() == '"' || word.back() == ')' ||
                             static_cast<unsigned char>(word.back()) == 0xBB))
        word.pop_back();
    return !word.empty() && (word.back() == '.' || word.back() == '!' || word.back() == '?');
}

// Only the first occurrence is dropped, and exactly two bytes are erased, the length of both marks
// used here.
bool removeMark(std::string& word, const char* mark) {
    const size_t at = word.find(mark);
    if (at == std::string::npos) return false;
    word.erase(at, 2);
    return true;
}

} // namespace

// The delegate is a plain pointer, cleared so nothing is called back after cleanup.
void KVChatterTextItemBase::cleanupBeforeDelete() {
    m_label.reset();
    m_lines.clear();
    m_spans.clear();
    m_delegate = nullptr;
    KVMenuItem::cleanupBeforeDelete();
}

void KVChatterTextItemBase::build(CCString* text, int width, int height, int margin,
                                  const ccColor3B& highlight, const std::string& fontFile, float scale) {
    // A failed init is only logged; the layout goes ahead.
    if (!init()) logDebugMessage("dialogue text item: the item could not be set up");
    m_highlight = highlight;
    m_fontFile = fontFile;
    setContentSize(CCSize(static_cast<float>(width + 2 * margin), static_cast<float>(height + 2 * margin)));

    CCResourceIndex* index = CCResourceIndex::getInstance();
    // A name known to the resource index is replaced by its indexed path; any other name is used
    // as given.
    const std::string fontPath =
        index->containsFileName(fontFile) ? index->pathForFileName(fontFile) : fontFile;
    CCBMFontConfiguration* font = loadFontConfiguration(fontPath.c_str());
    // Without a font the item keeps one empty line as one page already built (m_page 1 of 1) and
    // no label, so the first advance finds nothing unrevealed and ends the text.
    if (font == nullptr) {
        logDebugMessage("chatter: no bitmap font %s; the text is not shown", fontFile.c_str());
        m_lines.emplace_back();
        m_pageStarts.assign(1, 0);
        m_pageCount = 1;
        m_page = 1;
        return;
    }
    // A null text is laid out as an empty one, which still yields one empty line.
    const std::string latin1 = toLatin1(text != nullptr ? text->c_str() : "");
    breakLines(latin1, font, width, scale);
    // At least one line a page keeps the page loops from stepping by zero; it must be set before
    // breakBySentence, which reads it.
    m_linesPerPage = std::max(1, linesPerPage(font, height, scale));
    m_pageStarts.clear();
    for (size_t line = 0; line < m_lines.size(); line += static_cast<size_t>(m_linesPerPage))
        m_pageStarts.push_back(line);
    if (!pagesEndSentences()) breakBySentence(latin1, font, width, scale);
    m_pageCount = static_cast<int>(m_pageStarts.size());
    // The first page is built before the label, which is created from its text.
    buildPage();

    // The label's glyphs keep full colour depth whatever the game's default is.
    const int previousFormat = CCTexture2D::defaultAlphaPixelFormat();
    CCTexture2D::setDefaultAlphaPixelFormat(kRGBA8888);
    m_label = CCLabelBMFont::createWithString(m_pageText.c_str(), fontPath.c_str());
    KVGameSetup* setup = KVGameSetup::existingInstance();
    // Afterwards the format is the game setup's when one exists, otherwise the one in force
    // before.
    CCTexture2D::setDefaultAlphaPixelFormat(setup != nullptr ? setup->texturePixelFormat : previousFormat);
    if (m_label == nullptr) {
        logDebugMessage("chatter: the label of font %s cannot be made", fontFile.c_str());
        return;
    }
    m_label->setScale(scale);
    m_label->setAnchorPoint(CCPoint(0, 0.5f));
    m_label->setPosition(labelPosition(height, margin));
    // Colouring runs before the label is added and leaves every glyph of the first page hidden for
    // update to reveal.
    colourPage();
    addChild(m_label);
}

void KVChatterTextItemBase::breakLines(const std::string& text, const CCBMFontConfiguration* font, int width,
                                       float scale) {
    // Appends to m_lines without clearing, so breakBySentence can call it page by page; span
    // positions count the characters of all stored lines, spaces inside lines included and line
    // ends not.
    std::string line;
    float running = 0;
    int storedCharacters = 0; // characters of the stored lines, those of earlier calls too
    for (const std::string& stored : m_lines)
        storedCharacters += static_cast<int>(stored.size());
    const std::vector<std::string> words = splitAtSpaces(text);
    auto store = [&]() {
        storedCharacters += static_cast<int>(line.size());
        m_lines.push_back(line);
        line.clear();
    };
    for (size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        const bool first = i == 0;
        // Every word but the text's first is measured with its leading space, and with any marks
        // still in it; running is the line's width including this word.
        const float wordWidth = measure(first ? word : " " + word, font, scale);
        running += wordWidth;
        const bool highlighted = removeMark(word, "@c");
        if (removeMark(word, "\\n")) {
            // An explicit break: appended without a width test, the line ends after the word.
            if (highlighted)
                m_spans.emplace_back(storedCharacters + static_cast<int>(line.size()) + 1,
                                     static_cast<int>(word.size()));
            line += " " + word;
            store();
            running = 0;
            continue;
        }
        // An over-long first word of a line stays on it rather than leaving an empty line above.
        if (static_cast<int>(running) > width && !line.empty()) {
            store();
            line = word;
            running = measure(word, font, scale);
            // The word opens the new line, so its span starts at the stored count.
            if (highlighted) m_spans.emplace_back(storedCharacters, static_cast<int>(word.size()));
            continue;
        }
        const bool spaced = !first;
        if (highlighted)
            m_spans.emplace_back(storedCharacters + static_cast<int>(line.size()) + (spaced ? 1 : 0),
                                 static_cast<int>(word.size()));
        line += spaced ? " " + word : word;
    }
    // The last line is always stored, even empty, so a text ending in a line break gets a trailing
    // "" line and an empty text gets one "" line.
    m_lines.push_back(line);
}

bool KVChatterTextItemBase::pagesEndSentences() const {
    // Page 0 has nothing before it; for each other page the last word of the line just before its
    // start is tested, a line with no space being tested whole. An empty line fails the test.
    for (size_t page = 1; page < m_pageStarts.size(); ++page) {
        const std::string& last = m_lines[m_pageStarts[page] - 1];
        const size_t space = last.rfind(' ');
        if (!endsSentence(space == std::string::npos ? last : last.substr(space + 1))) return false;
    }
    return true;
}

void KVChatterTextItemBase::breakBySentence(const std::string& text, const CCBMFontConfiguration* font,
                                            int width, float scale) {
    // All three are rebuilt from nothing; spans stay in text order because the pages are broken in
    // text order below.
    m_lines.clear();
    m_spans.clear();
    m_pageStarts.clear();
    // The lines a piece of text takes, measured by breaking it and taking the lines back.
    auto linesOf = [&](const std::string& piece) {
        const size_t lines = m_lines.size();
        const size_t spans = m_spans.size();
        breakLines(piece, font, width, scale);
        const size_t count = m_lines.size() - lines;
        m_lines.resize(lines);
        // Spans are cut back along with lines, so a trial leaves no highlight behind.
        m_spans.resize(spans);
        return count;
    };
    // Whole sentences flow together on a page as long as they fit it.
    std::vector<std::string> pages;
    std::string page;
    std::string sentence;
    const std::vector<std::string> words = splitAtSpaces(text);
    for (size_t i = 0; i < words.size(); ++i) {
        sentence += (sentence.empty() ? "" : " ") + words[i];
        std::string bare = words[i];
        // Marks are stripped from a copy only, so a word carrying a line-break mark after its full
        // stop still closes a sentence; the text's last word always closes one.
        removeMark(bare, "@c");
        removeMark(bare, "\\n");
        if (i + 1 < words.size() && !endsSentence(bare)) continue;
        const std::string joined = page.empty() ? sentence : page + " " + sentence;
        // A sentence that starts an empty page is always taken, however long. With 3 lines a page,
        // a 2-line page plus a 2-line sentence measures 4, so the page is closed and the sentence
        // opens the next one.
        if (!page.empty() && linesOf(joined) > static_cast<size_t>(m_linesPerPage)) {
            pages.push_back(page);
            page = sentence;
        } else {
            page = joined;
        }
        sentence.clear();
    }
    pages.push_back(page);
    for (const std::string& piece : pages) {
        const size_t first = m_lines.size();
        // Each piece appends to m_lines, so page starts are absolute line indexes and span
        // positions stay counted over the whole text.
        breakLines(piece, font, width, scale);
        // A sentence longer than a page still runs over pages of their own.
        for (size_t line = first; line < m_lines.size(); line += static_cast<size_t>(m_linesPerPage))
            m_pageStarts.push_back(line);
    }
}

void KVChatterTextItemBase::buildPage() {
    m_pageText.clear();
    m_charactersInPage = 0;
    // m_page indexes the page to build and is advanced below, so afterwards it counts pages built;
    // it must be below m_pageStarts.size() here, which advance checks first.
    const size_t first = m_pageStarts[static_cast<size_t>(m_page)];
    const size_t end = static_cast<size_t>(m_page) + 1 < m_pageStarts.size()
                           ? m_pageStarts[static_cast<size_t>(m_page) + 1]
                           : m_lines.size();
    // Line ends go into the text but not into the character count.
    for (size_t i = first; i < end; ++i) {
        m_pageText += m_lines[i] + "\n";
        m_charactersInPage += static_cast<int>(m_lines[i].size());
    }
    // A glyph's tag is its byte index in the page text, newlines included.
    m_glyphTags.clear();
    // Lines "ab" and "c" give "ab\nc\n" and tags 0, 1 and 3.
    for (size_t i = 0; i < m_pageText.size(); ++i)
        if (m_pageText[i] != '\n') m_glyphTags.push_back(static_cast<int>(i));
    ++m_page;
    // A page that is not typed out counts as already revealed, so the next advance turns it.
    m_revealed = typesPages() ? 0.0f : static_cast<float>(m_charactersInPage);
}

CCNode* KVChatterTextItemBase::glyphAt(int character) const {
    // Out of range or without a label there is no glyph, so every caller checks for null.
    if (m_label == nullptr || character < 0 || character >= static_cast<int>(m_glyphTags.size()))
        return nullptr;
    return m_label->getChildByTag(m_glyphTags[static_cast<size_t>(character)]);
}

void KVChatterTextItemBase::setGlyphOpacity(uint8_t opacity) {
    for (int i = 0; i < m_charactersInPage; ++i) {
        CCNode* glyph = glyphAt(i);
        if (CCRGBAProtocol* rgba = glyph != nullptr ? glyph->asRGBAProtocol() : nullptr)
            rgba->setOpacity(opacity);
    }
}

void KVChatterTextItemBase::colourPage() {
    setGlyphOpacity(255);
    for (int i = 0; i < m_charactersInPage; ++i) {
        CCNode* glyph = glyphAt(i);
        if (CCRGBAProtocol* rgba = glyph != nullptr ? glyph->asRGBAProtocol() : nullptr)
            rgba->setColor(kNormalColour);
    }
    // Spans hold whole-text positions; subtracting m_glyphOffset puts them on this page, so a span
    // (12, 4) with 10 characters on earlier pages colours glyphs 2 to 5.
    const int pageEnd = m_glyphOffset + m_charactersInPage;
    for (std::pair<int, int>& span : m_spans) {
        if (span.first < 0) continue;
        // Spans are stored in text order, so the first one past this page ends the loop.
        if (span.first >= pageEnd) break;
        for (int i = span.first - m_glyphOffset; i < span.first - m_glyphOffset + span.second; ++i) {
            CCNode* glyph = glyphAt(i);
            if (CCRGBAProtocol* rgba = glyph != nullptr ? glyph->asRGBAProtocol() : nullptr)
                rgba->setColor(m_highlight);
        }
        // A coloured span is marked so that later pages skip it.
        span.first = -1;
    }
    // Every glyph ends hidden; update shows them again, at once when m_revealed already equals the
    // page length.
    setGlyphOpacity(0);
}

void KVChatterTextItemBase::update(float dt) {
    if (m_label == nullptr) return;
    // At 20 characters a second, a 0.5 s frame reveals 10 more; the count never passes the page
    // length, and each frame re-shows every glyph up to it.
    m_revealed =
        std::min(m_revealed + static_cast<float>(kTypingSpeed) * dt, static_cast<float>(m_charactersInPage));
    const int shown = static_cast<int>(m_revealed);
    for (int i = 0; i < shown; ++i) {
        CCNode* glyph = glyphAt(i);
        if (CCRGBAProtocol* rgba = glyph != nullptr ? glyph->asRGBAProtocol() : nullptr)
            rgba->setOpacity(255);
    }
}

void KVChatterTextItemBase::advance() {
    // A touch while typing shows the whole page and does nothing else.
    if (static_cast<float>(m_charactersInPage) > m_revealed) {
        setGlyphOpacity(255);
        m_revealed = static_cast<float>(m_charactersInPage);
        return;
    }
    // Each call after the last page tells the delegate again, so the delegate has to guard against
    // acting twice.
    if (m_page >= m_pageCount) {
        m_finished = true;
        if (m_delegate != nullptr) m_delegate->proceed(this, m_pageCount);
        return;
    }
    // The leaving page's characters are added before the next page is built, so spans map onto the
    // new page.
    m_glyphOffset += m_charactersInPage;
    buildPage();
    if (m_label != nullptr) {
        m_label->setString(m_pageText.c_str());
        colourPage();
    }
    // The page passed is the new page's number, counting from 1.
    if (m_delegate != nullptr) m_delegate->onTextProgress(this, m_page);
}
