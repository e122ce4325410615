#pragma once

#include <QByteArray>
#include <QList>

/// Whether this tool takes manifests only with a valid signature: true when it
/// was built with WRENKIT_UPDATE_PUBLIC_KEY set (even when no entry of it is a
/// usable key, so a build meant to check signatures never trusts everything),
/// or when keys were set with setTrustedUpdateKeys. Any thread.
bool manifestsMustBeSigned();

/// The 32-byte Ed25519 public keys whose signature a manifest may carry: those
/// of WRENKIT_UPDATE_PUBLIC_KEY, or those set with setTrustedUpdateKeys. A tool
/// carries two while its publisher rotates keys. Any thread.
QList<QByteArray> trustedUpdateKeys();

/// Makes every later check of this process trust exactly `keys` (an empty list:
/// manifests are taken unsigned), for hosts that embed the pipeline and for
/// tests. Any thread.
void setTrustedUpdateKeys(const QList<QByteArray> &keys);

/// Returns to the keys the tool was built with. Any thread.
void useBuiltInUpdateKeys();
