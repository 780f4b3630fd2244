#pragma once

#include "finder-extension/MenuImage.h"
#include "libs/foundation/Enum.h"
#include "libs/foundation/FileSystem.h"
#include "platform/api/SystemLog.h"

namespace parvex::finder {

/// Where the extension's resources keep the drawn images.
inline constexpr std::string_view menuImageFolder = "MenuImages";

/// The images of the fixed actions. They are drawn at build time into PNG files of 32 by 32 sRGB pixels, which lie
/// in the extension's resources, and are read when the extension starts: the host starts it ahead of the first menu,
/// which then costs no more than any other.
class DrawnImages {
public:
    enum class Drawing { newFile, newFolder, paste, moveHere, copyPath, secureArchive, textEditFallback };

    /// Reads the files of `folder`.
    DrawnImages(const FileSystem& files, const Path& folder, const platform::Logger& log);

    /// Nothing when the file could not be read: the item then has no image, as where a symbol is missing.
    [[nodiscard]] const std::optional<MenuImage>& image(Drawing drawing) const {
        return images_.at(static_cast<std::size_t>(drawing));
    }

private:
    std::array<std::optional<MenuImage>, 7> images_;
};

/// The name of the file, without its extension.
constexpr auto rawValues(DrawnImages::Drawing) {
    using enum DrawnImages::Drawing;
    return std::to_array<RawValue<DrawnImages::Drawing>>({
        {newFile, "new-file"},
        {newFolder, "new-folder"},
        {paste, "paste"},
        {moveHere, "move-here"},
        {copyPath, "copy-path"},
        {secureArchive, "secure-archive"},
        {textEditFallback, "textedit-fallback"},
    });
}

} // namespace parvex::finder
