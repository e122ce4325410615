/*
 * Turns a mode into the name of its machine-wide lock and takes that lock: the mode number gives
 * the name, the name's MD5 digest is laid out as a braced GUID under "Global\", and
 * acquireModeMutex tries that object once.
 */
#include "app/mode_mutex.h"

#include <QCryptographicHash>
#include <QUuid>
#include <QtEndian>

QString modeMutexName(Mode mode) {
    return QStringLiteral("corvel_install_%1").arg(modeNumber(mode));
}

QString modeMutexObjectName(const QString &mutexName) {
    // Equal names always give equal digests, so two runs of one mode meet on one object.
    const QByteArray digest = QCryptographicHash::hash(mutexName.toUtf8(), QCryptographicHash::Md5);
    const auto *bytes = reinterpret_cast<const uchar *>(digest.constData());
    // The digest is read as the in-memory layout of a GUID, whose first three
    // fields are little-endian numbers.
    const QUuid uuid(qFromLittleEndian<quint32>(bytes), qFromLittleEndian<quint16>(bytes + 4),
                     qFromLittleEndian<quint16>(bytes + 6), bytes[8], bytes[9], bytes[10], bytes[11],
                     bytes[12], bytes[13], bytes[14], bytes[15]);
    return QStringLiteral("Global\\") + uuid.toString(QUuid::WithBraces);
}

platform::MachineLock acquireModeMutex(Mode mode) {
    // The name is rebuilt on each call; nothing is cached.
    return platform::MachineLock::tryAcquire(modeMutexObjectName(modeMutexName(mode)));
}
