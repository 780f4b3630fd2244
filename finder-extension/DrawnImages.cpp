#include "finder-extension/DrawnImages.h"

#include "libs/finder-features/Png.h"

namespace parvex::finder {
namespace {

/// Far above what 32 by 32 pixels take, and far below what a menu could carry.
constexpr std::uint64_t largestImageBytes = 65'536;

} // namespace

DrawnImages::DrawnImages(const FileSystem& files, const Path& folder, const platform::Logger& log) {
    static_assert(allCases<Drawing>().size() == std::tuple_size_v<decltype(images_)>);
    // The bundle is read as it was installed, like its Info.plist and its tables; the folder is opened once.
    FileReader reader(files, Links::follow);
    for (const Drawing drawing : allCases<Drawing>()) {
        const std::string_view name = rawValue(drawing);
        try {
            const Bytes data = reader.read(folder / fmt::format("{}.png", name), largestImageBytes);
            if (pngSize(data)) {
                images_.at(static_cast<std::size_t>(drawing)) = MenuImage::file(data);
            } else {
                log.error("finder menu image failed name={} reason=notPNG", platform::Public(name));
            }
        } catch (const FileError& error) {
            log.error("finder menu image failed name={} error={}", platform::Public(name),
                      platform::Private(error.what()));
        }
    }
}

} // namespace parvex::finder
