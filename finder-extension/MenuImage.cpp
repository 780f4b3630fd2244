#include "finder-extension/MenuImage.h"

#include "libs/finder-features/Png.h"

#include <fmt/format.h>

namespace parvex::finder {

MenuImage MenuImage::file(ByteView data) {
    return {pngSize(data) ? Format::png : Format::svg, std::string(asText(data))};
}

/// The fields, as they read here: `pointSize`, the size the menu shows it at; `reps`, the bitmaps it holds (a PNG its
/// own; a drawing the one that the host draws it to, of the size an icon is asked for; a symbol none, since it names
/// an icon of the desktop's theme); `template`, whether the host recolours it like the menu's text, which it does to
/// none of these, a symbol being drawn in the theme's own colours; `tiff`, whether it comes as a bitmap file that
/// the host reads as it is, which only a PNG does; `cgImage`, whether it is a bitmap of its full size without first
/// being drawn, which again only a PNG is.
std::string imageDescription(const std::optional<MenuImage>& image) {
    if (!image) {
        return "imageNil=true";
    }
    constexpr PixelSize drawingSize{32, 32};
    const bool isSymbol = image->format == MenuImage::Format::symbol;
    const PixelSize size = pngSize(asBytes(image->contents)).value_or(drawingSize);
    const std::string representations = isSymbol ? "0[]" : fmt::format("1[{}x{}]", size.width, size.height);
    const bool isBitmap = image->format == MenuImage::Format::png;
    return fmt::format("imageNil=false pointSize=16x16 reps={} template=false tiff={} cgImage={}", representations,
                       isBitmap, isBitmap);
}

} // namespace parvex::finder
