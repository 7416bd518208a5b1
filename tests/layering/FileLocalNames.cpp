#include "FileLocalNames.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

namespace kvlayering {

namespace {

struct Token {
    enum class Kind { Identifier, Literal, Punctuator };
    Kind kind = Kind::Punctuator;
    std::string text;
    int line = 0;
};

struct Directive {
    int line = 0;
    std::string keyword; ///< "define", "undef", "include", ...
    std::string name;    ///< the first identifier after the keyword; for an include, the header's name
};

struct Lexed {
    std::vector<Token> tokens; ///< the code, preprocessor lines left out
    std::vector<Directive> directives;
    std::map<std::string, int> identifiers; ///< code and preprocessor lines
};

bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Splits C++ source text into tokens: comments dropped, string and character literals (raw ones
// too) kept whole, preprocessor lines read apart from the code.
class Lexer {
public:
    explicit Lexer(const std::string& text) : m_text(text) {}

    Lexed run() {
        bool lineStart = true;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '\n') {
                ++m_line;
                ++m_at;
                lineStart = true;
            } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
                ++m_at;
            } else if (c == '\\' && peek(1) == '\n') {
                m_at += 2;
                ++m_line;
            } else if (c == '#' && lineStart) {
                directive();
            } else {
                lineStart = false;
                if (!comment()) token(m_result.tokens, true);
            }
        }
        return std::move(m_result);
    }

private:
    char peek(std::size_t ahead) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }

    // Skips a comment at the cursor; false when there is none.
    bool comment() {
        if (m_text.compare(m_at, 2, "//") == 0) {
            while (m_at < m_text.size() && m_text[m_at] != '\n') {
                if (m_text[m_at] == '\\' && peek(1) == '\n') {
                    ++m_line;
                    ++m_at;
                }
                ++m_at;
            }
            return true;
        }
        if (m_text.compare(m_at, 2, "/*") == 0) {
            const std::size_t end = m_text.find("*/", m_at + 2);
            const std::size_t stop = end == std::string::npos ? m_text.size() : end + 2;
            m_line += static_cast<int>(std::count(m_text.begin() + static_cast<long>(m_at),
                                                  m_text.begin() + static_cast<long>(stop), '\n'));
            m_at = stop;
            return true;
        }
        return false;
    }

    void addIdentifier(const std::string& name) { m_result.identifiers.emplace(name, m_line); }

    // A literal from the quote at the cursor to its closing quote.
    void quoted(std::string& text) {
        const char quote = m_text[m_at];
        text += quote;
        ++m_at;
        while (m_at < m_text.size() && m_text[m_at] != quote && m_text[m_at] != '\n') {
            if (m_text[m_at] == '\\' && m_at + 1 < m_text.size()) {
                if (m_text[m_at + 1] == '\n') ++m_line;
                text += m_text[m_at++];
            }
            text += m_text[m_at++];
        }
        if (m_at < m_text.size() && m_text[m_at] == quote) text += m_text[m_at++];
    }

    // A raw string literal R"delimiter( ... )delimiter" from the quote at the cursor.
    void raw(std::string& text) {
        const std::size_t open = m_text.find('(', m_at);
        if (open == std::string::npos) {
            quoted(text);
            return;
        }
        const std::string close = ")" + m_text.substr(m_at + 1, open - m_at - 1) + "\"";
        const std::size_t end = m_text.find(close, open);
        const std::size_t stop = end == std::string::npos ? m_text.size() : end + close.size();
        m_line += static_cast<int>(std::count(m_text.begin() + static_cast<long>(m_at),
                                              m_text.begin() + static_cast<long>(stop), '\n'));
        text += m_text.substr(m_at, stop - m_at);
        m_at = stop;
    }

    // One token at the cursor, appended to `out`; identifiers are indexed when `index` is set.
    void token(std::vector<Token>& out, bool index) {
        Token token;
        token.line = m_line;
        const char c = m_text[m_at];
        if (isIdentifierStart(c)) {
            const std::size_t start = m_at;
            while (m_at < m_text.size() && isIdentifierChar(m_text[m_at]))
                ++m_at;
            token.text = m_text.substr(start, m_at - start);
            const char next = m_at < m_text.size() ? m_text[m_at] : '\0';
            static const std::set<std::string> kStringPrefixes{"u8", "u", "U", "L"};
            static const std::set<std::string> kRawPrefixes{"R", "u8R", "uR", "UR", "LR"};
            if (next == '"' && kRawPrefixes.count(token.text) != 0) {
                token.kind = Token::Kind::Literal;
                raw(token.text);
            } else if ((next == '"' || next == '\'') && kStringPrefixes.count(token.text) != 0) {
                token.kind = Token::Kind::Literal;
                quoted(token.text);
            } else {
                token.kind = Token::Kind::Identifier;
                if (index) addIdentifier(token.text);
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
                   (c == '.' && std::isdigit(static_cast<unsigned char>(peek(1))) != 0)) {
            // A preprocessing number: digits, letters, dots, digit separators and signed exponents.
            token.kind = Token::Kind::Literal;
            while (m_at < m_text.size()) {
                const char d = m_text[m_at];
                if ((d == '+' || d == '-') && !token.text.empty() &&
                    std::string("eEpP").find(token.text.back()) != std::string::npos) {
                    token.text += d;
                } else if (isIdentifierChar(d) || d == '.' || d == '\'') {
                    token.text += d;
                } else {
                    break;
                }
                ++m_at;
            }
        } else if (c == '"' || c == '\'') {
            token.kind = Token::Kind::Literal;
            quoted(token.text);
        } else {
            token.kind = Token::Kind::Punctuator;
            for (const char* multi : {"::", "->", "..."}) {
                if (m_text.compare(m_at, std::char_traits<char>::length(multi), multi) == 0) {
                    token.text = multi;
                    break;
                }
            }
            if (token.text.empty()) token.text = std::string(1, c);
            m_at += token.text.size();
        }
        out.push_back(std::move(token));
    }

    // A preprocessor line, with its continuation lines.
    void directive() {
        Directive found;
        found.line = m_line;
        ++m_at; // '#'
        std::vector<Token> words;
        while (m_at < m_text.size() && m_text[m_at] != '\n') {
            const char c = m_text[m_at];
            if (c == '\\' && peek(1) == '\n') {
                m_at += 2;
                ++m_line;
            } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
                ++m_at;
            } else if (!comment()) {
                if (words.size() == 1 && words[0].text == "include") {
                    // The header's name: no identifiers of this file.
                    const std::size_t end = m_text.find('\n', m_at);
                    const std::string rest = m_text.substr(m_at, end == std::string::npos ? end : end - m_at);
                    const std::size_t close = rest.find(rest[0] == '<' ? '>' : '"', 1);
                    if ((rest[0] == '<' || rest[0] == '"') && close != std::string::npos)
                        found.name = rest.substr(1, close - 1);
                    m_at = end == std::string::npos ? m_text.size() : end;
                    break;
                }
                token(words, false);
            }
        }
        if (!words.empty()) found.keyword = words[0].text;
        if (words.size() > 1 && words[1].kind == Token::Kind::Identifier) found.name = words[1].text;
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (words[i].kind == Token::Kind::Identifier)
                m_result.identifiers.emplace(words[i].text, found.line);
        }
        m_result.directives.push_back(std::move(found));
    }

    const std::string& m_text;
    std::size_t m_at = 0;
    int m_line = 1;
    Lexed m_result;
};

