// The demo product as the build publishes it: both versions' server trees take
// the installer back to the product folders, and the entry library runs with and
// without a display.
#include "tests/support/tree_compare.h"

#include "bootstrap/product.h"
#include "bootstrap/version.h"
#include "package/package.h"
#include "package/unpack_archive.h"
#include "tests/support/archive_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using testsupport::ChildResult;
using testsupport::ScopedTempDir;
using testsupport::Tree;

// Both paths come from build-time macros: the demo product with one subfolder per version, and the
// published server tree.
const QString kDemoDir = QStringLiteral(QUORVIA_DEMO_DIR);
const QString kServerDir = QStringLiteral(QUORVIA_DEMO_SERVER_DIR);

// Parameterised by version string; each TEST_P below runs once for each value given to
// INSTANTIATE_TEST_SUITE_P.
class DemoVersion : public ::testing::TestWithParam<const char *> {
  protected:
    QString version() const { return QString::fromLatin1(GetParam()); }
    QString productFolder() const { return QDir(kDemoDir).filePath(version()); }
};

TEST_P(DemoVersion, ServerTreeUnpacksToTheProductFolder) {
    ScopedTempDir temp;
    CProduct owner(temp.filePath(QStringLiteral("root")));
    CVersion manifest(owner.rootDirectory(), nullptr, version());
    // The manifest is read from the server tree at pc/wrenkit/manifest/<version>.xml, for example
    // 1.2.0.xml.
    ASSERT_TRUE(manifest.parseManifest(testsupport::readFile(
        QDir(kServerDir).filePath(QStringLiteral("pc/wrenkit/manifest/%1.xml").arg(version())))));
    EXPECT_EQ(manifest.entryFile(), QStringLiteral("libquorvia.so"));
    EXPECT_EQ(manifest.entryFunction(), QStringLiteral("QuorviaMain"));
    // The order is checked as well: core first, then assets.
    ASSERT_EQ(manifest.packages().size(), 2u);
    EXPECT_EQ(manifest.packages()[0].name(), QStringLiteral("core"));
    EXPECT_EQ(manifest.packages()[1].name(), QStringLiteral("assets"));

    const QString unpacked = temp.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    for (const Package &package : manifest.packages()) {
        EXPECT_EQ(package.version(), version());
        // With the server folder as base, remoteUrl gives a file on disk. Its MD5 is compared as
        // raw 16 bytes with the manifest's.
        const QString archive = package.remoteUrl(kServerDir);
        EXPECT_EQ(package.md5(), testsupport::md5Raw(archive)) << archive.toStdString();
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << archive.toStdString();
        QString error;
        // Every package unpacks into the same folder, so together they must rebuild the whole
        // product folder.
        ASSERT_TRUE(unpackArchive(file, QDir(unpacked), &error)) << error.toStdString();
    }

    const Tree expected = testsupport::readTree(productFolder());
    EXPECT_EQ(testsupport::readTree(unpacked), expected)
        << testsupport::describe(testsupport::readTree(unpacked));
    // Exactly these two files may carry the owner execute bit; any other executable file, or a
    // missing bit, fails.
    EXPECT_EQ(testsupport::executableFiles(unpacked),
              (QSet<QString>{QStringLiteral("libquorvia.so"), QStringLiteral("wrenkit")}));
    // The core package carries the tool that was built with it, so an install
    // stages that very tool into the root.
    EXPECT_EQ(testsupport::readFile(QDir(unpacked).filePath(QStringLiteral("wrenkit"))),
              testsupport::readFile(testsupport::toolPath()));
    // Each version's about text names it, for example "Quorvia 1.2.0\n", which tells the two
    // versions' assets apart.
    EXPECT_EQ(QString::fromUtf8(
                  testsupport::readFile(QDir(unpacked).filePath(QStringLiteral("assets/about/about.txt")))),
              QStringLiteral("Quorvia %1\n").arg(version()));
    // Every path in the manifest's integrity map must exist once in the product folder.
    for (const QString &path : manifest.integrityMap().keys())
        EXPECT_TRUE(expected.count(path) == 1) << path.toStdString();
}

