/*
 * Writes a QImage as PNG through libpng's simplified write API in one of four storage kinds.
 * Truecolour and grey kinds copy straight, non-premultiplied bytes per pixel; palette kinds first
 * pass through toIndexed, which counts each distinct colour, reduces the set with quantise when it
 * exceeds the palette size, and maps every colour to its nearest entry. Colour comparisons use
 * squared distance in premultiplied RGBA, so all fully transparent pixels count as one colour.
 * readPngHeader reads the colour type and bit depth back from the file's fixed header bytes.
 */
#include "tools/skins/png_writer.h"

#include <QFile>
#include <QHash>

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace skins {

namespace {

// A colour of the histogram in premultiplied space, so that every fully
// transparent pixel is the same colour whatever its RGB.
struct Sample {
    std::array<double, 4> c; // r, g, b, a premultiplied, 0..255
    double weight;
};

// Example: (255, 0, 0) at alpha 128 becomes (128, 0, 0, 128).
std::array<double, 4> premultiplied(QRgb rgba) {
    const double a = qAlpha(rgba);
    return {qRed(rgba) * a / 255.0, qGreen(rgba) * a / 255.0, qBlue(rgba) * a / 255.0, a};
}

QRgb straight(const std::array<double, 4> &c) {
    // Alpha rounds to zero for any entry whose mean alpha is below 0.5, giving transparent black;
    // otherwise each channel is divided back by alpha and clamped to 0..255.
    const int a = qBound(0, static_cast<int>(std::lround(c[3])), 255);
    if (a == 0)
        return qRgba(0, 0, 0, 0);
    auto channel = [a](double v) { return qBound(0, static_cast<int>(std::lround(v * 255.0 / a)), 255); };
    return qRgba(channel(c[0]), channel(c[1]), channel(c[2]), a);
}

double distance(const std::array<double, 4> &x, const std::array<double, 4> &y) {
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += (x[i] - y[i]) * (x[i] - y[i]);
    return sum;
}

// Weighted mean of samples[from, to); the range must hold some weight, since weight divides each
// sum.
std::array<double, 4> centroid(const std::vector<Sample> &samples, std::size_t from, std::size_t to) {
    std::array<double, 4> sum{0, 0, 0, 0};
    double weight = 0;
    for (std::size_t i = from; i < to; ++i) {
        for (int k = 0; k < 4; ++k)
            sum[k] += samples[i].c[k] * samples[i].weight;
        weight += samples[i].weight;
    }
    for (double &v : sum)
        v /= weight;
    return sum;
}

// Median cut over the histogram, refined by a few rounds of k-means. Input
// order is fixed (sorted), so the result does not depend on hashing.
std::vector<std::array<double, 4>> quantise(std::vector<Sample> samples, int maxColours) {
    struct Box {
        std::size_t from, to;
    };
    std::vector<Box> boxes{{0, samples.size()}};
    while (static_cast<int>(boxes.size()) < maxColours) {
        int best = -1, bestChannel = 0;
        double bestScore = 0;
        // Picks the box and channel with the largest spread times the square root of the box's
        // weight; strict > keeps the first on ties and never picks a score of 0, so boxes of one
        // sample or one colour are never split.
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].to - boxes[b].from < 2)
                continue;
            double weight = 0;
            for (std::size_t i = boxes[b].from; i < boxes[b].to; ++i)
                weight += samples[i].weight;
            for (int k = 0; k < 4; ++k) {
                double lo = 1e9, hi = -1e9;
                for (std::size_t i = boxes[b].from; i < boxes[b].to; ++i) {
                    lo = std::min(lo, samples[i].c[k]);
                    hi = std::max(hi, samples[i].c[k]);
                }
                const double score = (hi - lo) * std::sqrt(weight);
                if (score > bestScore) {
                    bestScore = score;
                    best = static_cast<int>(b);
                    bestChannel = k;
                }
            }
        }
        // No box can be split further, so the palette may end up with fewer than maxColours
        // entries.
        if (best < 0)
            break;
        Box box = boxes[best];
        std::stable_sort(
            samples.begin() + box.from, samples.begin() + box.to,
            [bestChannel](const Sample &x, const Sample &y) { return x.c[bestChannel] < y.c[bestChannel]; });
        double total = 0;
        for (std::size_t i = box.from; i < box.to; ++i)
            total += samples[i].weight;
        double running = 0;
        std::size_t cut = box.from + 1;
        // Splits at the weighted median: with weights 1, 1, 6, 2 (total 10) the running sum
        // reaches 8 ≥ 5 at the third sample, so cut = from + 3. The loop stops before the last
        // sample, keeping both halves non-empty.
        for (std::size_t i = box.from; i < box.to - 1; ++i) {
            running += samples[i].weight;
            cut = i + 1;
            if (running >= total / 2)
                break;
        }
        boxes[best] = {box.from, cut};
        boxes.push_back({cut, box.to});
    }

    std::vector<std::array<double, 4>> palette;
    for (const Box &box : boxes)
        palette.push_back(centroid(samples, box.from, box.to));

    // The sums live across rounds and are reset in place: fresh vectors every
    // round trip GCC 12's -Wfree-nonheap-object false positive at -O2.
    std::vector<std::array<double, 4>> sums;
    std::vector<double> weights;
    // Twelve rounds of k-means: each sample joins its nearest entry (the first one on ties), and
    // each entry moves to the weighted mean of its members; an entry that gains none keeps its
    // previous value.
    for (int round = 0; round < 12; ++round) {
        sums.assign(palette.size(), {0, 0, 0, 0});
        weights.assign(palette.size(), 0);
        for (const Sample &s : samples) {
            std::size_t nearest = 0;
            double nearestDistance = 1e18;
            for (std::size_t p = 0; p < palette.size(); ++p) {
                const double d = distance(s.c, palette[p]);
                if (d < nearestDistance) {
                    nearestDistance = d;
                    nearest = p;
                }
            }
            for (int k = 0; k < 4; ++k)
                sums[nearest][k] += s.c[k] * s.weight;
            weights[nearest] += s.weight;
        }
        for (std::size_t p = 0; p < palette.size(); ++p)
            if (weights[p] > 0)
                for (int k = 0; k < 4; ++k)
                    palette[p][k] = sums[p][k] / weights[p];
    }
    return palette;
}

