#include "package/package.h"

#include "base/user_data.h"
#include "net/download_bases.h"
#include "net/http_request.h"
#include "package/sha256.h"
#include "platform/crash_point.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>

namespace {

constexpr int kVerifyBlockBytes = 256 * 1024;

} // namespace

Package::Package(const QString &name, const QString &version, const QString &hashText)
    : name_(name), version_(version), md5_(QByteArray::fromHex(hashText.toUtf8())), bases_(downloadBases()) {
    const QString dataDirectory = userDataDirectory();
    // Without a per-user data folder there is no cache to create; a folder
    // below the file-system root would be the wrong place for one.
    if (dataDirectory.isEmpty())
        return;
    const QString path = dataDirectory + QStringLiteral("/packages/") + name;
    QDir().mkpath(path);
    directory_.setPath(path);
}

void Package::setSha256(const QString &hashText) {
    sha256_ = QByteArray::fromHex(hashText.toUtf8());
    hasSha256_ = true;
}

QString Package::localFile() const {
    // Joined by hand: QDir::filePath would return a name it takes for
    // absolute (a leading colon is a built-in resource to Qt) unchanged.
    return directory_.path() + QLatin1Char('/') + version_ + QStringLiteral(".7z");
}

QString Package::remoteUrl(const QString &base) const {
    return QStringLiteral("%1/pc/wrenkit/%2/%2_%3.7z").arg(base, name_, version_);
}

QString Package::firstRemoteUrl() const {
    return bases_.isEmpty() ? QString() : remoteUrl(bases_.first());
}

bool Package::verify() const {
    QFile file(localFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    Sha256 sha;
    // One buffer for the whole file: large reads keep the check near the
    // speed of the disk and the digest, with no allocation per block.
    QByteArray buffer(kVerifyBlockBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        hash.addData(buffer.constData(), static_cast<int>(got));
        if (hasSha256_)
            sha.addData(buffer.constData(), got);
    }
    file.close();
    return hash.result() == md5_ && sha256Matches(sha.result());
}

qint64 Package::remoteSize() {
    expectedSize_ = -1;
    for (const QString &base : bases_) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        HttpRequest request(QUrl(remoteUrl(base)), &buffer, AutoProxy, QString(), policy_);
        request.setHeadOnly(true);
        const HttpOutcome outcome = request.perform();
        // The first base whose server answered 200 decides, even when the
        // transfer broke down after that answer.
        if (outcome.httpStatus != 200)
            continue;
        if (outcome.transportError != 0)
            return 0;
        const qint64 length = request.contentLength();
        expectedSize_ = length > 0 ? length : -1;
        return length;
    }
    return -1;
}

bool Package::download(QFile &file, quint32 speedLimit) {
    const QString target = localFile();
    if (QFile::exists(target) && !QFile::remove(target))
        return false;
    file.setFileName(target + QStringLiteral(".partial"));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    for (const QString &base : bases_) {
        // Each base starts from an empty file, so the result never mixes attempts.
        if (!file.resize(0) || !file.seek(0))
            return false;
        HttpRequest request(QUrl(remoteUrl(base)), &file, AutoProxy, QString(), policy_);
        // The SHA-256 is digested as the bytes arrive, like the MD5, so the
        // file is not read back after the transfer.
        Sha256 sha;
        if (hasSha256_)
            request.setBodyTap([&sha](const char *data, qint64 size) { sha.addData(data, size); });
        if (speedLimit > 0)
            request.setSpeedLimit(speedLimit);
        // A server that keeps sending past the size it announced is cut off
        // rather than allowed to fill the disk.
        if (expectedSize_ > 0)
            request.setBodyLimit(expectedSize_);
        if (!request.perform().ok() || request.bodyDigest() != md5_)
            continue;
        // Buffered bytes that cannot reach the disk would leave a short file
        // behind a matching digest.
        if (!file.flush())
            continue;
        // A SHA-256 mismatch is a wrong package like an MD5 mismatch.
        if (hasSha256_ && !sha256Matches(sha.result()))
            continue;
        crashPoint("download");
        return file.rename(target);
    }
    return false;
}
