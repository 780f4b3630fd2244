#include "finder-extension/MenuImage.h"
#include "libs/finder-features/Png.h"

#include <gmock/gmock.h>

namespace parvex::finder {

namespace {

using Pixel = std::array<std::uint8_t, 4>;

/// Reads back the one kind of PNG that the extension writes: RGBA in a single stored block.
std::vector<Pixel> decode(const MenuImage& image) {
    const ByteView png = asBytes(image.contents);
    std::vector<Pixel> pixels;
    for (std::size_t offset = 8; offset + 8 <= png.size();) {
        const auto size = readBigEndian<std::uint32_t>(png.subspan(offset));
        const std::string_view type = asText(png.subspan(offset + 4, 4));
        const ByteView data = png.subspan(offset + 8, size);
        if (type == "IHDR") {
            EXPECT_EQ(data[8], 8);
            EXPECT_EQ(data[9], 6);
        } else if (type == "IDAT") {
            const ByteView rows = data.subspan(7, 32 * 129);
            for (std::size_t row = 0; row < 32; ++row) {
                EXPECT_EQ(rows[row * 129], 0);
                for (std::size_t column = 0; column < 32; ++column) {
                    const ByteView pixel = rows.subspan(row * 129 + 1 + column * 4, 4);
                    pixels.push_back({pixel[0], pixel[1], pixel[2], pixel[3]});
                }
            }
        }
        offset += 12 + size;
    }
    return pixels;
}

/// The pixel that holds the point a little above and to the right of (x, y), in points from the bottom left.
Pixel at(const std::vector<Pixel>& pixels, double x, double y) {
    return pixels.at(static_cast<std::size_t>((16 - y) * 2) * 32 + static_cast<std::size_t>(x * 2));
}

constexpr Pixel clear{0, 0, 0, 0};
constexpr Pixel blue{0, 122, 255, 255};
constexpr Pixel paleBlue{0, 122, 255, 41};
constexpr Pixel green{40, 205, 65, 255};
constexpr Pixel white{255, 255, 255, 255};
constexpr Pixel paper{255, 255, 255, 245};

TEST(DrawnImages, AreEachOneBitmapOf32By32SrgbPixels) {
    const struct {
        const MenuImage& image;
        std::vector<std::tuple<double, double, Pixel>> points;
    } cases[] = {
        {DrawnImages::newFile(),
         {{7.5, 6, paper}, {2.8, 8, blue}, {12.2, 4.3, white}, {14.15, 2.5, green}, {0.5, 15.5, clear}}},
        {DrawnImages::newFolder(), {{8, 6, paleBlue}, {1.9, 6, blue}, {12.2, 4.3, white}, {0.5, 15.5, clear}}},
        {DrawnImages::paste(), {{8, 13, blue}, {7.5, 8, green}, {11.75, 12.6, paleBlue}, {14, 8, clear}}},
        {DrawnImages::moveHere(), {{7, 7.5, green}, {3, 5, paleBlue}, {1.9, 6, blue}, {15, 15, clear}}},
        {DrawnImages::copyPath(), {{12.5, 6.5, paper}, {6, 4, paleBlue}, {8, 9.5, blue}, {0.5, 15.5, clear}}},
        {DrawnImages::secureArchive(), {{8, 5, blue}, {7.5, 10, blue}, {4, 12.5, {247, 247, 247, 255}}}},
        {DrawnImages::textEditFallback(), {{10.5, 12, {219, 219, 219, 255}}, {5, 13, {247, 247, 247, 255}}}},
    };
    for (const auto& [image, points] : cases) {
        ASSERT_EQ(image.format, MenuImage::Format::png);
        const auto size = pngSize(asBytes(image.contents));
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 32U);
        EXPECT_EQ(size->height, 32U);
        EXPECT_THAT(image.contents, testing::HasSubstr("sRGB"));
        const auto pixels = decode(image);
        ASSERT_EQ(pixels.size(), 32U * 32U);
        for (const auto& [x, y, expected] : points) {
            EXPECT_EQ(at(pixels, x, y), expected) << imageDescription(image) << " at " << x << ", " << y;
        }
    }
    EXPECT_EQ(imageDescription(DrawnImages::paste()),
              "imageNil=false pointSize=16x16 reps=1[32x32] template=false tiff=true cgImage=true");
}

TEST(DrawnImages, EdgesAreSmoothedAndRuledLinesAreRed) {
    const auto pixels = decode(DrawnImages::textEditFallback());
    // A ruled line covers part of the two rows it crosses, in red over the page.
    for (const double y : {4.6, 6.5, 8.4}) {
        for (const double row : {y - 0.25, y + 0.25}) {
            const Pixel pixel = at(pixels, 7, row);
            EXPECT_GT(pixel[0], pixel[1] + 20) << y;
            EXPECT_EQ(pixel[3], 255);
        }
    }
    EXPECT_EQ(at(pixels, 7, 10.3)[0], 247);
    // The corner of the page's rounded edge is neither clear nor solid.
    const auto alpha = at(decode(DrawnImages::newFile()), 2.7, 2.7)[3];
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
}

} // namespace

} // namespace parvex::finder
