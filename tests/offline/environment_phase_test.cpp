// Preparing the install root, including the start of this very program with
// the createDirectory verb when the root cannot be made directly (main.cpp of
// this test program answers that start as the tool would).
#include "bootstrap/phases_status.h"
#include "bootstrap/product.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testsupport::ProgressRecorder;

QStringList lines(const ProgressRecorder &recorder) {
    QStringList out;
    for (const ProgressRecorder::Call &line : recorder.progressLines())
        out << QStringLiteral("%1 %2 %3 %4").arg(line.stage).arg(line.code).arg(line.fraction).arg(line.text);
    return out;
}

QString line(int stage, int code, float fraction, const char *key) {
    return QStringLiteral("%1 %2 %3 %4").arg(stage).arg(code).arg(fraction).arg(statusText(key));
}

TEST(PrepareEnvironment, CreatesAMissingRootWithItsParentsOrKeepsAnExistingOne) {
    testsupport::ScopedTempDir dir;
    const QString root = dir.filePath(QStringLiteral("a/b/Quorvia"));
    for (int run = 0; run < 2; ++run) {
        ProgressRecorder recorder;
        CProduct product(root, &recorder);
        EXPECT_TRUE(product.prepareEnvironment());
        EXPECT_TRUE(QFileInfo(root).isDir());
        EXPECT_EQ(lines(recorder), (QStringList{line(1, 0, 0.01f, "rc_str_environmentStart"),
                                                line(1, 0, 0.02f, "rc_str_versionsFileStart")}));
    }
}

TEST(PrepareEnvironment, AsksForTheRootElevatedAndReportsWhenItStillIsMissing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "as an ordinary user the elevated start would ask for a password";
    testsupport::ScopedTempDir dir;
    // A file where the root should be: neither this process nor the elevated
    // start can make a folder there.
    const QString root = dir.filePath(QStringLiteral("Quorvia"));
    ASSERT_TRUE(testsupport::writeFile(root, "in the way"));
    const QString record = dir.filePath(QStringLiteral("verb.txt"));
    qputenv("WRENKIT_TEST_VERB_RECORD", QFile::encodeName(record));

    ProgressRecorder recorder;
    CProduct product(QStringLiteral("%1/./Quorvia").arg(dir.path()), &recorder);
    EXPECT_FALSE(product.prepareEnvironment());
    qunsetenv("WRENKIT_TEST_VERB_RECORD");

    EXPECT_EQ(lines(recorder), (QStringList{line(1, 0, 0.01f, "rc_str_environmentStart"),
                                            line(1, -3, 0.01f, "rc_str_environmentCreateDirectoryFailed")}));
    // The elevated start got the verb and the root's clean absolute path.
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(record)),
              QStringLiteral("createDirectory\n%1\n").arg(root));
    EXPECT_TRUE(QFileInfo(root).isFile());
}

} // namespace
