#pragma once

#include <QByteArray>

/// The manifest of this tool's own version that the executable carries (the
/// embedded file "res/package/<version>.xml"); empty when it carries none.
/// Any thread.
QByteArray embeddedManifest();

/// True when this executable carries the manifest of the package of its own
/// version, so it can install that version without a server. Any thread.
bool hasEmbeddedPackage();
