#pragma once

#include "libs/foundation/FileSystem.h"
#include "libs/foundation/Url.h"

#include <map>

namespace parvex::platform {

/// The main group of a ".desktop" file, by which a Linux desktop knows an application.
class DesktopEntry {
public:
    using CommandLine = std::vector<std::string>;

    /// Nothing when the file cannot be read, describes no application, or is marked as deleted.
    [[nodiscard]] static std::optional<DesktopEntry> load(const FileSystem& files, const Path& path);

    /// A text as it is written after "=".
    [[nodiscard]] static std::string escaped(std::string_view value);
    /// A text as one word of "Exec", before `escaped`.
    [[nodiscard]] static std::string quotedWord(std::string_view word);

    [[nodiscard]] const Path& path() const { return path_; }
    /// The desktop id without ".desktop"; it stands for a bundle identifier.
    [[nodiscard]] std::string identifier() const { return baseName(path_); }
    [[nodiscard]] std::string name() const { return value("Name").value_or(identifier()); }
    [[nodiscard]] std::optional<std::string> value(std::string_view key) const;
    [[nodiscard]] bool isInCategory(std::string_view category) const;

    /// One for each process to start: several when the application takes one URL at a time, and none when "Exec" is
    /// broken. The arguments go just before the URLs. No shell ever sees them.
    [[nodiscard]] std::vector<CommandLine> commandLines(const std::vector<Url>& urls = {},
                                                        const std::vector<std::string>& arguments = {}) const;

private:
    Path path_;
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace parvex::platform
