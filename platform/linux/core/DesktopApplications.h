#pragma once

#include "platform/linux/core/DesktopEntry.h"
#include "platform/linux/core/DesktopFolders.h"

#include <mutex>

namespace parvex::platform {

/// The applications that the desktop knows by their entries, and their icons. Any thread.
class DesktopApplications {
public:
    static constexpr std::string_view terminalCategory = "TerminalEmulator";

    DesktopApplications(const FileSystem& files, const DesktopFolders& folders) : files_(files), folders_(folders) {}

    /// The user's own entry hides the system's of the same id.
    [[nodiscard]] std::optional<DesktopEntry> withIdentifier(std::string_view identifier) const;

    // These read all entries once, and again only after one was installed or removed.

    [[nodiscard]] std::optional<DesktopEntry> withExecutable(const Path& executable) const;
    /// By its name, else by its id or that id's last part ("org.gnu.emacs"), in any case.
    [[nodiscard]] std::optional<DesktopEntry> named(std::string_view name) const;
    [[nodiscard]] std::optional<DesktopEntry> firstInCategory(std::string_view category) const;
    /// The user's choice in "xdg-terminals.list", else the system's "x-terminal-emulator", else any.
    [[nodiscard]] std::optional<DesktopEntry> defaultTerminal() const;

    /// The file that the entry's processes run, with links resolved. Nothing when the entry starts a shell, an
    /// interpreter or a sandbox, whose other processes are not this application.
    [[nodiscard]] std::optional<Path> executable(const DesktopEntry& entry) const;
    [[nodiscard]] std::optional<Path> iconFile(const DesktopEntry& entry, int size) const;

private:
    struct Index {
        std::vector<Date> dates;
        std::vector<DesktopEntry> entries; ///< the user's first
        std::map<Path, DesktopEntry> byExecutable;
    };

    [[nodiscard]] std::shared_ptr<const Index> index() const;
    [[nodiscard]] std::optional<DesktopEntry> first(const std::function<bool(const DesktopEntry&)>& matches) const;
    [[nodiscard]] std::vector<Date> folderDates() const;
    [[nodiscard]] Index readIndex(std::vector<Date> dates) const;

    const FileSystem& files_;
    const DesktopFolders& folders_;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const Index> index_;
};

} // namespace parvex::platform
