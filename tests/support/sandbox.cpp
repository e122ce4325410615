/*
 * Builds the test sandbox. SandboxHome saves the nine HOME, TMPDIR and XDG variables, creates
 * their folders inside its own temporary root and points the variables there. Its destructor puts
 * back each saved value, or unsets a variable that was unset. writeFile and readFile are small
 * whole-file helpers.
 */
#include "tests/support/sandbox.h"

#include "platform/special_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace testsupport {

namespace {
const char *const kSandboxVariables[] = {
    "HOME",           "TMPDIR",          "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
    "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};
}

// QTemporaryDir replaces the XXXXXX with a unique part, and the folder goes with its contents when
// dir_ is destroyed.
ScopedTempDir::ScopedTempDir() : dir_(QDir::tempPath() + QStringLiteral("/wrenkit-test-XXXXXX")) {}

SandboxHome::SandboxHome() {
    for (const char *name : kSandboxVariables) {
        // The values are saved before any variable changes, so the destructor restores the state
        // from before construction.
        wasSet_[name] = qEnvironmentVariableIsSet(name);
        saved_[name] = qgetenv(name);
    }
    const QString dirs[] = {home(),
                            configHome(),
                            dataHome(),
                            runtimeDir(),
                            tempDir(),
                            root_.filePath(QStringLiteral("cache")),
                            root_.filePath(QStringLiteral("state")),
                            root_.filePath(QStringLiteral("etc-xdg")),
                            root_.filePath(QStringLiteral("share"))};
    for (const QString &dir : dirs)
        QDir().mkpath(dir);
    // The runtime folder is made owner-only, mode 0700, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QFile::encodeName gives the local 8-bit file name bytes that environment variables hold.
    qputenv("HOME", QFile::encodeName(home()));
    qputenv("TMPDIR", QFile::encodeName(tempDir()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root_.filePath(QStringLiteral("cache"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root_.filePath(QStringLiteral("state"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root_.filePath(QStringLiteral("etc-xdg"))));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root_.filePath(QStringLiteral("share"))));
}

SandboxHome::~SandboxHome() {
    for (const char *name : kSandboxVariables) {
        // A variable that was unset before is unset again rather than set to empty.
        if (wasSet_[name])
            qputenv(name, saved_[name]);
        else
            qunsetenv(name);
    }
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure, just as a failed open does.
    return file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString SandboxHome::appData() const {
    return platform::appDataLocation();
}

} // namespace testsupport
