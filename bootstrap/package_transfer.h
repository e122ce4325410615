#pragma once

#include "base/progress_listener.h"
#include "package/transfer_reporter.h"

#include <QString>
#include <QStringList>

#include <functional>

class CountingFile;

/// The status line a transfer posts when one of its packages fails.
struct TransferFailure {
    PipelineStage stage;
    PipelineCode code;
    const char *key; ///< string-table key; its "%1" names the package
};

/// Moves the packages named `names` one after another: `move(index, file)`
/// brings package `index` over, writing through `file`, whose bytes count
/// towards `total` (0 when unknown). Meanwhile a reporter of `kind` posts the
/// progress to `listener` every second. On the first failure the failure line
/// is posted (the bar where the bytes so far put it) and the reporter stopped
/// under one lock, so no progress line can follow it; the rest is not tried.
/// Returns whether every package came over. Blocks; the reporter is joined.
bool transferPackages(const QStringList &names, qint64 total, TransferReporter::Kind kind,
                      ProgressListener *listener, const TransferFailure &failure,
                      const std::function<bool(int index, CountingFile &file)> &move);
