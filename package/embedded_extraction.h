#pragma once

#include <QString>

class Package;
class QFile;

/// Name of the embedded resource that carries `package`'s archive:
/// "res/package/<name>/<name>_<version>.7z".
QString embeddedPackageResource(const Package &package);

/// Copies the package carried inside the program (embeddedPackageResource()) into
/// package.localFile() through `target` (usually a CountingFile, so a reporter can
/// follow the copy; its file name is set here). The copy is accepted only when the
/// embedded bytes match package.md5(), and only then is an existing package file
/// replaced. The bytes go to localFile() + ".partial" in one write and the file is
/// renamed at the end. False when the resource is missing or empty, its digest
/// differs, the old file cannot be deleted, the partial file cannot be written
/// completely (disk full), or the final rename fails; a partial file is removed
/// on failure. Blocks on disk; the pipeline's worker thread.
bool extractEmbedded(const Package &package, QFile &target);
