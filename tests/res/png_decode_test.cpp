/*
 * Tests the PNG decoder and image loader. Test pictures are encoded in memory with libpng's
 * simplified writer and decoded back. Whatever the source colour type, the decoder must give
 * premultiplied BGRA pixels, rows top to bottom. Every embedded skin is loaded and checked against
 * its size, stored bit depth and colour type. Broken or hostile input must give a null image and
 * one line on standard output starting with "pngLoad: ". Image is tested for shared owned buffers,
 * wrapped caller buffers and refused sizes.
 */
#include "res/image.h"
#include "res/resource.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Encodes `pixels` (in `format`) as a PNG in memory with libpng's writer.
QByteArray encodePng(const std::vector<png_byte> &pixels, png_uint_32 format, int width, int height,
                     const std::vector<png_byte> &colourMap = {}) {
    png_image image;
    // libpng's simplified API needs the png_image zeroed apart from the version and the fields set
    // below.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // The map holds four bytes per entry, so 8 bytes give 2 entries.
    image.colormap_entries = static_cast<png_uint_32>(colourMap.size() / 4);
    png_alloc_size_t size = 0;
    const void *map = colourMap.empty() ? nullptr : colourMap.data();
    // The first call, with a null buffer, only reports the needed size. The second writes into a
    // buffer of that size. A row stride of 0 lets libpng use packed rows of width times channels.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, map))
        return QByteArray();
    QByteArray bytes(static_cast<int>(size), '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, map))
        return QByteArray();
    return bytes;
}

// Returns a pixel's four bytes in memory order, which the tests read as blue, green, red and
// alpha.
std::vector<unsigned char> pixelAt(const Image &image, int x, int y) {
    const unsigned char *p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(DecodePng, PremultipliesWithTruncation) {
    // RGBA: the worked example, a transparent pixel with colour, an opaque one
    // and one where truncation and rounding differ (200 * 100 / 255 = 78.4).
    const std::vector<png_byte> rgba = {255, 128, 0, 128, 10, 20, 30, 0, 1, 2, 3, 255, 200, 200, 200, 100};
    const QByteArray png = encodePng(rgba, PNG_FORMAT_RGBA, 4, 1);
    ASSERT_FALSE(png.isEmpty());
    const Image image = decodePng(png.constData(), static_cast<std::size_t>(png.size()));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), 4);
    ASSERT_EQ(image.height(), 1);
    // Pixel 0 is RGBA 255,128,0,128. Each colour times 128 over 255, truncated, gives red 128,
    // green 64 and blue 0, which is stored as BGRA 0,64,128,128.
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<unsigned char>{0, 64, 128, 128}));
    // Alpha 0 zeroes the colour as well.
    EXPECT_EQ(pixelAt(image, 1, 0), (std::vector<unsigned char>{0, 0, 0, 0}));
    // An opaque pixel keeps its values, with only red and blue swapped.
    EXPECT_EQ(pixelAt(image, 2, 0), (std::vector<unsigned char>{3, 2, 1, 255}));
    EXPECT_EQ(pixelAt(image, 3, 0), (std::vector<unsigned char>{78, 78, 78, 100}));
}

