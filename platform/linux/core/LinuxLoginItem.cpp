#include "platform/linux/core/LinuxLoginItem.h"

#include "platform/linux/core/DesktopEntry.h"
#include "platform/linux/core/DesktopFolders.h"

#include <fmt/format.h>

namespace parvex::platform {

LinuxLoginItem::LinuxLoginItem(const FileSystem& files, const Bundle& bundle, Path autostartFolder)
    : files_(files), bundle_(bundle), autostartFolder_(std::move(autostartFolder)) {}

ServiceStatus LinuxLoginItem::status() const {
    const auto path = entryPath();
    if (!path) {
        return ServiceStatus::notFound;
    }
    const auto entry = DesktopEntry::load(files_, *path);
    if (!entry || entry->value("X-GNOME-Autostart-enabled") == "false") {
        return ServiceStatus::notRegistered;
    }
    const auto lines = entry->commandLines();
    const bool startsThisCopy = !lines.empty() && lines.front().front() == bundle_.executable();
    return startsThisCopy ? ServiceStatus::enabled : ServiceStatus::notRegistered;
}

void LinuxLoginItem::registerService() {
    const auto path = entryPath();
    if (!path) {
        throw ServiceError(genericErrorDescription("ServiceError", "notFound"));
    }
    // The icon goes by the name under which installing puts it in the icon theme, the bundle's identifier.
    const std::string contents =
        fmt::format("[Desktop Entry]\nType=Application\nName={}\nIcon={}\nExec={}\n",
                    DesktopEntry::escaped(bundle_.text("CFBundleDisplayName").value_or(baseName(bundle_.path))),
                    DesktopEntry::escaped(bundle_.identifier().value_or("")),
                    DesktopEntry::escaped(DesktopEntry::quotedWord(bundle_.executable().native())));
    try {
        files_.createFolders(autostartFolder_, privateFolderPermissions);
        files_.writeAtomically(*path, asBytes(contents), {.permissions = 0644, .links = Links::refuseLast});
    } catch (const FileError& error) {
        throw ServiceError(error.what());
    }
}

void LinuxLoginItem::unregisterService() {
    try {
        if (const auto path = entryPath()) {
            files_.removeFile(*path);
        }
    } catch (const FileError& error) {
        throw ServiceError(error.what());
    }
}

std::optional<Path> LinuxLoginItem::entryPath() const {
    const auto identifier = bundle_.identifier();
    if (!identifier || !isPlainFileName(*identifier)) {
        return std::nullopt;
    }
    return autostartFolder_ / (*identifier + ".desktop");
}

} // namespace parvex::platform