TEST_P(DemoVersion, PrintsItsVersionAndCommandLineWithoutADisplay) {
    // A fresh, otherwise empty environment in which DISPLAY and QT_QPA_PLATFORM are set to empty
    // strings, so the child sees no display.
    QProcessEnvironment noDisplay;
    noDisplay.insert(QStringLiteral("DISPLAY"), QString());
    noDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    const QString library = QDir(productFolder()).filePath(QStringLiteral("libquorvia.so"));

    // The third argument is one string with spaces and quotes, and the expected output shows it
    // echoed verbatim.
    ChildResult result = testsupport::runChild(
        QStringLiteral(WRENKIT_PRODUCT_RUNNER_PATH),
        {library, QStringLiteral("QuorviaMain"), QStringLiteral("--fromeInstaller \"a b\" --launch")},
        noDisplay, 120000);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(result.out),
              QStringLiteral("Quorvia %1\nCommand line: --fromeInstaller \"a b\" --launch\n").arg(version()));

    // Without a command-line argument the product prints "(none)" instead.
    result = testsupport::runChild(QStringLiteral(WRENKIT_PRODUCT_RUNNER_PATH),
                                   {library, QStringLiteral("QuorviaMain")}, noDisplay, 120000);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(result.out),
              QStringLiteral("Quorvia %1\nCommand line: (none)\n").arg(version()));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DemoVersion, ::testing::Values("1.1.4", "1.2.0"),
    [](const ::testing::TestParamInfo<const char *> &info) {
        // Turns "1.1.4" into "1_1_4", since dots are not allowed in test names.
        return QString::fromLatin1(info.param).replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
    });

TEST(DemoServerTree, OffersTheBuiltInVersion) {
    EXPECT_EQ(testsupport::readFile(QDir(kServerDir).filePath(QStringLiteral("update/check4update"))),
              QByteArray(R"({"updateInfo":"1.1.4","r":1})"));
    EXPECT_EQ(testsupport::md5Hex(QDir(kServerDir).filePath(QStringLiteral("pc/test.gif"))),
              QStringLiteral("c2196de8ba412c60c22ab491af7b1409"));
}

// With a display the product shows a window titled with its name and version;
// the unattended-run timer closes it and the entry function returns 0.
TEST(DemoProduct, WindowShowsAndClosesOnItsTimer) {
    QProcess xvfb;
    // -displayfd lets the server pick a free display and tell us which. Like a
    // desktop, whose window manager stays connected, the server must not reset
    // whenever a short-lived client such as xdotool hangs up.
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!xvfb.waitForStarted(10000))
        GTEST_SKIP() << "Xvfb is not installed";
    // With -displayfd 1, Xvfb writes its display number and a newline to standard output; reading
    // stops at the newline or after 30 seconds of silence.
    QByteArray number;
    while (!number.contains('\n') && xvfb.waitForReadyRead(30000))
        number += xvfb.readAllStandardOutput();
    ASSERT_TRUE(number.contains('\n')) << "Xvfb did not report its display";
    // For example "99\n" becomes ":99".
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    // QT_QPA_PLATFORM is removed so the product uses the X display instead of the offscreen
    // platform that main() set for this process.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The window is to close after 8000 ms, well inside the two-minute waits below.
    environment.insert(QStringLiteral("QUORVIA_CLOSE_AFTER_MS"), QStringLiteral("8000"));
    QProcess product;
    product.setProcessEnvironment(environment);
    product.start(QStringLiteral(WRENKIT_PRODUCT_RUNNER_PATH),
                  {QDir(kDemoDir).filePath(QStringLiteral("1.1.4/libquorvia.so")),
                   QStringLiteral("QuorviaMain"), QStringLiteral("--window-test")});
    ASSERT_TRUE(product.waitForStarted(10000));

    // The window exists while the timer runs; ask the X server for it by title.
    QProcessEnvironment xdotoolEnvironment;
    xdotoolEnvironment.insert(QStringLiteral("DISPLAY"), display);
    bool shown = false;
    // Polls until xdotool finds the window or the product exits. If the product has already ended,
    // polling stops with shown still false from the previous attempt.
    testsupport::waitFor(
        [&] {
            if (product.state() != QProcess::Running)
                return true;
            const ChildResult search = testsupport::runChild(
                QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Quorvia 1\\.1\\.4$")},
                xdotoolEnvironment, 30000);
            shown = search.exitCode == 0 && !search.out.trimmed().isEmpty();
            return shown;
        },
        120000);
    EXPECT_TRUE(shown) << "no window titled \"Quorvia 1.1.4\" appeared";

    // A product that never closes its window fails here after two minutes.
    ASSERT_TRUE(product.waitForFinished(120000)) << "the window did not close on its timer";
    EXPECT_EQ(product.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(product.exitCode(), 0) << product.readAllStandardError().toStdString();
    EXPECT_EQ(product.readAllStandardOutput(), QByteArray("Quorvia 1.1.4\nCommand line: --window-test\n"));
    // Xvfb is ended explicitly only here; after an earlier ASSERT failure, the QProcess destructor
    // kills it instead.
    xvfb.terminate();
    xvfb.waitForFinished(30000);
}

} // namespace
