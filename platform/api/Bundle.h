#pragma once

#include "libs/foundation/Path.h"
#include "libs/foundation/Value.h"

namespace parvex::platform {

/// A bundle on disk and what its Info.plist says. A program learns who it is from its own.
struct Bundle {
    Path path; ///< "Parvex Pro.app", or the ".appex" of the extension
    Value info;

    /// The Info.plist value when it is a text.
    [[nodiscard]] std::optional<std::string> text(std::string_view key) const {
        const Value* value = info.find(key);
        const auto* content = value != nullptr ? value->as<std::string>() : nullptr;
        return content != nullptr ? std::optional(*content) : std::nullopt;
    }

    [[nodiscard]] std::optional<std::string> identifier() const { return text("CFBundleIdentifier"); }
    [[nodiscard]] Path resources() const { return path / "Contents/Resources"; }
    [[nodiscard]] Path plugIns() const { return path / "Contents/PlugIns"; }
    [[nodiscard]] Path executable() const { return path / "Contents/MacOS" / text("CFBundleExecutable").value_or(""); }
};

} // namespace parvex::platform
