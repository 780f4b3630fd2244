#include "platform/linux/core/PlugInRegistry.h"

#include "libs/foundation/Json.h"
#include "platform/linux/core/Bundles.h"
#include "platform/linux/core/UserFolders.h"

#include <algorithm>

namespace parvex::platform {
namespace {

constexpr std::uint64_t sizeLimit = 1'048'576;

} // namespace

PlugInRegistry::PlugInRegistry(const FileSystem& files)
    : files_(files), file_(files.resolved(preferencesFolder(files) / "plug-ins") / "registry.json") {}

std::vector<PlugInRegistry::Entry> PlugInRegistry::entries() const {
    const Bytes contents = files_.tryRead(file_, sizeLimit).value_or(Bytes());
    return json::tryDecode<std::vector<Entry>>(contents).value_or(std::vector<Entry>());
}

std::vector<Path> PlugInRegistry::enabledPrograms() const {
    std::vector<Path> programs;
    for (const Entry& entry : entries()) {
        if (const auto bundle = entry.isEnabled ? loadBundle(files_, entry.path) : std::nullopt) {
            programs.push_back(bundle->executable());
        }
    }
    return programs;
}

void PlugInRegistry::add(const Path& bundlePath) const {
    const auto bundle = bundlePath.is_absolute() ? loadBundle(files_, bundlePath) : std::nullopt;
    if (!bundle || !bundle->identifier()) {
        throw Error("no plug-in at " + bundlePath.string());
    }
    change([&](std::vector<Entry>& entries) {
        Entry added{*bundle->identifier(), bundle->text("CFBundleShortVersionString").value_or(""), bundle->path};
        added.isEnabled = std::ranges::any_of(
            entries, [&](const Entry& entry) { return entry.identifier == added.identifier && entry.isEnabled; });
        std::erase_if(entries, [&](const Entry& entry) { return entry.path == added.path; });
        entries.push_back(added);
    });
}

void PlugInRegistry::remove(const Path& bundlePath) const {
    change([&](std::vector<Entry>& entries) {
        if (std::erase_if(entries, [&](const Entry& entry) { return entry.path == standardized(bundlePath); }) == 0) {
            throw Error("no plug-in is registered at " + bundlePath.string());
        }
    });
}

void PlugInRegistry::enable(std::string_view identifier) const {
    change([&](std::vector<Entry>& entries) {
        if (std::ranges::count(entries, identifier, &Entry::identifier) == 0) {
            throw Error("no plug-in is registered as " + std::string(identifier));
        }
        for (Entry& entry : entries) {
            entry.isEnabled = entry.isEnabled || entry.identifier == identifier;
        }
    });
}

void PlugInRegistry::change(const std::function<void(std::vector<Entry>&)>& edit) const {
    files_.createFolders(parentFolder(file_));
    const File lock = files_.lockFolder(parentFolder(file_));
    auto changed = entries();
    edit(changed);
    files_.writeAtomically(file_, json::encode(changed));
}

} // namespace parvex::platform
