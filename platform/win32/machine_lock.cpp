#include "platform/machine_lock.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <windows.h>

#include <cstdint>
#include <utility>

namespace platform {

// The handle is kept in the header's int member; kernel handles are 32-bit values here.
static_assert(sizeof(HANDLE) == sizeof(int), "MachineLock keeps a HANDLE in an int");

namespace {

/// Mutex handles this process holds, by handle. A Windows mutex is recursive for
/// its owning thread, so a second tryAcquire of the same name on the same thread
/// would succeed; the lock must refuse it as it refuses every other second holder.
QSet<QString> &namesHeldHere() {
    static QSet<QString> names;
    return names;
}
QMutex &namesLock() {
    static QMutex lock;
    return lock;
}
QHash<int, QString> &namesByHandle() {
    static QHash<int, QString> names;
    return names;
}

int toInt(HANDLE handle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
}
HANDLE toHandle(int value) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value));
}

} // namespace

MachineLock::~MachineLock() {
    release();
}

MachineLock::MachineLock(MachineLock &&other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

MachineLock &MachineLock::operator=(MachineLock &&other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

MachineLock MachineLock::tryAcquire(const QString &name) {
    QMutexLocker locker(&namesLock());
    if (name.isEmpty() || namesHeldHere().contains(name))
        return MachineLock();
    const std::wstring wide = name.toStdWString();
    // "Global\" names are shared by all sessions of the machine.
    HANDLE handle = CreateMutexW(nullptr, TRUE, wide.c_str());
    if (!handle)
        return MachineLock();
    // Created by someone else: initial ownership was not granted; take it only
    // if it is free now. An abandoned mutex (its holder died) is free too: the
    // system hands it over, so a crashed run never blocks the next one.
    const DWORD waited = WaitForSingleObject(handle, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(handle);
        return MachineLock();
    }
    namesHeldHere().insert(name);
    namesByHandle().insert(toInt(handle), name);
    return MachineLock(toInt(handle));
}

void MachineLock::release() {
    if (handle_ < 0)
        return;
    HANDLE handle = toHandle(std::exchange(handle_, -1));
    QMutexLocker locker(&namesLock());
    namesHeldHere().remove(namesByHandle().take(toInt(handle)));
    // Fails harmlessly on another thread than the owner; closing the last
    // handle then frees the mutex all the same (as abandoned).
    ReleaseMutex(handle);
    CloseHandle(handle);
}

} // namespace platform
