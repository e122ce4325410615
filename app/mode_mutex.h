#pragma once

#include "base/mode.h"
#include "platform/machine_lock.h"

#include <QString>

/// "corvel_install_<mode number>": the mutex name of a mode; each mode has its own, so
/// runs of different modes never block each other. Pure.
QString modeMutexName(Mode mode);

/// The system object name of mutex `mutexName`: "Global\" followed by the
/// braced lower-case UUID whose memory is the MD5 digest of the name's UTF-8
/// bytes (bytes 0-3 a little-endian 32-bit number, 4-5 and 6-7 little-endian
/// 16-bit numbers, 8-15 in order). Pure.
QString modeMutexObjectName(const QString &mutexName);

/// Takes the machine-wide mutex of `mode` without waiting. The result holds
/// nothing when another process (or another holder here) has it; keep it for
/// as long as the run lasts. Any thread.
platform::MachineLock acquireModeMutex(Mode mode);
