#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace testsupport {

/// A temporary folder removed with its contents when the object goes.
class ScopedTempDir {
  public:
    ScopedTempDir();
    /// Absolute path of the folder, without a trailing slash.
    QString path() const { return dir_.path(); }
    /// Absolute path of `relative` inside the folder.
    QString filePath(const QString &relative) const { return dir_.filePath(relative); }

  private:
    QTemporaryDir dir_;
};

/// Points HOME, TMPDIR and the XDG folders at a fresh temporary folder for the
/// object's lifetime, so nothing a test does reaches the real user. The previous
/// values come back on destruction.
class SandboxHome {
  public:
    SandboxHome();
    ~SandboxHome();
    SandboxHome(const SandboxHome &) = delete;
    SandboxHome &operator=(const SandboxHome &) = delete;

    QString home() const { return root_.filePath(QStringLiteral("home")); }
    QString configHome() const { return root_.filePath(QStringLiteral("config")); }
    QString dataHome() const { return root_.filePath(QStringLiteral("data")); }
    /// Where the program keeps per-user data: dataHome() on Linux; on Windows
    /// the user's application data folder, which no variable moves (the Wine
    /// prefix of the test run is the sandbox there).
    QString appData() const;
    QString runtimeDir() const { return root_.filePath(QStringLiteral("runtime")); }
    QString tempDir() const { return root_.filePath(QStringLiteral("tmp")); }
    QString root() const { return root_.path(); }

  private:
    ScopedTempDir root_;
    std::map<QByteArray, QByteArray> saved_;
    std::map<QByteArray, bool> wasSet_;
};

/// Writes `bytes` to `path`, creating missing parent folders. Returns false on failure.
bool writeFile(const QString &path, const QByteArray &bytes);
/// Whole content of `path`, or empty when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace testsupport
