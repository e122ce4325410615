// Options and keyed values of a mode run's argument list.
#include "app/run_options.h"

#include <gtest/gtest.h>

namespace {

TEST(RunOptions, ReadFromTheArgumentAfterTheVerbOnLaterOnesWinning) {
    const struct {
        QStringList arguments;
        bool silent;
        bool launch;
        const char *fromImage;
    } cases[] = {
        {{"wrenkit"}, false, true, ""},
        {{"wrenkit", "install", "--silent", "--no-launch"}, true, false, ""},
        {{"wrenkit", "install", "--silent", "--no-silent", "--no-launch", "--launch"}, false, true, ""},
        // Argument 1 is the verb, or in the default mode never an option.
        {{"wrenkit", "--silent", "--from-img=first"}, false, true, "first"},
        {{"wrenkit", "--from-img=banner.png"}, false, true, ""},
        // The name is counted from the argument's start, wherever the marker is.
        {{"wrenkit", "install", "x--from-img=banner.png"}, false, true, "=banner.png"},
        {{"wrenkit", "install", "--from-img=a", "--from-img=b"}, false, true, "b"},
        {{"wrenkit", "install", "--SILENT", "-silent"}, false, true, ""},
    };
    for (const auto &c : cases) {
        const RunOptions options = readRunOptions(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(options.silent, c.silent) << what;
        EXPECT_EQ(options.launch, c.launch) << what;
        EXPECT_EQ(options.fromImage.toStdString(), c.fromImage) << what;
    }
}

TEST(RunOptions, ArgumentValueAndSpeedLimit) {
    const struct {
        QStringList arguments;
        const char *destVersion;
        qint64 maxSpeed;
    } cases[] = {
        {{"wrenkit", "update", "-destVersion", "1.2.3", "-maxSpeed", "5000"}, "1.2.3", 5000},
        {{"wrenkit", "update", "-destVersion"}, "-destVersion", 0}, // last entry: the key itself
        {{"wrenkit", "update", "-maxSpeed", "fast"}, "", 0},
        {{"wrenkit", "update", "-maxSpeed"}, "", 0},
        {{"wrenkit", "update", "-maxSpeed", "-20"}, "", 0}, // no negative limits
        {{"wrenkit", "update", "-destversion", "1.0.0"}, "", 0},
        // The first match counts, and the value may itself look like a key.
        {{"wrenkit", "update", "-destVersion", "-maxSpeed", "-destVersion", "2.0.0", "-maxSpeed", "7"},
         "-maxSpeed",
         0},
    };
    for (const auto &c : cases) {
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(argumentValue(c.arguments, QStringLiteral("-destVersion")).toStdString(), c.destVersion)
            << what;
        EXPECT_EQ(maxSpeedArgument(c.arguments), c.maxSpeed) << what;
    }
    EXPECT_TRUE(argumentValue({}, QStringLiteral("-destVersion")).isEmpty());
}

TEST(RunOptions, OnlyRunsWithAWindowPauseAfterTheirWorker) {
    // The pause lets the user see the finished bar; headless runs end at once.
    const struct {
        Mode mode;
        QStringList arguments;
        long long pauseMs;
    } cases[] = {
        {Mode::Install, {"wrenkit", "install"}, 1000},
        {Mode::Install, {"wrenkit", "install", "--silent", "--no-launch"}, 0},
        {Mode::Install, {"wrenkit", "install", "--silent", "--no-silent"}, 1000},
        {Mode::Uninstall, {"wrenkit", "uninstall"}, 1000},
        {Mode::Uninstall, {"wrenkit", "uninstall", "--silent"}, 0},
        {Mode::Update, {"wrenkit", "update", "-sourceVersion", "1.1.4"}, 0},
        {Mode::Download, {"wrenkit", "download"}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pauseAfterWorker(c.mode, readRunOptions(c.arguments)).count(), c.pauseMs)
            << c.arguments.join(' ').toStdString();
}

} // namespace
