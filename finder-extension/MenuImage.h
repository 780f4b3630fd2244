#pragma once

#include "libs/foundation/Bytes.h"

namespace parvex::finder {

/// An icon of 16 by 16 points as a plain value. The host draws it.
struct MenuImage {
    enum class Format {
        symbol, ///< a name that the host looks up in the desktop's icon theme
        png,
        svg,
    };

    Format format = Format::symbol;
    std::string contents; ///< the symbol's name, or the bytes of the file

    [[nodiscard]] static MenuImage symbol(std::string name) { return {Format::symbol, std::move(name)}; }
    [[nodiscard]] static MenuImage file(ByteView data);

    bool operator==(const MenuImage&) const = default;
};

/// For log lines.
[[nodiscard]] std::string imageDescription(const std::optional<MenuImage>& image);

} // namespace parvex::finder
