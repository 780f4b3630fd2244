#pragma once

namespace parvex::platform {

/// The pointer that XTest presses has no more buttons than this.
inline constexpr int lastXTestButton = 10;

} // namespace parvex::platform
