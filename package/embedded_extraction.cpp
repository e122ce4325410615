#include "package/embedded_extraction.h"

#include "package/package.h"
#include "package/sha256.h"
#include "platform/file_access.h"
#include "res/resource.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

bool discardPartial(QFile &target) {
    if (target.isOpen())
        target.close();
    target.remove();
    return false;
}

} // namespace

QString embeddedPackageResource(const Package &package) {
    return QStringLiteral("res/package/%1/%1_%2.7z").arg(package.name(), package.version());
}

bool extractEmbedded(const Package &package, QFile &target) {
    const QByteArray bytes = loadResource(embeddedPackageResource(package));
    if (bytes.isEmpty())
        return false;
    // Checked before the cache is touched, so a wrong embedded copy never costs
    // an intact cached one.
    if (QCryptographicHash::hash(bytes, QCryptographicHash::Md5) != package.md5() ||
        (package.hasSha256() && !package.sha256Matches(sha256(bytes))))
        return false;

    const QString finalPath = package.localFile();
    const QFileInfo old(finalPath);
    if ((old.exists() || old.isSymLink()) && !QFile::remove(finalPath))
        return false;

    if (target.isOpen())
        target.close();
    target.setFileName(finalPath + QStringLiteral(".partial"));
    if (!target.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    if (!target.resize(bytes.size()) || !target.seek(0))
        return discardPartial(target);
    // One write through the file object, so a counting file sees every byte.
    if (target.write(bytes.constData(), bytes.size()) != bytes.size() || !target.flush())
        return discardPartial(target);
    target.close();
    if (target.error() != QFileDevice::NoError)
        return discardPartial(target);
    // A plain rename, never a copy: a failed rename is a failed extraction, and
    // the package must not be reported in place when it is not.
    if (!platform::moveReplacing(target.fileName(), finalPath))
        return discardPartial(target);
    return true;
}
