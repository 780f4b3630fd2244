#include "finder-extension/MenuImage.h"

#include "libs/finder-features/Png.h"

#include <fmt/format.h>

namespace parvex::finder {

MenuImage MenuImage::file(ByteView data) {
    return {pngSize(data) ? Format::png : Format::svg, std::string(asText(data))};
}

std::string imageDescription(const std::optional<MenuImage>& image) {
    if (!image) {
        return "imageNil=true";
    }
    constexpr PixelSize drawingSize{32, 32};
    const bool isSymbol = image->format == MenuImage::Format::symbol;
    const PixelSize size = pngSize(asBytes(image->contents)).value_or(drawingSize);
    const std::string representations = isSymbol ? "0[]" : fmt::format("1[{}x{}]", size.width, size.height);
    const bool isBitmap = image->format == MenuImage::Format::png;
    return fmt::format("imageNil=false pointSize=16x16 reps={} template={} tiff={} cgImage={}", representations,
                       isSymbol, isBitmap, isBitmap);
}

} // namespace parvex::finder
