#pragma once

#include "ParvexPro/safes/SecureArchiveFileFormat.h"
#include "ParvexPro/safes/ToolFileSteps.h"
#include "ParvexPro/safes/ToolRunner.h"
#include "libs/secure-archive/SecureArchiveTypes.h"

namespace parvex::safes {

/// The entries in the output of "7zz l -slt".
[[nodiscard]] std::vector<SecureArchiveListedEntry> parseSevenZipTechnicalListing(std::string_view listing);

/// The innermost folder that holds all the sources; the home folder when there are none.
[[nodiscard]] Path commonParentFolder(std::span<const Path> sources, const Path& home);

/// Packs, lists and extracts 7z and ZIP files through a 7-Zip program, which only ever writes into staging folders.
class SevenZipArchives {
public:
    using Password = std::optional<std::string>;
    /// What becomes of the entries of a file that is already at the destination.
    enum class FormerEntries { dropped, kept };

    SevenZipArchives(ToolFileSteps steps, ToolRunner runner, Path bundleResources, Path home);

    /// Looked up afresh each time, so that installing it needs no restart. Throws `sevenZipToolMissing`.
    [[nodiscard]] Path sevenZipToolURL() const;

    void createSevenZipArchive(SecureArchiveFileFormat format, std::span<const Path> sources, const Path& destination,
                               const Password& password, FormerEntries formerEntries) const;
    /// One path that breaks the rules of a Safe rejects the whole archive.
    [[nodiscard]] std::vector<SecureArchiveListedEntry> listSevenZipArchive(const Path& archive,
                                                                            const Password& password) const;
    /// Merges folders and replaces files without asking. Throws `conflict` where a file would replace a folder, and
    /// `pathTraversal` for a link that leads out of what was extracted. No item lands under a name of the program's own
    /// (`nameFromOutside`), which a later sweep there would take for its leftover.
    void extractSevenZipArchive(const Path& archive, const Path& destination, const Password& password,
                                const PathSelection& selection, const ProgressCallback& progress) const;

private:
    [[nodiscard]] StagingFolder makeExtractionStagingFolder(const Path& destination) const;
    /// A link that leads out of what was extracted, or into the staging folder by name, is a path outside the
    /// destination. An item named as the program names its own takes the name `nameFromOutside` gives. `folder` is
    /// relative to `staging`.
    void screenExtractedItems(const Path& staging, const Path& folder) const;
    void mergeStagedItems(const Path& from, const Path& into) const;

    ToolFileSteps steps_;
    ToolRunner runner_;
    Path bundleResources_;
    Path home_;
};

} // namespace parvex::safes
