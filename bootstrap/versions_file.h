#pragma once

#include <QString>
#include <QStringList>

/// The register of installed versions, "versions.ini" in an install root: one key
/// `versions` in the General section whose value is a list of version texts in
/// the settings list notation ("1.0.1, 1.0.0"), the most recently installed
/// first. Each call reads or rewrites the file; use from one thread at a time.
class VersionsFile {
  public:
    /// The register of the install root `rootDirectory`.
    explicit VersionsFile(const QString &rootDirectory);

    /// Absolute path of the file.
    QString path() const { return path_; }
    /// The listed entries that are valid versions, in file order. A missing file
    /// or key gives an empty list.
    QStringList validVersions() const;
    /// Every listed entry, valid or not, in file order.
    QStringList allEntries() const;
    /// Puts `version` first, dropping every other entry equal to it; other
    /// entries (invalid ones included) keep their order. Writes the file now.
    void add(const QString &version);
    /// Drops every entry equal to `version`; writes the file now.
    void remove(const QString &version);

  private:
    void write(const QStringList &entries);

    QString path_;
};
