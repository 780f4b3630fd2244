#pragma once

#include "platform/api/Pasteboard.h"

namespace parvex::platform {

/// Qt's clipboard, with files in the forms that the file managers exchange.
class LinuxPasteboard final : public Pasteboard {
public:
    [[nodiscard]] std::optional<std::string> text() const override;
    bool setText(std::string_view text) override;
    [[nodiscard]] std::vector<Path> files() const override;
    bool setFiles(const std::vector<Path>& files) override;
    void clear() override;
};

} // namespace parvex::platform
