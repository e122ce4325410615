#pragma once

#include "bootstrap/update_answer.h"

#include <QString>
#include <QVariant>

/// What became of the version the update-check server offered; decides the
/// path and the leading items of a report.
enum class ReportKind {
    Acquire = 0,        ///< the offered version is queued ("acquire")
    Downloaded = 1,     ///< manifest and packages obtained
    DownloadFailed = 2, ///< manifest or packages failed after all attempts
    Installed = 3,      ///< install phase succeeded
    InstallFailed = 4,  ///< install phase failed
    Extracted = 5,      ///< embedded packages extracted
    ExtractFailed = 6,  ///< extraction of embedded packages failed
};

/// Asks the update-check server which version to fetch for the installed
/// `sourceVersion` ("0.0.0" for none). Returns the offered version (a valid
/// version) or empty text, and records the answer for later reports (a
/// non-200 outcome empties the record). Prints the status and address to
/// standard output and logs them. Blocks on the network; any thread.
QString checkUpdate(const QString &sourceVersion);

/// Tells the update-check server what became of the offered version. Sends
/// nothing when no check succeeded in this process. The answer is ignored apart
/// from a line on standard output. Blocks on the network; any thread.
void reportUpdateResult(ReportKind kind);

/// A copy of the recorded answer of the last check. Any thread.
UpdateInfo currentUpdateInfo();

/// The base address of both requests: the one set by setUpdateCheckBaseAddress,
/// else `checkUrl` of debug.ini beside the executable when set, else the address
/// chosen at build time. No trailing "/" is added or removed. Any thread.
QString updateCheckBaseAddress();

/// Sends every later request of this process to `address` (empty: back to the
/// configured address), for hosts that embed the pipeline and for tests. Any thread.
void setUpdateCheckBaseAddress(const QString &address);
