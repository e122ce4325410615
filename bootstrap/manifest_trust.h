#pragma once

#include <QByteArray>
#include <QString>

/// The most a manifest's signature file may weigh: a signature is 88 base64
/// characters, and the cap keeps a hostile server from filling memory.
constexpr qint64 kMaxSignatureFileBytes = 4096;

/// Whether the manifest `manifest` of product version `version`, just fetched
/// from `manifestUrl`, may be read. Always true for a tool without keys
/// (manifests are taken unsigned). With keys: "<manifestUrl>.sig" is fetched
/// from the same server and must be a signature of exactly these bytes by a
/// trusted key, the manifest must have been signed for `version`, and every
/// package must carry a sha256 digest. A refusal is logged with its reason.
/// Blocks on the network; the worker thread.
bool fetchedManifestTrusted(const QByteArray &manifest, const QString &version, const QString &manifestUrl);

/// The same rules for the manifest this executable carries, whose signature
/// travels beside it as the embedded file "res/package/<version>.xml.sig".
bool embeddedManifestTrusted(const QByteArray &manifest);

/// The rules themselves: true without trusted keys; otherwise `signatureFile`
/// must verify `manifest` by a trusted key, its root element must name
/// `version`, and every package must carry sha256. `source` names the manifest
/// in the log line of a refusal.
bool manifestTrusted(const QByteArray &manifest, const QByteArray &signatureFile, const QString &version,
                     const QString &source);