TEST(DecodePng, OtherColourTypesBecomeBgra) {
    // Opaque RGB gains alpha 255; grey with alpha and a palette with
    // transparency are expanded; rows stay top to bottom.
    const Image rgb = [] {
        const QByteArray png = encodePng({10, 20, 30, 40, 50, 60}, PNG_FORMAT_RGB, 1, 2);
        return decodePng(png.constData(), static_cast<std::size_t>(png.size()));
    }();
    ASSERT_FALSE(rgb.isNull());
    // Two rows of one pixel each. The first row's bytes come first, showing the image is not
    // flipped.
    EXPECT_EQ(pixelAt(rgb, 0, 0), (std::vector<unsigned char>{30, 20, 10, 255}));
    EXPECT_EQ(pixelAt(rgb, 0, 1), (std::vector<unsigned char>{60, 50, 40, 255}));

    const Image grey = [] {
        const QByteArray png = encodePng({200, 255, 200, 51}, PNG_FORMAT_GA, 2, 1);
        return decodePng(png.constData(), static_cast<std::size_t>(png.size()));
    }();
    ASSERT_FALSE(grey.isNull());
    EXPECT_EQ(pixelAt(grey, 0, 0), (std::vector<unsigned char>{200, 200, 200, 255}));
    // Grey 200 at alpha 51: 200 times 51 over 255 is exactly 40.
    EXPECT_EQ(pixelAt(grey, 1, 0), (std::vector<unsigned char>{40, 40, 40, 51}));

    const Image palette = [] {
        const std::vector<png_byte> map = {255, 0, 0, 255, 0, 0, 255, 128};
        const QByteArray png = encodePng({1, 0}, PNG_FORMAT_RGBA_COLORMAP, 2, 1, map);
        return decodePng(png.constData(), static_cast<std::size_t>(png.size()));
    }();
    ASSERT_FALSE(palette.isNull());
    // Index 1 picks the second map entry, blue at alpha 128, premultiplied to 128 and stored first
    // in BGRA order. Index 0 picks opaque red.
    EXPECT_EQ(pixelAt(palette, 0, 0), (std::vector<unsigned char>{128, 0, 0, 128}));
    EXPECT_EQ(pixelAt(palette, 1, 0), (std::vector<unsigned char>{0, 0, 255, 255}));
}

// The skins as the windows use them: each loads at the size its page expects,
// stored with the colour type (and bit depth) listed for it.
TEST(LoadImage, EverySkinLoadsAtItsSize) {
    struct Skin {
        const char *name;
        int width, height;
        int colourType, bitDepth;
    };
    const int rgba = PNG_COLOR_TYPE_RGB_ALPHA, palette = PNG_COLOR_TYPE_PALETTE,
              greyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA;
    const Skin skins[] = {
        {"res/rc_bg.png", 1000, 656, rgba, 8},
        {"res/rc_bg1.png", 1000, 656, rgba, 8},
        {"res/rc_bg2.png", 1000, 656, rgba, 8},
        {"res/rc_bg_simple.png", 484, 354, rgba, 8},
        {"res/rc_btn_close_normal.png", 46, 46, rgba, 8},
        {"res/rc_btn_close_hover.png", 46, 46, rgba, 8},
        {"res/rc_btn_minimize_normal.png", 46, 46, rgba, 8},
        {"res/rc_btn_minimize_hover.png", 46, 46, rgba, 8},
        {"res/rc_btn_nxt_normal.png", 66, 66, rgba, 8},
        {"res/rc_btn_nxt_hover.png", 66, 66, rgba, 8},
        {"res/rc_btn_pre_normal.png", 66, 66, rgba, 8},
        {"res/rc_btn_pre_hover.png", 66, 66, rgba, 8},
        {"res/install_btn_normal.png", 118, 46, rgba, 8},
        {"res/install_btn_hover.png", 118, 46, rgba, 8},
        {"res/edit_bg.png", 708, 46, rgba, 8},
        {"res/scan_normal.png", 32, 32, rgba, 8},
        {"res/scan_hover.png", 32, 32, rgba, 8},
        {"res/checkbox_normal.png", 17, 17, palette, 4},
        {"res/checkbox_hover.png", 17, 17, palette, 4},
        {"res/checkbox_checknormal.png", 17, 17, palette, 4},
        {"res/checkbox_checkhover.png", 17, 17, palette, 4},
        {"res/uninstall_normal.png", 122, 40, palette, 4},
        {"res/uninstall_hover.png", 122, 40, palette, 4},
        {"res/uninstall_cancel_normal.png", 120, 38, palette, 4},
        {"res/uninstall_cancel_hover.png", 120, 38, palette, 4},
        {"res/report_bg.png", 594, 444, palette, 8},
        {"res/otherReason_edit_normal.png", 470, 77, greyAlpha, 8},
        {"res/otherReason_edit_hover.png", 470, 77, palette, 8},
        {"res/icon.png", 256, 256, rgba, 8},
    };
    for (const Skin &skin : skins) {
        SCOPED_TRACE(skin.name);
        const QByteArray bytes = loadResource(QString::fromLatin1(skin.name));
        ASSERT_GE(bytes.size(), 26);
        // In a PNG, the 8-byte signature, the header chunk's length and type, and its 4-byte width
        // and height put the bit depth at byte 24 and the colour type at byte 25. The stored
        // format is therefore read straight from the raw resource.
        EXPECT_EQ(static_cast<unsigned char>(bytes.at(24)), skin.bitDepth);
        EXPECT_EQ(static_cast<unsigned char>(bytes.at(25)), skin.colourType);

        // Upper-casing the name checks that loadImage finds resources regardless of case.
        const Image image = loadImage(QString::fromLatin1(skin.name).toUpper());
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), skin.width);
        EXPECT_EQ(image.height(), skin.height);
        // Four bytes per pixel with no row padding.
        EXPECT_EQ(image.byteCount(), static_cast<std::size_t>(skin.width) * skin.height * 4);
        // Premultiplied: no colour byte may exceed its alpha.
        bool premultiplied = true;
        // Steps one pixel at a time, comparing blue, green and red with the alpha at offset 3.
        for (std::size_t i = 0; i < image.byteCount(); i += 4)
            premultiplied = premultiplied && image.bits()[i] <= image.bits()[i + 3] &&
                            image.bits()[i + 1] <= image.bits()[i + 3] &&
                            image.bits()[i + 2] <= image.bits()[i + 3];
        EXPECT_TRUE(premultiplied);
    }
    // 1000 by 656 pixels at 4 bytes each is 2,624,000.
    EXPECT_EQ(loadImage(QStringLiteral("res/rc_bg.png")).byteCount(), 2624000u);
}

