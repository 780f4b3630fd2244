#include "finder-extension/DrawnImages.h"

#include "finder-extension/tests/ExtensionFixture.h"

#include <cstring>

#include <gmock/gmock.h>
#include <png.h>

namespace parvex::finder {
namespace {

using Drawing = DrawnImages::Drawing;
using Pixel = std::array<std::uint8_t, 4>;

constexpr png_uint_32 side = 32;

/// What libpng reads of a file; the pixels only for 32 by 32 RGBA of 8 bits.
struct Decoded {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool isSrgb = false;
    std::array<Pixel, side * side> pixels{}; ///< row 0 at the top
};

struct Source {
    const std::string& data;
    std::size_t offset = 0;
};

void readFromSource(png_structp png, png_bytep destination, png_size_t count) {
    auto& source = *static_cast<Source*>(png_get_io_ptr(png));
    if (count > source.data.size() - source.offset) {
        png_error(png, "the file ends early");
    }
    std::memcpy(destination, source.data.data() + source.offset, count);
    source.offset += count;
}

/// Nothing when libpng refuses the file.
std::optional<Decoded> decode(const std::string& file) {
    // Everything that outlives an error is made before the jump back to here.
    Source source{file};
    auto decoded = std::make_unique<Decoded>();
    std::array<png_bytep, side> rows{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &source, readFromSource);
    png_read_info(png, info);
    decoded->width = png_get_image_width(png, info);
    decoded->height = png_get_image_height(png, info);
    decoded->bitDepth = png_get_bit_depth(png, info);
    decoded->colourType = png_get_color_type(png, info);
    decoded->isSrgb = png_get_valid(png, info, PNG_INFO_sRGB) != 0;
    if (decoded->width == side && decoded->height == side && decoded->bitDepth == 8 &&
        decoded->colourType == PNG_COLOR_TYPE_RGBA) {
        for (png_uint_32 row = 0; row < side; ++row) {
            rows.at(row) = decoded->pixels.at(row * side).data();
        }
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return *decoded;
}

/// The pixel that holds the point a little below and to the right of (x, y), in points from the top left.
Pixel at(const Decoded& image, double x, double y) {
    return image.pixels.at(static_cast<std::size_t>(y * 2) * side + static_cast<std::size_t>(x * 2));
}

/// Within one step of each component: 0.96 of 255 may be written as 244 or as 245.
auto isAbout(const Pixel& expected) {
    return testing::Truly([expected](const Pixel& pixel) {
        return std::ranges::equal(pixel, expected, [](int left, int right) { return std::abs(left - right) <= 1; });
    });
}

constexpr Pixel clear{0, 0, 0, 0};
constexpr Pixel blue{0, 122, 255, 255};
constexpr Pixel paleBlue{0, 122, 255, 41};
constexpr Pixel green{40, 205, 65, 255};
constexpr Pixel white{255, 255, 255, 255};
constexpr Pixel paper{255, 255, 255, 245};
constexpr Pixel page{247, 247, 247, 255};

class DrawnImagesTest : public testing::Test, protected ExtensionFixture {
protected:
    Decoded decoded(Drawing drawing) {
        const auto image = images.image(drawing);
        EXPECT_TRUE(image);
        const auto bitmap = image ? decode(image->contents) : std::nullopt;
        EXPECT_TRUE(bitmap) << rawValue(drawing);
        return bitmap.value_or(Decoded());
    }

    Path folder = bundle.resources() / menuImageFolder;
    DrawnImages images{machine.files, folder, {machine.systemLog, "test", "finder-extension"}};
};

TEST_F(DrawnImagesTest, EachIsABitmapOf32By32SrgbPixelsAsDrawn) {
    const std::vector<std::pair<Drawing, std::vector<std::tuple<double, double, Pixel>>>> cases{
        {Drawing::newFile,
         {{7.5, 10, paper}, {2.8, 8, blue}, {12.2, 11.7, white}, {14.15, 13.5, green}, {0.5, 0.5, clear}}},
        {Drawing::newFolder, {{8, 10, paleBlue}, {1.9, 10, blue}, {12.2, 11.7, white}, {0.5, 0.5, clear}}},
        {Drawing::paste, {{8, 3, blue}, {7.5, 8, green}, {11.75, 3.4, paleBlue}, {14, 8, clear}}},
        {Drawing::moveHere, {{7, 8.5, green}, {3, 11, paleBlue}, {1.9, 10, blue}, {15, 1, clear}}},
        {Drawing::copyPath, {{12.5, 9.5, paper}, {6, 12, paleBlue}, {8, 6.5, blue}, {0.5, 0.5, clear}}},
        {Drawing::secureArchive, {{8, 11, blue}, {7.5, 6, blue}, {4, 3.5, page}, {8, 7.5, page}}},
        {Drawing::textEditFallback, {{10.5, 4, {219, 219, 219, 255}}, {5, 3, page}, {14, 8, clear}}},
    };
    ASSERT_EQ(cases.size(), allCases<Drawing>().size());
    for (const auto& [drawing, points] : cases) {
        const Decoded image = decoded(drawing);
        EXPECT_EQ(image.width, side);
        EXPECT_EQ(image.height, side);
        EXPECT_EQ(image.bitDepth, 8);
        EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_RGBA);
        EXPECT_TRUE(image.isSrgb) << rawValue(drawing);
        for (const auto& [x, y, expected] : points) {
            EXPECT_THAT(at(image, x, y), isAbout(expected)) << rawValue(drawing) << " at " << x << ", " << y;
        }
    }
}

TEST_F(DrawnImagesTest, LogLinesSayWhatTheHostIsHanded) {
    const std::vector<std::pair<std::optional<MenuImage>, std::string>> cases{
        {images.image(Drawing::paste),
         "imageNil=false pointSize=16x16 reps=1[32x32] template=false tiff=true cgImage=true"},
        {MenuImage::file(asBytes("<svg/>")),
         "imageNil=false pointSize=16x16 reps=1[32x32] template=false tiff=false cgImage=false"},
        // Drawn by the host in its icon theme's colours.
        {MenuImage::symbol("terminal"),
         "imageNil=false pointSize=16x16 reps=0[] template=false tiff=false cgImage=false"},
        {std::nullopt, "imageNil=true"},
    };
    for (const auto& [image, description] : cases) {
        EXPECT_EQ(imageDescription(image), description);
    }
}

TEST_F(DrawnImagesTest, EdgesAreSmoothedAndRuledLinesAreRed) {
    const Decoded textEdit = decoded(Drawing::textEditFallback);
    // A ruled line covers part of the two rows it crosses, in red over the page.
    for (const double y : {7.6, 9.5, 11.4}) {
        for (const double row : {y - 0.25, y + 0.25}) {
            const Pixel pixel = at(textEdit, 7, row);
            EXPECT_GT(pixel[0], pixel[1] + 20) << y;
            EXPECT_EQ(pixel[3], 255);
        }
    }
    EXPECT_EQ(at(textEdit, 7, 5.7), page);
    // The corner of the page's rounded edge is neither clear nor solid.
    const auto alpha = at(decoded(Drawing::newFile), 2.7, 13.3)[3];
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
}

TEST_F(DrawnImagesTest, AreReadOnceAtTheStartAndOneThatCannotBeReadIsNoImage) {
    machine.disk.remove(folder / "paste.png");
    machine.disk.write(folder / "move-here.png", "<svg/>");
    machine.systemCalls.reset();
    const DrawnImages started(machine.files, folder, {machine.systemLog, "test", "finder-extension"});
    EXPECT_GT(machine.systemCalls.callCount(), 0U);
    machine.systemCalls.reset();
    EXPECT_EQ(started.image(Drawing::copyPath), images.image(Drawing::copyPath));
    EXPECT_FALSE(started.image(Drawing::paste));
    EXPECT_FALSE(started.image(Drawing::moveHere));
    EXPECT_EQ(machine.systemCalls.callCount(), 0U);
    EXPECT_THAT(machine.systemLog.messages(),
                testing::ElementsAre("finder menu image failed name=paste error=<private>",
                                     "finder menu image failed name=move-here reason=notPNG"));
}

} // namespace
} // namespace parvex::finder
