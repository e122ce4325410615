#pragma once

#include <QString>

namespace platform {

/// Line-wise edits of a freedesktop "mimeapps.list" file. Everything that is not
/// the edited association (comments, other sections, other types) stays as it
/// was; the file is replaced in one step.
class MimeappsList {
  public:
    /// The file at `path` (it need not exist yet).
    explicit MimeappsList(const QString &path) : path_(path) {}

    /// Makes `desktopFile` the only default of `mimeType` in the
    /// "[Default Applications]" section, adding the section when missing.
    /// Returns false when the file cannot be written.
    bool setDefault(const QString &mimeType, const QString &desktopFile) const;

    /// The first default of `mimeType` in "[Default Applications]"; empty when none.
    QString defaultFor(const QString &mimeType) const;

    /// Drops `desktopFile` from the entries of `mimeType` in every section; an
    /// entry left empty goes. Leaves the file alone when nothing changes.
    void removeHandler(const QString &mimeType, const QString &desktopFile) const;

  private:
    QString path_;
};

} // namespace platform
