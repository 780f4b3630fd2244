#include "platform/linux/core/DesktopApplications.h"

#include "libs/foundation/Text.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace parvex::platform {
namespace {

constexpr std::string_view entriesFolder = "applications";
constexpr std::uint64_t listSizeLimit = 65'536;
constexpr std::array iconSizes{16, 22, 24, 32, 48, 64, 96, 128, 256, 512};

/// Below a data folder, the best first: scaling down looks better than scaling up.
std::vector<std::string> iconCandidates(std::string_view name, int size) {
    const auto bitmap = [&](int side) { return fmt::format("icons/hicolor/{0}x{0}/apps/{1}.png", side, name); };
    const auto firstLargeEnough = std::ranges::lower_bound(iconSizes, size);
    std::vector<std::string> candidates;
    std::transform(firstLargeEnough, iconSizes.end(), std::back_inserter(candidates), bitmap);
    candidates.push_back(fmt::format("icons/hicolor/scalable/apps/{}.svg", name));
    std::transform(std::reverse_iterator(firstLargeEnough), iconSizes.rend(), std::back_inserter(candidates), bitmap);
    candidates.push_back(fmt::format("pixmaps/{}.png", name));
    candidates.push_back(fmt::format("pixmaps/{}.svg", name));
    return candidates;
}

std::vector<std::string> namesIn(const FileSystem& files, const Path& folder) {
    try {
        return files.list(files.resolved(folder));
    } catch (const FileError&) {
        return {};
    }
}

} // namespace

std::optional<DesktopEntry> DesktopApplications::withIdentifier(std::string_view identifier) const {
    if (!isPlainFileName(identifier)) {
        return std::nullopt;
    }
    for (const Path& folder : folders_.data) {
        if (const Path path = folder / entriesFolder / fmt::format("{}.desktop", identifier); files_.typeOf(path)) {
            return DesktopEntry::load(files_, path);
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopApplications::withExecutable(const Path& executable) const {
    const auto known = index();
    const auto found = known->byExecutable.find(executable);
    return found != known->byExecutable.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<DesktopEntry> DesktopApplications::named(std::string_view name) const {
    const std::string key = text::lowercased(name);
    if (auto entry = first([&](const DesktopEntry& entry) { return text::lowercased(entry.name()) == key; })) {
        return entry;
    }
    return first(
        [&](const DesktopEntry& entry) { return ('.' + text::lowercased(entry.identifier())).ends_with('.' + key); });
}

std::optional<DesktopEntry> DesktopApplications::firstInCategory(std::string_view category) const {
    return first(
        [&](const DesktopEntry& entry) { return entry.isInCategory(category) && entry.value("NoDisplay") != "true"; });
}

std::optional<DesktopEntry> DesktopApplications::defaultTerminal() const {
    const Path list = parentFolder(folders_.autostart) / "xdg-terminals.list";
    const Bytes choices = files_.tryRead(list, listSizeLimit, Links::follow).value_or(Bytes());
    for (const std::string_view line : text::split(asText(choices), '\n', text::EmptyPieces::drop)) {
        if (auto entry = withIdentifier(baseName(text::trimmed(line)))) {
            return entry;
        }
    }
    if (const auto alternative = folders_.findProgram(files_, "x-terminal-emulator")) {
        // Debian puts "gnome-terminal.wrapper" there in place of "gnome-terminal".
        const Path program = files_.resolved(*alternative);
        const auto entry =
            withExecutable(pathExtension(program) == "wrapper" ? parentFolder(program) / baseName(program) : program);
        if (entry && entry->isInCategory(terminalCategory)) {
            return entry;
        }
    }
    return firstInCategory(terminalCategory);
}

std::optional<Path> DesktopApplications::executable(const DesktopEntry& entry) const {
    const auto lines = entry.commandLines();
    const auto isOption = [](const std::string& word) { return word.starts_with('-'); };
    if (lines.empty() || !std::all_of(lines.front().begin() + 1, lines.front().end(), isOption)) {
        return std::nullopt;
    }
    const auto program = folders_.findProgram(files_, lines.front().front());
    return program ? std::optional(files_.resolved(*program)) : std::nullopt;
}

std::optional<Path> DesktopApplications::iconFile(const DesktopEntry& entry, int size) const {
    const std::string name = entry.value("Icon").value_or("");
    if (name.starts_with('/')) {
        return name.ends_with(".png") || name.ends_with(".svg") ? std::optional<Path>(name) : std::nullopt;
    }
    if (!isPlainFileName(name)) {
        return std::nullopt;
    }
    for (const std::string& candidate : iconCandidates(name, size)) {
        for (const Path& folder : folders_.data) {
            if (files_.typeOf(folder / candidate, Links::follow) == FileStatus::Type::regular) {
                return folder / candidate;
            }
        }
    }
    return std::nullopt;
}

std::shared_ptr<const DesktopApplications::Index> DesktopApplications::index() const {
    const std::lock_guard lock(mutex_);
    if (auto dates = folderDates(); !index_ || dates != index_->dates) {
        index_ = std::make_shared<Index>(readIndex(std::move(dates)));
    }
    return index_;
}

std::optional<DesktopEntry> DesktopApplications::first(const std::function<bool(const DesktopEntry&)>& matches) const {
    const auto known = index();
    const auto found = std::ranges::find_if(known->entries, matches);
    return found != known->entries.end() ? std::optional(*found) : std::nullopt;
}

std::vector<Date> DesktopApplications::folderDates() const {
    std::vector<Date> dates;
    for (const Path& folder : folders_.data) {
        try {
            dates.push_back(files_.status(folder / entriesFolder, Links::follow).value_or(FileStatus{}).modified);
        } catch (const FileError&) {
            dates.emplace_back();
        }
    }
    return dates;
}

DesktopApplications::Index DesktopApplications::readIndex(std::vector<Date> dates) const {
    // Of several entries for one program, the one that starts it without options is the application itself.
    const auto wordCount = [](const DesktopEntry& entry) { return entry.commandLines().front().size(); };
    Index index{std::move(dates)};
    for (const Path& folder : folders_.data) {
        for (const std::string& name : namesIn(files_, folder / entriesFolder)) {
            const auto entry = withIdentifier(baseName(name));
            if (!entry) {
                continue;
            }
            index.entries.push_back(*entry);
            if (const auto program = executable(*entry)) {
                if (auto& known = index.byExecutable.emplace(*program, *entry).first->second;
                    wordCount(*entry) < wordCount(known)) {
                    known = *entry;
                }
            }
        }
    }
    return index;
}

} // namespace parvex::platform
