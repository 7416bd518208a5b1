#include "engine/platform/CCDesktop.h"

#include <cctype>
#include <filesystem>
#include <string>

#include "engine/base/CCLog.h"

namespace kvengine {

namespace {

CCWebPageOpener s_opener = nullptr;

// Longer addresses are refused before any other check.
constexpr size_t kMaxAddressLength = 2048;

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

bool isWebPageAddress(const std::string& address) {
    if (address.size() > kMaxAddressLength) return false;
    size_t hostStart = 0;
    if (startsWith(address, "https://"))
        hostStart = 8;
    else if (startsWith(address, "http://"))
        hostStart = 7;
    else
        return false;
    if (hostStart >= address.size() || address[hostStart] == '/') return false;
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Any space, control byte or DEL anywhere in the address rejects it.
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    return true;
}

bool openWebPage(const std::string& address) {
    if (!isWebPageAddress(address)) {
        logDebugMessage("web page: \"%.80s\" is not a web address; not opened", address.c_str());
        return false;
    }
    // A set opener takes the place of the system browser entirely.
    const bool opened = s_opener != nullptr ? s_opener(address) : openWebPageInSystemBrowser(address);
    if (!opened) logDebugMessage("web page: %s could not be opened", address.c_str());
    return opened;
}

std::string localPageAddress(const std::string& path) {
    // An empty or relative path gives an empty address.
    if (path.empty() || path[0] != '/') return "";
    static const char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            address += c;
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0xF];
        }
    }
    return address;
}

bool openLocalPage(const std::string& path) {
    std::error_code error;
    // At least six characters, so a bare ".html" is not a page.
    const bool page = path.size() > 5 && path.compare(path.size() - 5, 5, ".html") == 0;
    // With the error_code overload, a failed check counts as no file instead of throwing.
    if (!page || path[0] != '/' || !std::filesystem::is_regular_file(path, error)) {
        logDebugMessage("web page: \"%.200s\" is not a page of the program; not opened", path.c_str());
        return false;
    }
    const std::string address = localPageAddress(path);
    const bool opened = s_opener != nullptr ? s_opener(address) : openWebPageInSystemBrowser(address);
    if (!opened) logDebugMessage("web page: %s could not be opened", address.c_str());
    return opened;
}

// The previous opener is returned so a caller can put it back; nullptr brings back the system
// browser.
CCWebPageOpener setWebPageOpener(CCWebPageOpener opener) {
    CCWebPageOpener previous = s_opener;
    s_opener = opener;
    return previous;
}

} // namespace kvengine