const std::set<std::string>& keywords() {
    static const std::set<std::string> kKeywords{"alignas",      "alignof",
                                                 "asm",          "auto",
                                                 "bool",         "break",
                                                 "case",         "catch",
                                                 "char",         "char8_t",
                                                 "char16_t",     "char32_t",
                                                 "class",        "const",
                                                 "consteval",    "constexpr",
                                                 "constinit",    "const_cast",
                                                 "continue",     "decltype",
                                                 "default",      "delete",
                                                 "do",           "double",
                                                 "dynamic_cast", "else",
                                                 "enum",         "explicit",
                                                 "export",       "extern",
                                                 "false",        "float",
                                                 "for",          "friend",
                                                 "goto",         "if",
                                                 "inline",       "int",
                                                 "long",         "mutable",
                                                 "namespace",    "new",
                                                 "noexcept",     "nullptr",
                                                 "operator",     "private",
                                                 "protected",    "public",
                                                 "register",     "reinterpret_cast",
                                                 "return",       "short",
                                                 "signed",       "sizeof",
                                                 "static",       "static_assert",
                                                 "static_cast",  "struct",
                                                 "switch",       "template",
                                                 "this",         "thread_local",
                                                 "throw",        "true",
                                                 "try",          "typedef",
                                                 "typeid",       "typename",
                                                 "union",        "unsigned",
                                                 "using",        "virtual",
                                                 "void",         "volatile",
                                                 "wchar_t",      "while",
                                                 "override",     "final"};
    return kKeywords;
}

