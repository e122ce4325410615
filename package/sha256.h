#pragma once

#include <QByteArray>

#include <sodium.h>

/// A SHA-256 digest computed piece by piece (libsodium). Packages carry it
/// beside their MD5 so that a signed manifest vouches for their bytes with a
/// hash nobody can collide. One object per digest; one thread at a time.
class Sha256 {
  public:
    Sha256();
    /// Adds `size` bytes at `data` to the digest.
    void addData(const char *data, qint64 size);
    void addData(const QByteArray &bytes) { addData(bytes.constData(), bytes.size()); }
    /// The 32-byte digest of everything added; the object is spent afterwards.
    QByteArray result();

  private:
    crypto_hash_sha256_state state_;
};

/// The 32-byte SHA-256 digest of `bytes`.
QByteArray sha256(const QByteArray &bytes);

/// The 32-byte SHA-256 digest of the file at `path`, read in blocks; empty when
/// it cannot be read to its end. Blocks on disk.
QByteArray sha256OfFile(const QString &path);

/// Makes libsodium ready for use; every caller of its functions goes through
/// here first. Thread-safe, cheap after the first call. False when the library
/// cannot start (no usable source of randomness).
bool sodiumReady();
