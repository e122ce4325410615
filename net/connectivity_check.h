#pragma once

#include "net/transfer_policy.h"

#include <QByteArray>
#include <QUrl>

/// The connectivity test file's address: "testUrl" of debug.ini beside the
/// executable when set, else the built-in one. Any thread.
QUrl connectivityTestUrl();

/// MD5 (16 bytes) the test file must have: a portal or error page answered
/// with 200 does not count as a working route.
QByteArray connectivityTestDigest();

/// How long a check waits for its probes at most. A probe still running then
/// counts as failed and is left to end on its own.
constexpr int kConnectivityDeadlineMilliseconds = 45000;

/// Fetches `testUrl` through the discovered proxy and directly at the same
/// time and returns 0 when the proxy route delivered a body with
/// `expectedDigest` first, 1 when the direct route did, -1 when neither did
/// within `deadlineMilliseconds`. The winner's proxy (empty for direct)
/// becomes sharedProxy(); on -1 it keeps its value. Blocks the calling thread.
int checkConnectivity(const QUrl &testUrl, const QByteArray &expectedDigest,
                      int deadlineMilliseconds = kConnectivityDeadlineMilliseconds,
                      const TransferPolicy &policy = TransferPolicy());

/// Probe threads of earlier checks that have not ended yet. Any thread.
int runningConnectivityProbes();