bool isKeyword(const std::string& word) {
    return keywords().count(word) != 0;
}

// Reads the declarations at namespace scope of a token stream and keeps those whose names stay in
// their file. Bodies of functions and classes are skipped whole: nothing declared in them is.
class DeclarationReader {
public:
    /// With `everyName`, every name declared at namespace scope is kept, whatever its linkage (for
    /// headers, whose names every file that includes them sees).
    DeclarationReader(const std::vector<Token>& tokens, std::vector<FileLocalName>& names, bool everyName)
        : m_tokens(tokens), m_names(names), m_everyName(everyName) {}

    void run() {
        while (m_at < m_tokens.size()) {
            if (is("}")) {
                if (!m_scopes.empty()) m_scopes.pop_back();
                ++m_at;
            } else {
                declaration();
            }
        }
    }

private:
    // The flags of one declaration's specifiers, shared by all its declarators.
    struct Specifiers {
        bool isStatic = false;
        bool isTypedef = false;
        bool isExtern = false;
        bool isInline = false;
        bool isConstexpr = false;
        bool constBeforePointer = false;
        bool sawPointer = false;
        bool constAfterPointer = false;
        bool sawType = false;  ///< something before the declarator (a type, a keyword)
        std::size_t start = 0; ///< the declaration's first token
    };

    bool is(const char* text, std::size_t ahead = 0) const {
        return m_at + ahead < m_tokens.size() && m_tokens[m_at + ahead].text == text;
    }

    bool isIdentifier(std::size_t ahead = 0) const {
        return m_at + ahead < m_tokens.size() && m_tokens[m_at + ahead].kind == Token::Kind::Identifier &&
               !isKeyword(m_tokens[m_at + ahead].text);
    }

    bool inAnonymousNamespace() const {
        return std::any_of(m_scopes.begin(), m_scopes.end(),
                           [](const ScopeEntry& scope) { return scope.kind == Scope::Anonymous; });
    }

    // The named namespaces around the cursor ("kvengine", "a::b"; "" at the global scope).
    std::string space() const {
        std::string path;
        for (const ScopeEntry& scope : m_scopes) {
            if (scope.kind == Scope::Named) path += (path.empty() ? "" : "::") + scope.name;
        }
        return path;
    }

    // An alias or a using-declaration is kept with what it stands for: two files may declare the
    // same one (C++ allows such a redeclaration), so they meet only when they differ.
    void keep(const Token& token, const std::string& how, std::string target = std::string()) {
        const bool declaresAnother = how == "alias" || how == "using";
        m_names.push_back({token.text, token.line,
                           inAnonymousNamespace() && !declaresAnother ? "anonymous namespace" : how,
                           std::move(target), space()});
    }

    // The tokens from the cursor to the end of the statement, run together; the cursor moves past.
    std::string statementText() {
        std::string text;
        while (m_at < m_tokens.size() && !is(";") && !is("}"))
            text += m_tokens[m_at++].text + " ";
        if (is(";")) ++m_at;
        return text;
    }

    // Past the bracket at the cursor and everything up to its partner.
    void skipBalanced() {
        int depth = 0;
        do {
            const std::string& text = m_tokens[m_at].text;
            if (text == "(" || text == "[" || text == "{") ++depth;
            if (text == ")" || text == "]" || text == "}") --depth;
            ++m_at;
        } while (m_at < m_tokens.size() && depth > 0);
    }

    // Past the template argument list opening at the cursor.
    void skipAngles() {
        int depth = 0;
        while (m_at < m_tokens.size()) {
            if (is("(") || is("[") || is("{")) {
                skipBalanced();
                continue;
            }
            if (is(";") || is("}")) return; // not a template argument list after all
            if (is("<")) ++depth;
            if (is(">")) --depth;
            ++m_at;
            if (depth == 0) return;
        }
    }

