// The text exports as a host sees them: a separate C program loads
// libwrenkit.so with dlopen. The host is copied beside a debug.ini so that the
// language of the run does not depend on the machine's locale.
#include "i18n/string_table.h"

#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace {

QString hexUnits(const QString &text) {
    QStringList units;
    for (const QChar c : text)
        units << QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return units.join(QLatin1Char(' '));
}

// Runs the host in `language` and returns its "name=value" lines.
QMap<QString, QString> runHost(const QString &language) {
    QMap<QString, QString> lines;
    testsupport::ScopedTempDir dir;
    const QString host = dir.filePath(QStringLiteral("host"));
    if (!QFile::copy(QStringLiteral(NATIVE_MESSAGE_HOST_PATH), host) ||
        !testsupport::writeFile(dir.filePath(QStringLiteral("debug.ini")),
                                "lang=" + language.toUtf8() + "\n")) {
        ADD_FAILURE() << "cannot prepare the host";
        return lines;
    }
    const testsupport::ChildResult result = testsupport::runChild(host, {testsupport::sharedLibraryPath()});
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    for (const QByteArray &line : result.out.split('\n')) {
        for (const QByteArray &field : line.split(' ')) {
            const int eq = field.indexOf('=');
            if (eq > 0)
                lines.insert(QString::fromUtf8(field.left(eq)), QString::fromUtf8(field.mid(eq + 1)));
        }
    }
    // printUnits puts spaces between units, so whole lines carry the buffers.
    for (const QByteArray &line : result.out.split('\n')) {
        const int eq = line.indexOf('=');
        if (line.startsWith("buffer") || line.startsWith("unknownText"))
            lines.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return lines;
}

TEST(NativeMessageExports, EnglishThroughDlopen) {
    const QMap<QString, QString> out = runHost(QStringLiteral("en-US"));
    EXPECT_EQ(out.value(QStringLiteral("len")), QStringLiteral("5"));

    EXPECT_EQ(out.value(QStringLiteral("result64")), QStringLiteral("5"));
    EXPECT_EQ(out.value(QStringLiteral("guard64")), QStringLiteral("intact"));
    EXPECT_TRUE(
        out.value(QStringLiteral("buffer64")).startsWith(hexUnits(QStringLiteral("Retry")) + " 0000"));

    // Exactly the length plus one: the whole text and its terminator.
    EXPECT_EQ(out.value(QStringLiteral("result6")), QStringLiteral("5"));
    EXPECT_EQ(out.value(QStringLiteral("guard6")), QStringLiteral("intact"));
    EXPECT_EQ(out.value(QStringLiteral("buffer6")), hexUnits(QStringLiteral("Retry")) + " 0000");

    // Too small: cut, terminated, never overrun, full length still reported.
    EXPECT_EQ(out.value(QStringLiteral("result3")), QStringLiteral("5"));
    EXPECT_EQ(out.value(QStringLiteral("guard3")), QStringLiteral("intact"));
    EXPECT_EQ(out.value(QStringLiteral("buffer3")), hexUnits(QStringLiteral("Re")) + " 0000");
    EXPECT_EQ(out.value(QStringLiteral("result1")), QStringLiteral("5"));
    EXPECT_EQ(out.value(QStringLiteral("guard1")), QStringLiteral("intact"));
    EXPECT_EQ(out.value(QStringLiteral("buffer1")), QStringLiteral("0000"));

    EXPECT_EQ(out.value(QStringLiteral("null")), QStringLiteral("5"));
    EXPECT_EQ(out.value(QStringLiteral("zero")), QStringLiteral("5"));
    EXPECT_EQ(out.value(QStringLiteral("untouched")), QStringLiteral("1"));

    const QString unknown = QStringLiteral("rc_str_notInAnyTable");
    EXPECT_EQ(out.value(QStringLiteral("unknown")), QString::number(unknown.size()));
    EXPECT_EQ(out.value(QStringLiteral("unknownText")), hexUnits(unknown));
    EXPECT_EQ(out.value(QStringLiteral("nullKey")), QStringLiteral("0"));
}

TEST(NativeMessageExports, LanguageOfTheHostsDebugIni) {
    const QString russian =
        StringTable::load(QStringLiteral("ru-RU")).value(QStringLiteral("rc_str_retry")).toString();
    ASSERT_FALSE(russian.isEmpty());
    const QMap<QString, QString> out = runHost(QStringLiteral("ru-RU"));
    EXPECT_EQ(out.value(QStringLiteral("len")), QString::number(russian.size()));
    EXPECT_TRUE(out.value(QStringLiteral("buffer64")).startsWith(hexUnits(russian) + " 0000"));
}

} // namespace
