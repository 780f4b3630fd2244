// Draws an SVG file into a PNG file of SIZE by SIZE pixels, marked as sRGB, at build time:
//
//     rasterise-svg DRAWING.svg BITMAP.png SIZE
//
// Edges are smoothed. The drawing is made at 16 bits a component and written with straight alpha, so that a faint
// colour keeps its hue in the 8 bits of the file.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <charconv>
#include <cstdio>
#include <string_view>

#include <png.h>

int main(int argumentCount, char** arguments) {
    if (argumentCount != 4) {
        std::fprintf(stderr, "usage: %s DRAWING.svg BITMAP.png SIZE\n", arguments[0]);
        return 2;
    }
    const std::string_view sizeText = arguments[3];
    int size = 0;
    if (std::from_chars(sizeText.begin(), sizeText.end(), size).ptr != sizeText.end() || size < 1 || size > 1024) {
        std::fprintf(stderr, "%s: no size of 1 to 1024 pixels: %s\n", arguments[0], arguments[3]);
        return 2;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(arguments[1]));
    if (!drawing.isValid()) {
        std::fprintf(stderr, "%s: cannot read the drawing %s\n", arguments[0], arguments[1]);
        return 1;
    }

    QImage image(size, size, QImage::Format_RGBA64_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter);
    }
    image.convertTo(QImage::Format_RGBA8888);

    png_image bitmap{};
    bitmap.version = PNG_IMAGE_VERSION;
    bitmap.width = static_cast<png_uint_32>(size);
    bitmap.height = static_cast<png_uint_32>(size);
    // Eight bits a component, with no other colour space named: libpng marks the file as sRGB.
    bitmap.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&bitmap, arguments[2], 0, image.constBits(),
                                static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", arguments[0], arguments[2], bitmap.message);
        return 1;
    }
    return 0;
}
