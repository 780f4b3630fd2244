#include "ParvexPro/safes/SevenZipArchives.h"

#include "ParvexPro/safes/CompatibleEncryptedArchiveError.h"
#include "ParvexPro/safes/ToolProgress.h"
#include "libs/foundation/Text.h"
#include "libs/secure-archive/SafeFileSteps.h"
#include "libs/secure-archive/SafePaths.h"
#include "libs/secure-archive/SecureArchiveError.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace parvex::safes {
namespace {

using Kind = SecureArchiveListedEntryKind;
using Password = SevenZipArchives::Password;
using Type = FileStatus::Type;

constexpr auto installedTools = std::to_array<std::string_view>({
    "/opt/homebrew/bin/7zz",
    "/opt/homebrew/bin/7z",
    "/usr/local/bin/7zz",
    "/usr/local/bin/7z",
    "/usr/bin/7zz",
    "/usr/bin/7z",
});

std::optional<std::string_view> valueAfter(std::string_view line, std::string_view label) {
    return line.starts_with(label) ? std::optional(line.substr(label.size())) : std::nullopt;
}

std::uint64_t listedSize(std::string_view digits) {
    std::uint64_t size = 0;
    const char* end = digits.data() + digits.size();
    return std::from_chars(digits.data(), end, size).ptr == end ? size : 0;
}

std::optional<std::string> passwordInput(const Password& password) {
    return password ? std::optional(*password + '\n') : std::nullopt;
}

std::string relativeItemPath(const Path& source, const Path& base) {
    return isInside(source, base) ? standardized(source).lexically_relative(base).string() : lastComponent(source);
}

/// "-spd" takes names literally, and "-p" without a value reads the password, twice, from standard input.
platform::Command packCommand(const Path& tool, SecureArchiveFileFormat format, const Password& password) {
    const bool isZip = format == SecureArchiveFileFormat::zip;
    platform::Command command{.executable = tool, .arguments = {"a", "-bd", "-y", "-spd", isZip ? "-tzip" : "-t7z"}};
    if (const auto line = passwordInput(password)) {
        command.arguments.insert(command.arguments.end(), {isZip ? "-mem=AES256" : "-mhe=on", "-p"});
        command.standardInput = *line + *line;
    }
    return command;
}

} // namespace

std::vector<SecureArchiveListedEntry> parseSevenZipTechnicalListing(std::string_view listing) {
    const auto lines = text::split(listing, '\n', text::EmptyPieces::keep);
    // What stands above the separator describes the archive itself.
    const auto separator =
        std::ranges::find_if(lines, [](std::string_view line) { return line.starts_with("----------"); });

    std::vector<SecureArchiveListedEntry> entries(1);
    for (const std::string_view line : std::span(separator, lines.end())) {
        if (const auto path = valueAfter(line, "Path = ")) {
            entries.push_back({.path = std::string(*path)});
        } else if (const auto size = valueAfter(line, "Size = ")) {
            entries.back().size = listedSize(*size);
        } else if (const auto attributes = valueAfter(line, "Attributes = ")) {
            entries.back().kind = text::contains(*attributes, "D") ? Kind::directory : Kind::file;
        }
    }
    std::erase_if(entries, [](const SecureArchiveListedEntry& entry) { return entry.path.empty(); });
    return entries;
}

Path commonParentFolder(std::span<const Path> sources, const Path& home) {
    Path common = sources.empty() ? home : parentFolder(standardized(sources.front()));
    for (const Path& source : sources) {
        while (common.has_relative_path() && !isInside(source, common)) {
            common = parentFolder(common);
        }
    }
    return common;
}

SevenZipArchives::SevenZipArchives(ToolFileSteps steps, ToolRunner runner, Path bundleResources, Path home)
    : steps_(std::move(steps)),
      runner_(std::move(runner)),
      bundleResources_(std::move(bundleResources)),
      home_(std::move(home)) {}

Path SevenZipArchives::sevenZipToolURL() const {
    if (Path bundled = bundleResources_ / "7zz"; steps_.files().typeOf(bundled)) {
        return bundled;
    }
    for (const std::string_view tool : installedTools) {
        if (steps_.files().isExecutableFile(tool)) {
            return tool;
        }
    }
    throw CompatibleEncryptedArchiveError(CompatibleEncryptedArchiveError::Case::sevenZipToolMissing);
}

