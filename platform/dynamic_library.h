#pragma once

#include <QByteArray>
#include <QString>

/// A shared library loaded from an absolute path, with every symbol resolved at
/// load time. Unloaded when the object goes, unless `release` kept it for the
/// rest of the process. Move-only; use from one thread at a time.
class DynamicLibrary {
  public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary &&other) noexcept;
    DynamicLibrary &operator=(DynamicLibrary &&other) noexcept;
    DynamicLibrary(const DynamicLibrary &) = delete;
    DynamicLibrary &operator=(const DynamicLibrary &) = delete;

    /// Loads the library at `absolutePath` (unloading any library held before).
    /// Returns false and fills `errorText` (when given) if the file is missing,
    /// not a library of this system, or one of its dependencies cannot be found.
    bool load(const QString &absolutePath, QString *errorText = nullptr);
    /// Address of the exported symbol `name` (its UTF-8 bytes), or nullptr when
    /// no library is held or it exports no such name.
    void *symbol(const QByteArray &name) const;
    /// Keeps the held library loaded until the process ends; the object no
    /// longer holds it afterwards.
    void release();
    /// Unloads the held library now (nothing when none is held).
    void unload();

  private:
    void *handle_ = nullptr;
};
