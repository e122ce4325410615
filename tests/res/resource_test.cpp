#include "res/resource.h"

#include "tests/support/sandbox.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(LoadResource, NamesMatchWithoutRegardToCase) {
    const QByteArray lower = loadResource(QStringLiteral("res/rc_bg.png"));
    ASSERT_FALSE(lower.isEmpty());
    const QByteArray upper = loadResource(QStringLiteral("RES/RC_BG.PNG"));
    const QByteArray mixed = loadResource(QStringLiteral("Res/Rc_Bg.Png"));
    // The same bytes in place, not copies.
    EXPECT_EQ(upper.constData(), lower.constData());
    EXPECT_EQ(mixed.constData(), lower.constData());
    EXPECT_EQ(upper.size(), lower.size());
    EXPECT_EQ(loadResource(QStringLiteral("RES/EN-US.JSON")).constData(),
              loadResource(QStringLiteral("res/en-US.json")).constData());
}

TEST(LoadResource, MissingNamesGiveNothing) {
    const QString missing[] = {
        QStringLiteral("res/no_such.png"),
        QStringLiteral("res/package/1.1.4.xml"),
        QStringLiteral("res/package/1.1.4/1.1.4_core.7z"),
        QStringLiteral("res"), // a folder is not a file
        QStringLiteral("res/"),
        QString(),
    };
    for (const QString &name : missing)
        EXPECT_TRUE(loadResource(name).isEmpty()) << name.toStdString();
}

// Every file in the source res/ folder is embedded under its name, with the
// same bytes; a file added there but forgotten in res.qrc fails here.
TEST(LoadResource, EveryResourceFileIsEmbeddedUnchanged) {
    const QDir source(QStringLiteral(WRENKIT_SOURCE_DIR "/res"));
    const QStringList files =
        source.entryList({QStringLiteral("*.png"), QStringLiteral("*.json")}, QDir::Files);
    ASSERT_GE(files.size(), 33);
    for (const QString &file : files) {
        const QByteArray embedded = loadResource(QStringLiteral("res/") + file);
        EXPECT_EQ(embedded, testsupport::readFile(source.filePath(file))) << file.toStdString();
    }
}

} // namespace
