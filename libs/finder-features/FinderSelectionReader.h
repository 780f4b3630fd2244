#pragma once

#include "libs/finder-features/FinderPathResolver.h"
#include "platform/api/ScriptRunner.h"

namespace parvex::finder {

class FinderSelectionReadError : public Error {
public:
    enum class Case { finderAutomationFailed, scriptCreationFailed };

    explicit FinderSelectionReadError(Case kind, std::string message = {});

    Case kind;
    std::string message; ///< for `finderAutomationFailed`: the system's
};

/// Asks Finder itself what is selected, without the extension: the selection, else the folder of the front window,
/// else the desktop.
struct FinderSelectionReader {
    FinderSelectionReader(platform::ScriptRunner& scripts, const FileSystem& files);

    /// Blocks until Finder answers. Throws what `readPaths` throws, by default `FinderSelectionReadError`.
    [[nodiscard]] FinderSelection currentSelection() const;

    std::function<std::vector<std::string>()> readPaths;
    FinderPathResolver pathResolver;
};

} // namespace parvex::finder
