/*
 * Checks that platform::prependToListVariable puts a path, in native separators, in front of a
 * list variable, joined with the platform's list separator. Both this process and a freshly read
 * system environment must see the result. An unset or empty variable gets the path alone.
 * ScopedVariable puts the variable back as it was afterwards.
 */
#include "platform/environment.h"

#include <QDir>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

const char kName[] = "WRENKIT_TEST_LIST";

// Restores the variable as it was before the test.
class ScopedVariable {
  public:
    ScopedVariable() : wasSet_(qEnvironmentVariableIsSet(kName)), saved_(qgetenv(kName)) {}
    ~ScopedVariable() {
        if (wasSet_)
            qputenv(kName, saved_);
        else
            qunsetenv(kName);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

  private:
    bool wasSet_;
    QByteArray saved_;
};

// What this process's C runtime and what a started program would read.
void expectSeenAs(const QString &expected) {
    EXPECT_EQ(qEnvironmentVariable(kName), expected);
    EXPECT_EQ(QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(kName)), expected);
}

TEST(EnvironmentTest, PrependsWithoutLeavingAnEmptyEntry) {
    const ScopedVariable restore;
    const QString first = QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/first"));
    // Non-ASCII characters check that the value passes through the environment without its
    // encoding changing.
    const QString second = QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/second ünï 名"));
    const QString separator = QDir::listSeparator();

    qunsetenv(kName);
    ASSERT_TRUE(platform::prependToListVariable(kName, QDir::tempPath() + QStringLiteral("/first")));
    expectSeenAs(first);

    ASSERT_TRUE(platform::prependToListVariable(kName, QDir::tempPath() + QStringLiteral("/second ünï 名")));
    expectSeenAs(second + separator + first);

    // A variable that is set but empty differs from an unset one. The result must still be the
    // path alone, not the path followed by a separator.
    qputenv(kName, QByteArray());
    ASSERT_TRUE(platform::prependToListVariable(kName, QDir::tempPath() + QStringLiteral("/first")));
    expectSeenAs(first);
}

} // namespace
