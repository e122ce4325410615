#include "res/resource.h"

#include <QDirIterator>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QResource>

namespace {

// Resource paths are case-sensitive in Qt while the names this program asks for
// are not, so every embedded path is indexed once by its lower-case form.
const QHash<QString, QString> &resourceIndex() {
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> paths;
        QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            paths.insert(path.toLower(), path);
        }
        return paths;
    }();
    return index;
}

// Files embedded with compression have no bytes to point at; they are unpacked
// once and kept, so callers still get data that lives as long as the process.
QByteArray keptUncompressed(const QResource &resource) {
    static QMutex mutex;
    static QHash<QString, QByteArray> kept;
    QMutexLocker lock(&mutex);
    auto it = kept.find(resource.absoluteFilePath());
    if (it == kept.end())
        it = kept.insert(resource.absoluteFilePath(), resource.uncompressedData());
    return it.value();
}

} // namespace

QByteArray loadResource(const QString &name) {
    QString key = name;
    while (key.startsWith(QLatin1Char('/')) || key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    if (key.isEmpty())
        return QByteArray();
    const QString path = resourceIndex().value(QStringLiteral(":/") + key.toLower());
    if (path.isEmpty())
        return QByteArray();

    const QResource resource(path);
    if (!resource.isValid() || resource.data() == nullptr)
        return QByteArray();
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return keptUncompressed(resource);
    return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                   static_cast<int>(resource.size()));
}
