#pragma once

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Path.h"

#include <optional>
#include <vector>

namespace parvex::platform {

/// The clipboard. Main thread only.
class Pasteboard : public Interface {
public:
    [[nodiscard]] virtual std::optional<std::string> text() const = 0;
    /// Replaces the whole contents.
    virtual bool setText(std::string_view text) = 0;

    /// The local files that were copied, in order.
    [[nodiscard]] virtual std::vector<Path> files() const = 0;
    virtual bool setFiles(const std::vector<Path>& files) = 0;
    virtual void clear() = 0;
};

} // namespace parvex::platform