    // Past the next ';' at this level (brackets skipped whole).
    void skipStatement() {
        while (m_at < m_tokens.size() && !is(";")) {
            if (is("(") || is("[") || is("{")) {
                skipBalanced();
            } else if (is("}")) {
                return;
            } else {
                ++m_at;
            }
        }
        if (m_at < m_tokens.size()) ++m_at;
    }

    void declaration() {
        if (is(";")) {
            ++m_at;
        } else if (is("namespace") || (is("inline") && is("namespace", 1))) {
            namespaceDefinition();
        } else if (is("extern") && m_at + 1 < m_tokens.size() &&
                   m_tokens[m_at + 1].kind == Token::Kind::Literal) {
            m_at += 2; // extern "C": what follows is read as usual
            if (is("{")) {
                m_scopes.push_back({Scope::Linkage, std::string()});
                ++m_at;
            }
        } else if (is("using")) {
            usingDeclaration();
        } else if (is("static_assert")) {
            skipStatement();
        } else if (isIdentifier() && is("(", 1)) {
            // A macro at namespace scope (TEST(...) { ... }, INSTANTIATE_...(...);).
            ++m_at;
            skipBalanced();
            if (is("{")) {
                skipBalanced();
            } else if (is(";")) {
                ++m_at;
            }
        } else {
            simpleDeclaration();
        }
    }

    void namespaceDefinition() {
        if (is("inline")) ++m_at;
        ++m_at; // namespace
        if (isIdentifier() && is("=", 1)) {
            const Token& name = m_tokens[m_at];
            m_at += 2;
            keep(name, "alias", statementText());
            return;
        }
        std::string name;
        while (m_at < m_tokens.size() && !is("{") && !is(";")) {
            name += m_tokens[m_at].text;
            ++m_at;
        }
        if (is("{")) m_scopes.push_back({name.empty() ? Scope::Anonymous : Scope::Named, name});
        ++m_at;
    }

    void usingDeclaration() {
        ++m_at; // using
        if (is("namespace")) {
            // A directive names nothing of its own: a file that leans on a neighbour's directive
            // does not compile alone, which the alone check finds.
            skipStatement();
            return;
        }
        if (isIdentifier() && is("=", 1)) {
            const Token& name = m_tokens[m_at];
            m_at += 2;
            keep(name, "alias", statementText());
            return;
        }
        // A using-declaration: what it names is kept with it, since two files may declare the same.
        const Token* last = nullptr;
        std::string target;
        const auto declare = [&]() {
            if (last == nullptr) return;
            keep(*last, "using", target);
            last = nullptr;
            target.clear();
        };
        while (m_at < m_tokens.size() && !is(";") && !is("}")) {
            if (is(",")) {
                declare();
            } else if (!is("typename")) {
                if (isIdentifier()) last = &m_tokens[m_at];
                target += m_tokens[m_at].text;
            }
            ++m_at;
        }
        declare();
        if (is(";")) ++m_at;
    }

    // class, struct, union or enum at the cursor: its definition or its name.
    void classHead(Specifiers& specifiers) {
        const bool isEnum = is("enum");
        ++m_at;
        bool scoped = false;
        if (isEnum && (is("class") || is("struct"))) {
            scoped = true;
            ++m_at;
        }
        while (is("[") && is("[", 1))
            skipBalanced();
        if (is("alignas")) {
            ++m_at;
            skipBalanced();
        }
        const Token* name = nullptr;
        bool qualified = false;
        if (is("::")) {
            qualified = true;
            ++m_at;
        }
        while (isIdentifier()) {
            name = &m_tokens[m_at];
            ++m_at;
            if (is("<")) skipAngles();
            if (!is("::")) break;
            qualified = true;
            ++m_at;
        }
        if (is("final")) ++m_at;
        if (is(":")) {
            while (m_at < m_tokens.size() && !is("{") && !is(";")) {
                if (is("<")) {
                    skipAngles();
                } else if (is("(")) {
                    skipBalanced();
                } else {
                    ++m_at;
                }
            }
        }
        specifiers.sawType = true;
        if (is("{")) {
            if (name != nullptr && !qualified) keep(*name, "type");
            if (isEnum && !scoped) {
                enumerators();
            } else {
                skipBalanced();
            }
        } else if (is(";") && name != nullptr && !qualified && !specifiers.isTypedef &&
                   (inAnonymousNamespace() || m_everyName)) {
            keep(*name, "type");
        }
    }