// A PNG header that announces a picture far too large to allocate.
QByteArray hugeHeaderPng() {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR");
    const unsigned char fields[] = {0,    1, 0x86, 0xA0, 0, 1, 0x86,
                                    0xA0, 8, 6,    0,    0, 0}; // 100000 x 100000 RGBA
    ihdr.append(reinterpret_cast<const char *>(fields), sizeof fields);
    // The CRC covers the chunk type and data but not the length, and is appended big-endian. This
    // makes the header chunk well formed, so only its announced size is unreasonable.
    const unsigned crc = static_cast<unsigned>(
        crc32(0, reinterpret_cast<const Bytef *>(ihdr.constData()), static_cast<uInt>(ihdr.size())));
    // The length word is 13, the byte count of the header fields that follow the type.
    png.append(QByteArray::fromHex("0000000d"));
    png.append(ihdr);
    png.append(static_cast<char>(crc >> 24)).append(static_cast<char>(crc >> 16));
    png.append(static_cast<char>(crc >> 8)).append(static_cast<char>(crc));
    return png;
}

TEST(DecodePng, BrokenInputGivesAnEmptyImageAndLibpngsMessage) {
    const QByteArray good = loadResource(QStringLiteral("res/scan_normal.png"));
    ASSERT_FALSE(good.isEmpty());
    QByteArray crcBroken = good;
    // indexOf finds the chunk type, whose data starts 4 bytes later, so offset 8 is the fifth data
    // byte. Flipping its bits damages the chunk.
    crcBroken[good.indexOf("IDAT") + 8] = static_cast<char>(crcBroken[good.indexOf("IDAT") + 8] ^ 0x5A);

    struct Case {
        const char *name;
        QByteArray bytes;
        const char *message; // expected line, or only its prefix when null
    };
    const Case cases[] = {
        {"empty", QByteArray(), "pngLoad: png_image_begin_read_from_memory: invalid argument\n"},
        {"not a PNG", QByteArray("GIF89a definitely not a png"), nullptr},
        {"header only", good.left(40), nullptr},
        {"cut in the image data", good.left(good.size() - 40), nullptr},
        {"damaged image data", crcBroken, nullptr},
        {"absurd size", hugeHeaderPng(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Standard output is captured for each case because the decoder reports failures there.
        testing::internal::CaptureStdout();
        const Image image = decodePng(c.bytes.constData(), static_cast<std::size_t>(c.bytes.size()));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(image.isNull());
        EXPECT_EQ(image.byteCount(), 0u);
        if (c.message != nullptr)
            EXPECT_EQ(out, c.message);
        else
            EXPECT_EQ(out.rfind("pngLoad: ", 0), 0u) << out;
    }

    testing::internal::CaptureStdout();
    // A null pointer with a nonzero size and a missing resource are each expected to print the
    // same invalid-argument line.
    EXPECT_TRUE(decodePng(nullptr, 100).isNull());
    EXPECT_TRUE(loadImage(QStringLiteral("res/missing.png")).isNull());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "pngLoad: png_image_begin_read_from_memory: invalid argument\n"
              "pngLoad: png_image_begin_read_from_memory: invalid argument\n");
}

// libpng clears a buffer of the length a text or palette chunk declares before
// it finds the data missing; a few bytes declaring 2 GB would make it fill 2 GB.
// Such chunks are refused before libpng reads them. (The fuzz run, with its
// memory limit, replays one of these from its corpus.)
TEST(DecodePng, AChunkDeclaredPastTheEndIsRefusedBeforeLibpngReadsIt) {
    const QByteArray good = loadResource(QStringLiteral("res/scan_normal.png"));
    ASSERT_FALSE(good.isEmpty());
    // 8 signature bytes plus the header chunk: 4 length, 4 type, 13 data and 4 CRC bytes make 25.
    const QByteArray signatureAndHeader = good.left(8 + 25);
    for (const char *type : {"tEXt", "zTXt", "iTXt", "sPLT", "IDAT"}) {
        SCOPED_TRACE(type);
        QByteArray bytes = signatureAndHeader;
        // The big-endian length 0x7F000000 claims about two billion bytes while only 100 follow.
        // IDAT is included, so image data is refused the same way as text and palette chunks.
        bytes.append("\x7f\x00\x00\x00", 4).append(type, 4).append(QByteArray(100, 'x'));
        testing::internal::CaptureStdout();
        const Image image = decodePng(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "pngLoad: a chunk runs past the end of the data\n");
        EXPECT_TRUE(image.isNull());
    }
    // Bytes after the end marker are no chunk of the image and stay allowed.
    const QByteArray trailing = good + QByteArray("\x7f\x00\x00\x00tEXt", 8);
    // The same bytes placed after the end marker leave the image decodable.
    EXPECT_FALSE(decodePng(trailing.constData(), static_cast<std::size_t>(trailing.size())).isNull());
}

TEST(Image, CopiesShareOwnedPixelsAndForeignPixelsAreWrapped) {
    // A null pointer makes the image allocate and clear its own buffer: 3 by 2 pixels at 4 bytes
    // is 24.
    Image owned(nullptr, false, 3, 2);
    ASSERT_FALSE(owned.isNull());
    EXPECT_TRUE(owned.ownsPixels());
    EXPECT_EQ(owned.byteCount(), 24u);
    EXPECT_EQ(owned.bits()[23], 0); // starts cleared
    // Copying shares the owned buffer rather than duplicating it, so a write through the copy
    // shows in the original.
    Image copy = owned;
    copy.bits()[5] = 42;
    EXPECT_EQ(owned.bits()[5], 42);
    {
        Image last = owned;
        // Dropping two of the three holders leaves the buffer alive while one remains.
        owned = Image();
        copy = Image();
        // The buffer lives on in the last copy.
        EXPECT_EQ(last.bits()[5], 42);
    }

    unsigned char canvas[2 * 2 * 4] = {};
    // With a pointer and false, the image uses the caller's memory in place, so that memory must
    // outlive it.
    Image wrapped(canvas, false, 2, 2);
    EXPECT_FALSE(wrapped.ownsPixels());
    EXPECT_EQ(wrapped.bits(), canvas);
    // Pixel (1,1) in a 2-pixel-wide image starts at (1*2+1)*4 = 12, so its alpha is byte 15.
    wrapped.pixel(1, 1)[3] = 255;
    EXPECT_EQ(canvas[15], 255);

    // With true, the pixels are copied into an owned buffer, and the 255 written above shows in
    // the copy.
    Image copied(canvas, true, 2, 2);
    EXPECT_TRUE(copied.ownsPixels());
    EXPECT_NE(copied.bits(), canvas);
    EXPECT_EQ(copied.bits()[15], 255);

    // Zero or negative width and a 100000 by 100000 size (40 billion bytes) all give null images.
    EXPECT_TRUE(Image(nullptr, true, 0, 5).isNull());
    EXPECT_TRUE(Image(nullptr, true, -1, 5).isNull());
    EXPECT_TRUE(Image(nullptr, true, 100000, 100000).isNull());
    EXPECT_TRUE(Image().isNull());
}

} // namespace
