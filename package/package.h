#pragma once

#include "net/transfer_policy.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

class QFile;

/// One 7z package of a product version and its place in the per-user package
/// cache. Copyable; used by one thread at a time.
class Package {
  public:
    Package() = default;
    /// `hashText` is the manifest's hexadecimal MD5; characters that are not hex
    /// digits are skipped. Creates "<userDataDirectory>/packages/<name>" (with
    /// missing parents). Download bases start as downloadBases().
    Package(const QString &name, const QString &version, const QString &hashText);

    const QString &name() const { return name_; }
    const QString &version() const { return version_; }
    /// The expected digest, 16 raw bytes when the manifest's text was well formed.
    const QByteArray &md5() const { return md5_; }
    /// The package's cache folder.
    const QDir &directory() const { return directory_; }
    /// Sets the expected SHA-256 from the manifest's hexadecimal `hashText`
    /// (decoded like the MD5). From then on the package is intact only when both
    /// digests match; a text that is not 64 hex digits never matches.
    void setSha256(const QString &hashText);
    /// The expected SHA-256, 32 raw bytes when the manifest carried a well-formed one.
    const QByteArray &sha256() const { return sha256_; }
    /// Whether the manifest named a SHA-256 for this package.
    bool hasSha256() const { return hasSha256_; }
    /// Whether `digest` (a SHA-256) is acceptable: true when none is expected.
    bool sha256Matches(const QByteArray &digest) const { return !hasSha256_ || digest == sha256_; }

    /// "<directory>/<version>.7z".
    QString localFile() const;
    /// The package's address on `base`: "<base>/pc/wrenkit/<name>/<name>_<version>.7z".
    QString remoteUrl(const QString &base) const;
    /// The address on the first download base, empty when there is none.
    QString firstRemoteUrl() const;
    /// True when localFile() can be read and its MD5 equals md5() (and its
    /// SHA-256 equals sha256() when one is expected). Blocks on disk.
    bool verify() const;
    /// Size of the package by a header-only request on each base in order; the
    /// first base that answers 200 decides: its length, -1 when it gave none, 0
    /// when the transfer failed after the 200. -1 when no base answered 200.
    /// A positive size is remembered as the cap for download(). Blocks.
    qint64 remoteSize();
    /// Fetches the package into localFile() through `file` (its name is set
    /// here; usually a CountingFile), trying each base in order and accepting
    /// only status 200 with the expected MD5 (and SHA-256). `speedLimit` is in bytes per
    /// second, 0 for none. On failure the ".partial" file stays and `file` may
    /// still be open. Blocks.
    bool download(QFile &file, quint32 speedLimit);

    /// The size remoteSize() found, or -1; a body longer than it is refused.
    qint64 expectedSize() const { return expectedSize_; }
    /// Replaces the bases tried (developer and test setups).
    void setDownloadBases(const QStringList &bases) { bases_ = bases; }
    const QStringList &bases() const { return bases_; }
    /// Replaces the transfer limits of this package's requests (tests shorten them).
    void setTransferPolicy(const TransferPolicy &policy) { policy_ = policy; }

  private:
    QString name_;
    QString version_;
    QByteArray md5_;
    QByteArray sha256_;
    bool hasSha256_ = false;
    QDir directory_;
    QStringList bases_;
    TransferPolicy policy_;
    qint64 expectedSize_ = -1;
};