    // The enumerators of an unscoped enumeration, whose names belong to the enclosing scope.
    void enumerators() {
        ++m_at; // {
        bool expectName = true;
        while (m_at < m_tokens.size() && !is("}")) {
            if (expectName && isIdentifier()) keep(m_tokens[m_at], "enumerator");
            expectName = false;
            if (is(",")) expectName = true;
            if (is("(") || is("[") || is("{")) {
                skipBalanced();
            } else {
                ++m_at;
            }
        }
        ++m_at; // }
    }

    void simpleDeclaration() {
        Specifiers specifiers;
        specifiers.start = m_at;
        while (m_at < m_tokens.size()) {
            const Token& token = m_tokens[m_at];
            const std::string& text = token.text;
            if (text == "static") {
                specifiers.isStatic = true;
            } else if (text == "typedef") {
                specifiers.isTypedef = true;
            } else if (text == "extern") {
                specifiers.isExtern = true;
            } else if (text == "inline") {
                specifiers.isInline = true;
            } else if (text == "constexpr") {
                specifiers.isConstexpr = true;
            } else if (text == "const") {
                (specifiers.sawPointer ? specifiers.constAfterPointer : specifiers.constBeforePointer) = true;
            } else if (text == "*") {
                specifiers.sawPointer = true;
                specifiers.constAfterPointer = false;
            } else if (text == "template") {
                ++m_at;
                if (is("<")) skipAngles();
                continue;
            } else if (text == "<") {
                skipAngles();
                continue;
            } else if (text == "[" && is("[", 1)) {
                skipBalanced(); // an attribute
                continue;
            } else if (text == "decltype" || text == "alignas" || text == "__attribute__" ||
                       text == "noexcept" || text == "sizeof") {
                ++m_at;
                if (is("(")) skipBalanced();
                specifiers.sawType = true;
                continue;
            } else if (text == "class" || text == "struct" || text == "union" || text == "enum") {
                classHead(specifiers);
                continue;
            } else if (text == "operator") {
                operatorDefinition();
                return;
            } else if (text == "(") {
                if (!specifiers.sawType) {
                    skipBalanced();
                    continue;
                }
                parenthesisedDeclarator(specifiers);
                return;
            } else if (text == ";") {
                ++m_at;
                return;
            } else if (text == "{") {
                skipBalanced();
                return;
            } else if (text == "}") {
                return;
            } else if (token.kind == Token::Kind::Identifier && !isKeyword(text) && specifiers.sawType &&
                       startsDeclarator(1)) {
                const bool qualified = m_at > 0 && m_tokens[m_at - 1].text == "::";
                declarators(specifiers, !qualified);
                return;
            }
            if (token.kind == Token::Kind::Identifier || text == "::" || text == "*" || text == "&" ||
                text == "&&")
                specifiers.sawType = true;
            ++m_at;
        }
    }

    bool startsDeclarator(std::size_t ahead) const {
        for (const char* follow : {"(", "=", "{", ";", ",", "["}) {
            if (is(follow, ahead)) return true;
        }
        return false;
    }

    // `void (*handler)(int)`, `int (&table)[3]`: the name inside the first parentheses.
    void parenthesisedDeclarator(Specifiers& specifiers) {
        const std::size_t open = m_at;
        std::size_t at = open + 1;
        while (at < m_tokens.size() &&
               (m_tokens[at].text == "*" || m_tokens[at].text == "&" || m_tokens[at].text == "const")) {
            if (m_tokens[at].text == "*") specifiers.sawPointer = true;
            if (m_tokens[at].text == "const") specifiers.constAfterPointer = true;
            ++at;
        }
        const Token* name = nullptr;
        if (at < m_tokens.size() && at > open + 1 && m_tokens[at].kind == Token::Kind::Identifier &&
            !isKeyword(m_tokens[at].text))
            name = &m_tokens[at];
        skipBalanced();
        while (is("(") || is("["))
            skipBalanced();
        if (name != nullptr) keepDeclarator(*name, specifiers, false);
        afterDeclarator(specifiers);
    }

