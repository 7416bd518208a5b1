#pragma once

namespace kvengine {

/// Where the lines of a text sit across the width of a label's box (they are always centred in
/// its height). A type of its own rather than a number: the text renderer packs its alignment
/// into an int of another code (horizontal | vertical << 4), and neither that code nor a bare
/// 0 or 1 converts into this, so a caller cannot pass one for the other.
enum class CCTextAlignment { kLeft, kCenter, kRight };

} // namespace kvengine
