// Paints every skin image of the installer and writes it into res/ with the
// size and PNG kind the windows expect, then composes docs/skins.png.
//
//   wrenkit_skins <source>/res <source>/docs
//
// Drawing is deterministic (no randomness, fixed fonts only in the overview),
// so running it again reproduces the committed files.
#include "tools/skins/overview.h"
#include "tools/skins/png_writer.h"
#include "tools/skins/skin_table.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: wrenkit_skins <res folder> <docs folder>\n");
        return 2;
    }
    const QDir res(args.at(1));
    const QDir docs(args.at(2));

    int failures = 0;
    for (const skins::Skin &skin : skins::skinTable()) {
        const QImage image = skin.paint();
        QString error;
        if (image.size() != skin.size) {
            error = QStringLiteral("painted %1 x %2").arg(image.width()).arg(image.height());
        } else if (skins::writePng(res.filePath(skin.file), image, skin.kind, &error)) {
            int colourType = 0, bitDepth = 0;
            skins::readPngHeader(res.filePath(skin.file), &colourType, &bitDepth);
            std::printf("%-30s %4d x %-4d colour type %d, %d bit\n", qPrintable(skin.file), image.width(),
                        image.height(), colourType, bitDepth);
            continue;
        }
        std::fprintf(stderr, "%s: %s\n", qPrintable(skin.file), qPrintable(error));
        ++failures;
    }

    QString error;
    if (!skins::writeOverview(res.path(), docs.filePath(QStringLiteral("skins.png")), &error)) {
        std::fprintf(stderr, "overview: %s\n", qPrintable(error));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
