#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// File names keygen writes into its folder.
constexpr char kSecretKeyFileName[] = "wrenkit-update.key";
constexpr char kPublicKeyFileName[] = "wrenkit-update.pub";

/// Makes a fresh Ed25519 key pair in `directory` (created when missing): the
/// secret key file, readable by its owner only (mode 0600), and the public key
/// file, each one line of base64. Existing key files are never overwritten.
/// The paths written go to `written`. False with `error` set on failure.
bool generateKeyPair(const QString &directory, QStringList *written, QString *error);

/// Reads a secret key file keygen wrote. False with `error` set when it cannot
/// be read or holds no 64-byte key whose halves agree.
bool readSecretKey(const QString &path, QByteArray *secretKey, QString *error);

/// The public key of `secretKey`, as base64 (the text of the public key file
/// and of WRENKIT_UPDATE_PUBLIC_KEY).
QByteArray publicKeyText(const QByteArray &secretKey);

/// The signature file of `manifest`: the base64 of its detached Ed25519
/// signature by `secretKey`, and a line end. The same input gives the same bytes.
QByteArray signatureFile(const QByteArray &manifest, const QByteArray &secretKey);
