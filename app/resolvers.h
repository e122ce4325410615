#pragma once

#include "base/run_function.h"

#include <QStringList>

// The resolvers decide what a run is for. Each takes the argument list (the
// program path first) and returns the run function that claims the run, or
// nullptr. They run once, on the main thread, before anything else; the entry
// asks them in the order declared here.

/// The handler of the verb in argument 1 when the verb table has a matching
/// entry (exact verb, enough arguments).
RunFunction resolveVerb(const QStringList &arguments);

/// finishPendingUpdate when a staged "<executable>.pending" lies beside this
/// executable and no other process runs from this executable's file.
RunFunction resolvePendingUpdate(const QStringList &arguments);

/// The entry function of the product version installed beside this executable,
/// with the process prepared for it; nullptr when none loads or a newer
/// embedded package is to be installed.
RunFunction resolveInstalledVersion(const QStringList &arguments);

/// A run function that returns 0 after the registered copy of the tool (another
/// file than this executable) has been started; nullptr when there is no such
/// copy or a newer embedded package is to be installed.
RunFunction resolveRegisteredCopy(const QStringList &arguments);

/// Starts a temporary copy of this executable that moves the pending file over
/// this executable and then starts it again with this process's arguments.
/// Ignores the tail; always returns 0, so this process ends and frees its file.
int finishPendingUpdate(const char16_t *commandLineTail);

/// True when this build carries the package of its own version and that version
/// is newer than the installed one named by the uninstall entry (a missing
/// entry counts as older).
bool embeddedPackageIsNewer();