    // An operator function: never a name another file can clash with by spelling.
    void operatorDefinition() {
        ++m_at;                      // operator
        if (is("(")) skipBalanced(); // operator()
        while (m_at < m_tokens.size() && !is("(") && !is(";"))
            ++m_at;
        if (is("(")) skipBalanced();
        while (m_at < m_tokens.size() && !is("{") && !is(";"))
            ++m_at;
        if (is("{")) {
            skipBalanced();
        } else {
            ++m_at;
        }
    }

    // The declarators from the name at the cursor to the end of the declaration.
    void declarators(Specifiers& specifiers, bool keepName) {
        while (m_at < m_tokens.size()) {
            const Token& name = m_tokens[m_at];
            ++m_at;
            bool function = false;
            if (is("(")) {
                skipBalanced();
                // What a function declarator may carry before its body or its end.
                while (m_at < m_tokens.size() && !is("{") && !is(";") && !is(",") && !is("=") && !is(":")) {
                    if (is("->")) {
                        while (m_at < m_tokens.size() && !is("{") && !is(";")) {
                            if (is("<")) {
                                skipAngles();
                            } else {
                                ++m_at;
                            }
                        }
                    } else if (is("(") || is("[")) {
                        skipBalanced();
                    } else {
                        ++m_at;
                    }
                }
                function = is("{") || is(";") || is(":") || (is("=") && !specifiers.isConstexpr);
                if (is(":")) {
                    // A constructor's initialisers, then its body.
                    while (m_at < m_tokens.size() && !is("{")) {
                        if (is("(")) {
                            skipBalanced();
                        } else {
                            ++m_at;
                            if (is("{") && m_tokens[m_at - 1].kind == Token::Kind::Identifier) skipBalanced();
                        }
                    }
                }
                if (function && is("{")) {
                    if (keepName) keepDeclarator(name, specifiers, true);
                    skipBalanced();
                    return;
                }
            }
            while (is("["))
                skipBalanced();
            if (keepName) keepDeclarator(name, specifiers, function);
            afterDeclarator(specifiers);
            if (m_at == 0 || m_tokens[m_at - 1].text != ",") return;
            // Another declarator of the same specifiers: `int a = 1, *b = nullptr;`
            specifiers.sawPointer = false;
            while (is("*") || is("&") || is("const")) {
                if (is("*")) specifiers.sawPointer = true;
                if (is("const")) specifiers.constAfterPointer = true;
                ++m_at;
            }
            if (!isIdentifier() || !startsDeclarator(1)) {
                skipStatement();
                return;
            }
            keepName = true;
        }
    }

    // Past a declarator's initialiser up to and past the ',' that starts another declarator or the
    // ';' that ends the declaration.
    void afterDeclarator(const Specifiers&) {
        if (is("{")) skipBalanced();
        while (m_at < m_tokens.size()) {
            if (is(";")) {
                ++m_at;
                return;
            }
            if (is("}")) return;
            if (is(",")) {
                // In an initialiser a ',' may part template arguments (`std::pair<int, int>(...)`):
                // only a name followed by what follows a declarator starts another.
                ++m_at;
                std::size_t ahead = 0;
                while (is("*", ahead) || is("&", ahead) || is("const", ahead))
                    ++ahead;
                if (isIdentifier(ahead) && startsDeclarator(ahead + 1)) return;
                continue;
            }
            if (is("(") || is("[") || is("{")) {
                skipBalanced();
            } else {
                ++m_at;
            }
        }
    }

    void keepDeclarator(const Token& name, const Specifiers& specifiers, bool function) {
        if (specifiers.isTypedef) {
            // What the typedef stands for: its tokens but the name.
            std::string target;
            for (std::size_t at = specifiers.start; at < m_tokens.size() && m_tokens[at].text != ";"; ++at) {
                if (&m_tokens[at] != &name) target += m_tokens[at].text + " ";
            }
            keep(name, "alias", target);
        } else if (inAnonymousNamespace()) {
            keep(name, "anonymous namespace");
        } else if (specifiers.isStatic) {
            keep(name, "static");
        } else if (!function && !specifiers.isExtern && !specifiers.isInline &&
                   (specifiers.isConstexpr ||
                    (specifiers.sawPointer ? specifiers.constAfterPointer : specifiers.constBeforePointer))) {
            keep(name, "const");
        } else if (m_everyName) {
            keep(name, function ? "function" : "variable");
        }
    }

    enum class Scope { Named, Anonymous, Linkage };
    struct ScopeEntry {
        Scope kind = Scope::Named;
        std::string name;
    };