struct Indexed {
    std::vector<QRgb> palette;
    std::vector<png_byte> indices;
};

Indexed toIndexed(const QImage &image, int maxColours, int minEntries) {
    QHash<QRgb, int> histogram;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++histogram[qAlpha(line[x]) == 0 ? 0u : line[x]];
    }
    const QList<QRgb> keys = histogram.keys();
    std::vector<QRgb> colours(keys.begin(), keys.end());
    // Sorting removes hash order, so palette and indices come out the same on every run.
    std::sort(colours.begin(), colours.end());

    Indexed out;
    if (static_cast<int>(colours.size()) <= maxColours) {
        // Few enough colours: the palette is the exact sorted colour set, and each lookup below
        // finds a zero-distance match.
        out.palette = colours;
    } else {
        std::vector<Sample> samples;
        for (QRgb c : colours)
            samples.push_back({premultiplied(c), static_cast<double>(histogram.value(c))});
        for (const auto &p : quantise(samples, maxColours))
            out.palette.push_back(straight(p));
        // Rounding back to straight colour can turn two entries into the same QRgb; sorting and
        // unique drop the copies.
        std::sort(out.palette.begin(), out.palette.end());
        out.palette.erase(std::unique(out.palette.begin(), out.palette.end()), out.palette.end());
    }
    // The writer picks the bit depth from the number of entries; unused
    // entries keep a small palette at the depth the resource table names.
    while (static_cast<int>(out.palette.size()) < minEntries)
        out.palette.push_back(qRgba(0, 0, 0, 0));

    QHash<QRgb, png_byte> lookup;
    // Each distinct colour maps to its nearest palette entry, the first one on ties; the index
    // fits png_byte because the palette holds at most 256 entries, or 16 for Palette4.
    for (QRgb c : colours) {
        std::size_t nearest = 0;
        double nearestDistance = 1e18;
        for (std::size_t p = 0; p < out.palette.size(); ++p) {
            const double d = distance(premultiplied(c), premultiplied(out.palette[p]));
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = p;
            }
        }
        lookup.insert(c, static_cast<png_byte>(nearest));
    }
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out.indices.push_back(lookup.value(qAlpha(line[x]) == 0 ? 0u : line[x]));
    }
    return out;
}

} // namespace

