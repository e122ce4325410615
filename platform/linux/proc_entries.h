#pragma once

// What the Linux services read from /proc, in one place: the running process
// ids and the image path behind an "exe" link. Private to platform/linux.

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

/// Ids of the processes /proc lists now, in directory order.
QList<qint64> runningProcessIds();

/// "/proc/<pid>/<leaf>" for `pid`.
QByteArray procEntry(qint64 pid, const char *leaf);

/// The file behind the "exe" link `exeLink` (e.g. "/proc/self/exe"), without
/// the " (deleted)" mark the kernel appends once that file was unlinked or
/// replaced; empty when the link cannot be read (process gone, not ours).
QString imagePathOf(const QByteArray &exeLink);

} // namespace platform