void SevenZipArchives::createSevenZipArchive(SecureArchiveFileFormat format, std::span<const Path> sources,
                                             const Path& destination, const Password& password,
                                             FormerEntries formerEntries) const {
    const Path tool = sevenZipToolURL();
    if (sources.empty()) {
        // Without names the tool would pack its whole working folder.
        throw SecureArchiveError(SecureArchiveError::Case::emptySelection);
    }
    const StagingFolder staging = steps_.makeToolStagingFolder("CompatibleArchive7z");
    const Path staged = staging.path() / lastComponent(destination);
    if (formerEntries == FormerEntries::kept && steps_.files().exists(destination)) {
        // The tool would gladly seal the new items under a mistyped password.
        runner_.run({.executable = tool,
                     .arguments = {"t", "-bd", "-y", "-spd", "--", destination},
                     .standardInput = passwordInput(password)});
        steps_.files().copy(destination, staged);
    }

    platform::Command command = packCommand(tool, format, password);
    command.workingFolder = commonParentFolder(sources, home_);
    command.arguments.insert(command.arguments.end(), {staged, "--"});
    for (const Path& source : sources) {
        command.arguments.push_back(relativeItemPath(source, *command.workingFolder));
    }
    runner_.run(command);
    steps_.moveToolOutputIntoPlace(destination, staged);
}

std::vector<SecureArchiveListedEntry> SevenZipArchives::listSevenZipArchive(const Path& archive,
                                                                            const Password& password) const {
    const Path tool = sevenZipToolURL();
    steps_.validateArchiveFileURL(archive);
    auto entries = parseSevenZipTechnicalListing(runner_.outputOf({.executable = tool,
                                                                   .arguments = {"l", "-slt", "-spd", "--", archive},
                                                                   .standardInput = passwordInput(password)}));

    std::vector<std::string> paths;
    std::ranges::transform(entries, std::back_inserter(paths), &SecureArchiveListedEntry::path);
    SecureArchivePathValidator::validateRelativePaths(paths);
    return entries;
}

void SevenZipArchives::extractSevenZipArchive(const Path& archive, const Path& destination, const Password& password,
                                              const PathSelection& selection, const ProgressCallback& progress) const {
    const Path tool = sevenZipToolURL();
    steps_.validateArchiveFileURL(archive);
    steps_.validateDestinationURL(destination);
    reportToolStart(progress);
    const std::vector<std::string> paths = SecureArchivePathValidator::validateSelectionPaths(selection);

    const StagingFolder staging = makeExtractionStagingFolder(destination);
    // One level down, beside what the staging folder may hold of its own, such as the record of its maker.
    const Path extracted = staging.path() / "items";
    platform::Command command{.executable = tool,
                              .arguments = {"x", "-bd", "-y", "-spd", "-o" + extracted.string(), archive, "--"},
                              .standardInput = passwordInput(password)};
    command.arguments.insert(command.arguments.end(), paths.begin(), paths.end());
    staging.speakingAs(
        destination,
        [&] {
            steps_.files().createFolder(extracted);
            runner_.run(command);
            screenExtractedItems(extracted, {});
            mergeStagedItems(extracted, destination);
        },
        "");
    reportToolEnd(progress, destination);
}

StagingFolder SevenZipArchives::makeExtractionStagingFolder(const Path& destination) const {
    // The parent of a home folder or of a volume's root is not the user's to write in.
    const FileSystem& files = steps_.files();
    const Path folder = files.isFolder(destination) ? destination : replacementDirectory(files, destination);
    return {files, folder, ".secure-archive-extract"};
}

void SevenZipArchives::screenExtractedItems(const Path& staging, const Path& folder) const {
    const FileSystem& files = steps_.files();
    std::vector<std::string> names = files.list(staging / folder);
    // The names with the most underscores in front first, so that each takes a name that is free by then.
    const auto underscores = [](const std::string& name) { return std::min(name.find_first_not_of('_'), name.size()); };
    std::ranges::stable_sort(names, std::greater(), underscores);
    for (std::string& name : names) {
        if (std::string outside = nameFromOutside(name); outside != name) {
            files.move(staging / folder / name, staging / folder / outside);
            name = std::move(outside);
        }
    }
    for (const std::string& name : names) {
        const Path entry = folder / name;
        const auto type = files.typeOf(staging / entry);
        if (type == Type::folder) {
            screenExtractedItems(staging, entry);
        } else if (type == Type::symbolicLink) {
            // The tool writes an absolute link as one into the staging folder, which goes with it. Without "..", a
            // link only descends, into what was extracted beside it.
            const Path destination = files.linkDestination(staging / entry);
            if (destination.is_absolute() || std::ranges::find(destination, Path("..")) != destination.end()) {
                throw SecureArchiveError(SecureArchiveError::Case::pathTraversal, entry.native());
            }
        }
    }
}

void SevenZipArchives::mergeStagedItems(const Path& from, const Path& into) const {
    const FileSystem& files = steps_.files();
    files.createFolders(into);
    for (const std::string& name : files.list(from)) {
        const Path target = into / name;
        if (itemType(files, target) != Type::folder) {
            files.replace(target, from / name);
        } else if (itemType(files, from / name) == Type::folder) {
            mergeStagedItems(from / name, target);
        } else {
            throw SecureArchiveError(SecureArchiveError::Case::conflict, target.native());
        }
    }
}

} // namespace parvex::safes
