#include "libs/finder-features/FinderSelectionReader.h"

#include "libs/shared-core/Localization.h"

namespace parvex::finder {
namespace {

using Case = FinderSelectionReadError::Case;

constexpr std::string_view selectionScript = R"(tell application "Finder"
    set pathList to {}
    set finderSelection to selection as alias list

    if finderSelection is not {} then
        repeat with selectedItem in finderSelection
            set end of pathList to POSIX path of selectedItem
        end repeat
    else
        try
            set end of pathList to POSIX path of ((target of front Finder window) as alias)
        on error
            set end of pathList to POSIX path of (path to desktop folder)
        end try
    end if

    return pathList
end tell)";

std::string descriptionOf(Case kind, const std::string& message) {
    if (kind == Case::scriptCreationFailed) {
        return localizedString("Could not create the Finder selection script.");
    }
    return message.empty() ? localizedString("Could not read the current Finder selection.")
                           : localizedFormat("Could not read the current Finder selection: %@", message);
}

std::vector<std::string> runSelectionScript(platform::ScriptRunner& scripts) {
    const platform::ScriptResult result = scripts.run(selectionScript);
    if (result.ending == platform::ScriptResult::Ending::notCreated) {
        throw FinderSelectionReadError(Case::scriptCreationFailed);
    }
    if (result.ending == platform::ScriptResult::Ending::failed) {
        throw FinderSelectionReadError(Case::finderAutomationFailed, result.message);
    }
    return result.texts;
}

} // namespace

FinderSelectionReadError::FinderSelectionReadError(Case kind, std::string message)
    : Error(descriptionOf(kind, message)), kind(kind), message(std::move(message)) {}

FinderSelectionReader::FinderSelectionReader(platform::ScriptRunner& scripts, const FileSystem& files)
    : readPaths([&scripts] { return runSelectionScript(scripts); }), pathResolver(files) {}

FinderSelection FinderSelectionReader::currentSelection() const {
    return FinderSelection::fromPaths(readPaths(), pathResolver.isDirectory);
}

} // namespace parvex::finder
