/*
 * Holds every mode's mutex for a test and recognises a tool run that stopped because its mode's
 * mutex was taken.
 */
#include "tests/support/mode_locks.h"

#include "app/mode_mutex.h"

#include <QByteArray>

namespace testsupport {

HeldModeMutexes::HeldModeMutexes() {
    for (const Mode mode : {Mode::Install, Mode::Update, Mode::Uninstall, Mode::Download})
        locks_.push_back(acquireModeMutex(mode));
}

bool HeldModeMutexes::allHeld() const {
    for (const platform::MachineLock &lock : locks_) {
        if (!lock.isHeld())
            return false;
    }
    return true;
}

bool endedAtHeldMode(const ChildResult &result, const char *mode) {
    const QByteArray name(mode);
    // 255 is -1 in the low 8 bits the system reports. For "update" the expected text is "update:
    // another update run is in progress".
    return result.exitCode == 255 && result.err.contains(name + ": another " + name + " run is in progress");
}

} // namespace testsupport
