#pragma once

#include <QByteArray>
#include <QStringList>

namespace platform {

/// Runs the program `arguments[0]` (an absolute path) with the remaining items as
/// its arguments, standard input and error on /dev/null, and waits at most
/// `timeoutMs` for it. A child that overstays is killed by its id and reaped.
/// When `output` is given it receives what the child wrote to standard output
/// (at most 64 KiB). Returns the exit status (0..255), or -1 when the program
/// could not be started, was killed or ended by a signal. Any thread; blocks.
int runBoundedCommand(const QStringList &arguments, int timeoutMs, QByteArray *output = nullptr);

} // namespace platform