bool writePng(const QString &path, const QImage &source, PngKind kind, QString *error) {
    // Format_ARGB32 is non-premultiplied, so qRed and the like below give the straight values PNG
    // stores.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    png_image png;
    // The simplified API needs every other png_image field zeroed before version and size are set.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());

    std::vector<png_byte> pixels;
    std::vector<png_byte> colourMap;
    int stride = 0;
    switch (kind) {
    case PngKind::Rgba:
    case PngKind::GreyAlpha: {
        const bool grey = kind == PngKind::GreyAlpha;
        png.format = grey ? PNG_FORMAT_GA : PNG_FORMAT_RGBA;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = line[x];
                if (grey) {
                    pixels.push_back(static_cast<png_byte>(qGray(c)));
                } else {
                    pixels.push_back(static_cast<png_byte>(qRed(c)));
                    pixels.push_back(static_cast<png_byte>(qGreen(c)));
                    pixels.push_back(static_cast<png_byte>(qBlue(c)));
                }
                pixels.push_back(static_cast<png_byte>(qAlpha(c)));
            }
        }
        // The row stride counts components: 2 per pixel for grey with alpha, 4 for RGBA, and 1
        // index per pixel in the palette case.
        stride = image.width() * (grey ? 2 : 4);
        break;
    }
    case PngKind::Palette4:
    case PngKind::Palette8: {
        const bool small = kind == PngKind::Palette4;
        // Palette4 allows and pads to 16 entries; Palette8 allows 256 and pads to at least 17, one
        // more than fits in 4 bits.
        Indexed indexed = toIndexed(image, small ? 16 : 256, small ? 16 : 17);
        png.format = PNG_FORMAT_RGBA_COLORMAP;
        png.colormap_entries = static_cast<png_uint_32>(indexed.palette.size());
        for (QRgb c : indexed.palette) {
            colourMap.push_back(static_cast<png_byte>(qRed(c)));
            colourMap.push_back(static_cast<png_byte>(qGreen(c)));
            colourMap.push_back(static_cast<png_byte>(qBlue(c)));
            colourMap.push_back(static_cast<png_byte>(qAlpha(c)));
        }
        pixels = std::move(indexed.indices);
        stride = image.width();
        break;
    }
    }

    const QByteArray file = QFile::encodeName(path);
    // On failure libpng leaves a text in png.message, copied into error when one is given.
    if (png_image_write_to_file(&png, file.constData(), 0, pixels.data(), stride,
                                colourMap.empty() ? nullptr : colourMap.data()) == 0) {
        if (error != nullptr)
            *error = QString::fromUtf8(png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

bool readPngHeader(const QString &path, int *colourType, int *bitDepth) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // 26 bytes reach the IHDR fields: 8 signature bytes, 4 length bytes, the chunk name at 12,
    // width and height at 16 and 20, then bit depth at 24 and colour type at 25; on false the
    // outputs are left untouched.
    const QByteArray head = file.read(26);
    if (head.size() < 26 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return false;
    *bitDepth = static_cast<unsigned char>(head.at(24));
    *colourType = static_cast<unsigned char>(head.at(25));
    return true;
}

} // namespace skins
