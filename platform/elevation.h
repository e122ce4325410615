#pragma once

#include <QString>
#include <QStringList>

namespace platform {

/// Runs `program` (an absolute path) with `arguments` with administrator rights
/// and waits without limit for it to end: started directly when this process
/// already has them, through the system's authorisation prompt otherwise.
/// Returns the program's exit status, or -1 when it could not be started, the
/// user declined or no authorisation could be obtained. Blocks; any thread.
int runElevatedAndWait(const QString &program, const QStringList &arguments);

} // namespace platform
