#pragma once

#include "libs/foundation/FileSystem.h"

namespace parvex::platform {

/// The user's file manager extensions. The `pluginkit` stand-in keeps the list, and the Thunar plug-in reads it.
class PlugInRegistry {
public:
    struct Entry {
        std::string identifier;
        std::string version;
        std::string path; ///< of the bundle
        bool isEnabled = false;

        static void members(auto& member) {
            member("identifier", &Entry::identifier);
            member("version", &Entry::version);
            member("path", &Entry::path);
            member("isEnabled", &Entry::isEnabled);
        }
    };

    explicit PlugInRegistry(const FileSystem& files);

    /// None when the list is missing or damaged.
    [[nodiscard]] std::vector<Entry> entries() const;
    /// The programs of the enabled extensions that are still there.
    [[nodiscard]] std::vector<Path> enabledPrograms() const;

    // These throw `Error`, also when there is no such extension.

    /// Another copy of an enabled extension is enabled too; any other starts disabled.
    void add(const Path& bundlePath) const;
    void remove(const Path& bundlePath) const;
    void enable(std::string_view identifier) const;

private:
    void change(const std::function<void(std::vector<Entry>&)>& edit) const;

    const FileSystem& files_;
    Path file_;
};

} // namespace parvex::platform
