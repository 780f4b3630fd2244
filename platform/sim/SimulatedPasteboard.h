#pragma once

#include "platform/api/Pasteboard.h"

namespace parvex::platform {

/// A clipboard that holds a text or files.
class SimulatedPasteboard final : public Pasteboard {
public:
    [[nodiscard]] std::optional<std::string> text() const override { return text_; }
    bool setText(std::string_view text) override { return replace(std::string(text), {}); }
    [[nodiscard]] std::vector<Path> files() const override { return files_; }
    bool setFiles(const std::vector<Path>& files) override { return replace(std::nullopt, files); }

    void clear() override {
        text_.reset();
        files_.clear();
    }

    bool refusesWrites = false;

private:
    bool replace(std::optional<std::string> text, std::vector<Path> files) {
        if (!refusesWrites) {
            text_ = std::move(text);
            files_ = std::move(files);
        }
        return !refusesWrites;
    }

    std::optional<std::string> text_;
    std::vector<Path> files_;
};

} // namespace parvex::platform