    const std::vector<Token>& m_tokens;
    std::vector<FileLocalName>& m_names;
    const bool m_everyName;
    std::size_t m_at = 0;
    std::vector<ScopeEntry> m_scopes;
};

bool isSourcePath(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && (path.compare(dot, std::string::npos, ".cpp") == 0 ||
                                        path.compare(dot, std::string::npos, ".cc") == 0 ||
                                        path.compare(dot, std::string::npos, ".c") == 0);
}

// What the checker needs of one file.
struct FileFacts {
    std::vector<FileLocalName> names; ///< file-local ones (a source) or all at namespace scope (a header)
    std::map<std::string, int> identifiers;
    std::vector<std::string> includes; ///< as written
};

FileFacts readFile(const std::string& text, bool everyName) {
    Lexed lexed = Lexer(text).run();
    FileFacts facts;
    DeclarationReader(lexed.tokens, facts.names, everyName).run();
    for (std::size_t i = 0; i < lexed.directives.size(); ++i) {
        const Directive& directive = lexed.directives[i];
        if (directive.keyword == "include" && !directive.name.empty())
            facts.includes.push_back(directive.name);
        if (directive.keyword != "define" || directive.name.empty()) continue;
        // A macro defined and not undefined again is seen by every file after this one in its unit.
        const bool undone = std::any_of(lexed.directives.begin() + static_cast<long>(i) + 1,
                                        lexed.directives.end(), [&directive](const Directive& later) {
                                            return later.keyword == "undef" && later.name == directive.name;
                                        });
        if (!undone || everyName) facts.names.push_back({directive.name, directive.line, "macro", "", ""});
    }
    facts.identifiers = std::move(lexed.identifiers);
    return facts;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "a/./b/../c" -> "a/c".
std::string normalised(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += (result.empty() ? "" : "/") + part;
    return result;
}

} // namespace

std::vector<FileLocalName> fileLocalNames(const std::string& text) {
    return readFile(text, false).names;
}

std::vector<FileLocalName> namespaceScopeNames(const std::string& text) {
    return readFile(text, true).names;
}

std::map<std::string, int> identifiersOf(const std::string& text) {
    return Lexer(text).run().identifiers;
}

