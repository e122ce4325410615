#pragma once

#include "base/mode.h"

#include <QString>
#include <QStringList>

#include <chrono>

/// The options of a mode run, read from its argument list.
struct RunOptions {
    bool silent = false; ///< "--silent" sets, "--no-silent" clears
    bool launch = true;  ///< "--launch" sets, "--no-launch" clears: start the product after an install
    QString fromImage;   ///< from an argument holding "--from-img=": its text after the first 11 characters
};

/// Reads the options from `arguments` (program path first) from index 2 on, so
/// the verb, or in the default mode the first argument, is never an option;
/// later ones override earlier ones. Pure.
RunOptions readRunOptions(const QStringList &arguments);

/// Whether a run of `mode` with `options` is headless: it never shows a window
/// and ends by itself (silent runs, updates and downloads). Pure.
inline bool isHeadlessRun(Mode mode, const RunOptions &options) {
    return options.silent || mode == Mode::Update || mode == Mode::Download;
}

/// How long a run waits after its worker before it ends: a second in runs with
/// a window, so the user sees the bar reach its end; none in headless runs,
/// where nobody sees it and the time would only delay the caller. Pure.
inline std::chrono::milliseconds pauseAfterWorker(Mode mode, const RunOptions &options) {
    return isHeadlessRun(mode, options) ? std::chrono::milliseconds(0) : std::chrono::milliseconds(1000);
}

/// The value of `key` in `arguments`: empty when no entry equals `key` exactly,
/// the key itself when it is the last entry, else the entry after the first
/// one equal to it. Pure.
QString argumentValue(const QStringList &arguments, const QString &key);

/// "-maxSpeed" as a download limit in bytes per second: 0 (unlimited) when
/// absent, not a decimal number, or negative. Pure.
qint64 maxSpeedArgument(const QStringList &arguments);
