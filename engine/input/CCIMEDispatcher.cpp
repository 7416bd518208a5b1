/*
 * Routes text input to at most one focused receiver chosen from a list of registered delegates.
 * Each delegate registers itself on construction and leaves on destruction. requestInputFocus and
 * releaseInputFocus go through attachDelegate and detachDelegate, which ask both the current
 * holder and the newcomer before focus moves. The list and the receiver live in a heap state owned
 * by a function-local holder, whose destructor nulls the global pointer so that calls made late
 * during static destruction see no state. dispatchCharacter turns single characters into a
 * backspace, a newline or UTF-8 text for the receiver.
 */
#include "engine/input/CCIMEDispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/input/CCIMEDelegate.h"

namespace kvengine {

namespace {

struct IMEState {
    std::vector<CCIMEDelegate*> delegates;
    // When set, the receiver is always also in delegates: only registered delegates can attach,
    // and removing a delegate clears it.
    CCIMEDelegate* receiver = nullptr;
};

// Delegates destroyed during static destruction may outlive the state; the
// holder clears the pointer so that they find no state instead of a freed one.
IMEState* imeState = nullptr;

struct IMEStateHolder {
    IMEStateHolder() { imeState = new IMEState(); }
    ~IMEStateHolder() {
        delete imeState;
        imeState = nullptr;
    }
};

IMEState* imeDispatcherState() {
    // Built on the first call, which also allocates the state.
    static IMEStateHolder holder;
    return imeState;
}

// Writes 1 to 4 bytes with no terminator and returns the count; the only caller passes scalar
// values up to 0x10FFFF. For U+00E9, 0xE9>>6 = 3 gives 0xC3, and 0xE9&0x3F = 0x29 gives 0xA9.
int encodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

} // namespace

CCIMEDispatcher* CCIMEDispatcher::getInstance() {
    static CCIMEDispatcher dispatcher;
    // The state exists whenever the dispatcher is handed out.
    imeDispatcherState();
    return &dispatcher;
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* delegate) {
    IMEState* s = imeDispatcherState();
    // Besides getInstance, only this method creates the state; the other methods read imeState
    // directly and do nothing without it. Adding the same delegate twice is ignored.
    if (s == nullptr || delegate == nullptr || isRegistered(delegate)) {
        return;
    }
    s->delegates.push_back(delegate);
}

bool CCIMEDispatcher::isRegistered(CCIMEDelegate* delegate) const {
    IMEState* s = imeState;
    return s != nullptr &&
           std::find(s->delegates.begin(), s->delegates.end(), delegate) != s->delegates.end();
}

CCIMEDelegate* CCIMEDispatcher::getReceiver() const {
    return imeState != nullptr ? imeState->receiver : nullptr;
}

bool CCIMEDispatcher::attachDelegate(CCIMEDelegate* delegate) {
    IMEState* s = imeState;
    if (s == nullptr || delegate == nullptr || !isRegistered(delegate)) {
        return false;
    }
    if (s->receiver != nullptr) {
        CCIMEDelegate* previous = s->receiver;
        // Focus moves only when the holder agrees to lose it and the newcomer agrees to take it;
        // otherwise nothing changes. Re-attaching the current receiver also takes this path, so it
        // loses and then regains focus.
        if (!previous->allowsInputFocusLoss() || !delegate->acceptsInputFocus()) {
            return false;
        }
        // The receiver is cleared before the callback, so getReceiver already returns null while
        // onInputFocusLost runs.
        s->receiver = nullptr;
        previous->onInputFocusLost();
    } else if (!delegate->acceptsInputFocus()) {
        return false;
    }
    // Set before onInputFocusGained, so the callback already sees itself as the receiver.
    s->receiver = delegate;
    delegate->onInputFocusGained();
    return true;
}

bool CCIMEDispatcher::detachDelegate(CCIMEDelegate* delegate) {
    IMEState* s = imeState;
    // Only the current receiver can detach, and only when it allows losing focus.
    if (s == nullptr || delegate == nullptr || s->receiver != delegate || !delegate->allowsInputFocusLoss()) {
        return false;
    }
    s->receiver = nullptr;
    delegate->onInputFocusLost();
    return true;
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* delegate) {
    IMEState* s = imeState;
    if (s == nullptr || delegate == nullptr) {
        return;
    }
    auto found = std::find(s->delegates.begin(), s->delegates.end(), delegate);
    if (found == s->delegates.end()) {
        return;
    }
    // Focus is dropped without calling onInputFocusLost; the delegate's destructor reaches this
    // path.
    if (s->receiver == delegate) {
        s->receiver = nullptr;
    }
    s->delegates.erase(found);
}

void CCIMEDispatcher::dispatchText(const char* text, int length) {
    CCIMEDelegate* receiver = getReceiver();
    // Null or empty text is not delivered.
    if (receiver != nullptr && text != nullptr && length > 0) {
        receiver->receiveText(text, length);
    }
}

void CCIMEDispatcher::dispatchBackspace() {
    if (CCIMEDelegate* receiver = getReceiver()) {
        receiver->receiveBackspace();
    }
}

void CCIMEDispatcher::dispatchCharacter(char32_t character) {
    // Only 8 (backspace) and 13 (carriage return) are mapped; other control codes, 127, surrogates
    // and values above U+10FFFF are dropped.
    if (character == 8) {
        dispatchBackspace();
    } else if (character == 13) {
        dispatchText("\n", 1);
    } else if (character >= 32 && character != 127 && character <= 0x10FFFF &&
               (character < 0xD800 || character > 0xDFFF)) {
        // Eight bytes leave room for the four at most that encodeUtf8 writes.
        char buffer[8];
        dispatchText(buffer, encodeUtf8(character, buffer));
    }
}

CCIMEDelegate::CCIMEDelegate() {
    // Every delegate is registered from construction, so requestInputFocus needs no separate add.
    CCIMEDispatcher::getInstance()->addDelegate(this);
}

CCIMEDelegate::~CCIMEDelegate() {
    CCIMEDispatcher::getInstance()->removeDelegate(this);
}

bool CCIMEDelegate::requestInputFocus() {
    return CCIMEDispatcher::getInstance()->attachDelegate(this);
}

bool CCIMEDelegate::releaseInputFocus() {
    return CCIMEDispatcher::getInstance()->detachDelegate(this);
}

} // namespace kvengine
