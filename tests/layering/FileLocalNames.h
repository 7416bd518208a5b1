#pragma once

// The file-local name checker. The unity builds (KELVOS_UNITY) compile the sources of a target a few
// at a time, so a name one source file keeps to itself is seen by the files compiled after it in its
// unit: two files that keep the same name clash, a local of the same name in a later file hides it
// (-Wshadow), and a file that calls its neighbour's helper compiles only while they share a unit.
// The rule that rules all three out whatever files share a unit: a name file-local to one source
// file appears in no other source file of the same unit scope, nor in a header another of them
// reads and it does not (a member or a parameter there hides it too, and a macro left defined
// changes its word). The README's Builds section explains it.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kvlayering {

/// A name a source file declares for itself alone.
struct FileLocalName {
    std::string name;
    int line = 0;
    /// How it is kept local: "anonymous namespace", "static", "const", "alias", "using", "macro".
    std::string how;
    /// For a using-declaration, what it declares ("kvengine::CCPoint"): files may repeat one.
    std::string target;
    /// The named namespaces it is declared in ("kvengine"; "" for the global namespace).
    std::string space;
};

/// Every name the source text declares at namespace scope with internal linkage (in an anonymous
/// namespace, `static`, or a const variable), every alias (`using X =`, `typedef`, a namespace
/// alias) and using-declaration at namespace scope, and every macro it defines and does not undefine.
/// Names of members, locals and parameters are not file-local; nor are operators.
std::vector<FileLocalName> fileLocalNames(const std::string& text);

/// Every name the text (a header's) declares at namespace scope, whatever its linkage, and every
/// macro it defines.
std::vector<FileLocalName> namespaceScopeNames(const std::string& text);

/// Each identifier of the source text (code and preprocessor lines, not comments or strings) with
/// the line it first appears on.
std::map<std::string, int> identifiersOf(const std::string& text);

/// A source file's path (relative to the tree's root) -> its text.
using SourceTexts = std::map<std::string, std::string>;

/// The unit scope of a source file: the files of one scope may be compiled in one unit; "" for a
/// file that is never compiled with another.
using UnitScope = std::function<std::string(const std::string& path)>;

/// Every file-local name of a source that another source of its unit scope names, or a header that
/// another of them reads and it does not, one message each ("path:line: ..."), in path order;
/// empty when the tree obeys. `sources` holds the headers too (any path not ending in .cpp, .cc or
/// .c); a source another includes whole counts as part of that one.
std::vector<std::string> checkFileLocalNames(const SourceTexts& sources, const UnitScope& scopeOf);

} // namespace kvlayering