std::vector<std::string> checkFileLocalNames(const SourceTexts& files, const UnitScope& scopeOf) {
    std::map<std::string, FileFacts> facts;
    for (const auto& [path, text] : files)
        facts.emplace(path, readFile(text, !isSourcePath(path)));
    // The tree file an include names: beside the file, from the root, or from tests/ (the test
    // programs' include folder); "" for a header from outside.
    const auto resolve = [&facts](const std::string& from, const std::string& name) -> std::string {
        for (const std::string& candidate :
             {normalised(folderOf(from) + name), normalised(name), normalised("tests/" + name)}) {
            if (facts.count(candidate) != 0) return candidate;
        }
        return std::string();
    };
    // Every file a file reads through its includes (headers, and a source another includes whole).
    std::map<std::string, std::set<std::string>> closures;
    const std::function<const std::set<std::string>&(const std::string&)> closureOf =
        [&](const std::string& file) -> const std::set<std::string>& {
        const auto known = closures.find(file);
        if (known != closures.end()) return known->second;
        closures[file]; // empty while it is read: an include cycle ends here
        std::set<std::string> found;
        for (const std::string& include : facts.at(file).includes) {
            const std::string target = resolve(file, include);
            if (target.empty() || !found.insert(target).second) continue;
            const std::set<std::string>& further = closureOf(target);
            found.insert(further.begin(), further.end());
        }
        return closures[file] = std::move(found);
    };

    const auto at = [](const std::string& path, int line) { return path + ":" + std::to_string(line); };
    std::map<std::string, std::vector<std::string>> scopes;
    for (const auto& [path, fileFacts] : facts) {
        if (!isSourcePath(path)) continue;
        const std::string scope = scopeOf(path);
        if (!scope.empty()) scopes[scope].push_back(path);
    }

    // A name one source of a unit keeps to itself, with the file that declares it (the source, or
    // a source it includes whole).
    struct Local {
        FileLocalName name;
        std::string file;
    };
    std::vector<std::string> messages;
    for (const auto& [scope, paths] : scopes) {
        std::set<std::string> read; // what the files of the scope read between them
        for (const std::string& path : paths) {
            const std::set<std::string>& closure = closureOf(path);
            read.insert(closure.begin(), closure.end());
        }
        // name -> namespace: what the headers of the scope declare at namespace scope.
        std::map<std::string, std::set<std::string>> declaredInHeaders;
        for (const std::string& file : read) {
            if (isSourcePath(file)) continue;
            for (const FileLocalName& name : facts.at(file).names)
                declaredInHeaders[name.name].insert(name.space);
        }

        // Each source's own text: the source and the sources it includes whole.
        std::map<std::string, std::vector<std::string>> bodies;
        std::map<std::string, std::map<std::string, Local>> locals;
        for (const std::string& path : paths) {
            std::vector<std::string>& body = bodies[path];
            body.push_back(path);
            for (const std::string& file : closureOf(path)) {
                if (isSourcePath(file)) body.push_back(file);
            }
            const std::set<std::string>& own = closureOf(path);
            for (const std::string& file : body) {
                for (const FileLocalName& name : facts.at(file).names) {
                    // A class or a const variable a header declares in the same namespace is the
                    // header's (a variable declared `extern` there has external linkage).
                    const bool byLinkage =
                        name.how == "const" || name.how == "type" || name.how == "enumerator";
                    const auto declared = declaredInHeaders.find(name.name);
                    if (byLinkage && declared != declaredInHeaders.end() &&
                        declared->second.count(name.space) != 0)
                        continue;
                    if (!locals[path].emplace(name.name, Local{name, file}).second) continue;
                    if (name.how == "alias" || name.how == "using") continue;
                    // A file the source does not read itself comes after it when another source of
                    // the unit reads it: there a declaration of the name, even a member's or a
                    // parameter's, meets the source's own (a redefinition, an ambiguity, clang's
                    // -Wshadow), and a macro the source leaves defined changes that file's word.
                    for (const std::string& later : read) {
                        // (A source read whole is a body, checked with the sources below.)
                        if (own.count(later) != 0 || isSourcePath(later)) continue;
                        const auto seen = facts.at(later).identifiers.find(name.name);
                        if (seen == facts.at(later).identifiers.end()) continue;
                        messages.push_back(
                            at(file, name.line) + ": " + name.name + " is file-local here (" + name.how +
                            "), and " + at(later, seen->second) +
                            ", which other files of its unit read after it, names it: " +
                            (name.how == "macro" ? "#undef it at the end" : "give it a name of its own"));
                        break;
                    }
                }
            }
        }

        for (const std::string& owner : paths) {
            for (const auto& [name, local] : locals[owner]) {
                const bool declaresAnother = local.name.how == "alias" || local.name.how == "using";
                for (const std::string& other : paths) {
                    if (other == owner) continue;
                    const auto otherLocal = locals[other].find(name);
                    if (otherLocal != locals[other].end()) {
                        if (otherLocal->second.file == local.file) continue; // one source both include
                        const bool sameDeclaration = declaresAnother &&
                                                     otherLocal->second.name.how == local.name.how &&
                                                     local.name.target == otherLocal->second.name.target;
                        if (local.file < otherLocal->second.file && !sameDeclaration) {
                            messages.push_back(
                                at(local.file, local.name.line) + ": " + name + " is file-local here (" +
                                local.name.how + ") and in " +
                                at(otherLocal->second.file, otherLocal->second.name.line) + " (" +
                                otherLocal->second.name.how +
                                "), a file that may share its unit: give each a name of its own");
                        }
                        continue;
                    }
                    // A file that leans on its neighbour's alias or using-declaration does not
                    // compile alone, which the alone check finds; naming what it stands for is no fault.
                    if (declaresAnother) continue;
                    for (const std::string& file : bodies[other]) {
                        const auto seen = facts.at(file).identifiers.find(name);
                        if (seen == facts.at(file).identifiers.end()) continue;
                        messages.push_back(at(file, seen->second) + ": names " + name + ", which " +
                                           at(local.file, local.name.line) + " keeps to itself (" +
                                           local.name.how +
                                           "): a file that may share its unit must not name it");
                        break;
                    }
                }
            }
        }
    }
    std::sort(messages.begin(), messages.end());
    messages.erase(std::unique(messages.begin(), messages.end()), messages.end());
    return messages;
}

} // namespace kvlayering
