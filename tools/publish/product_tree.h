#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

/// One file or folder inside a product folder.
struct ProductEntry {
    /// Path below the product folder, folders separated by "/".
    QString relativePath;
    QString absolutePath;
    bool directory = false;
    /// Permission bits in the usual octal form (0755, 0644, ...).
    int mode = 0;
    /// Last modification, seconds since 1970 (UTC).
    qint64 modified = 0;
    qint64 size = 0;
};

/// The files and folders of a product folder, read once. Only plain files and
/// folders can be published: the installer refuses links and special files, so
/// they are refused here already, as are names the manifest's integrity list
/// cannot carry. One thread.
class ProductTree {
  public:
    /// Reads the folder `root` recursively without following links. False, with
    /// the first problem in `error`, when the folder is missing or holds an entry
    /// that cannot be published.
    bool scan(const QString &root, QString *error);

    /// The names directly inside the folder, sorted.
    QStringList topLevelNames() const;
    /// The entry named `topLevelName` and everything below it, sorted by path.
    std::vector<ProductEntry> entriesUnder(const QString &topLevelName) const;
    /// The entry at `relativePath` ("/"-separated), or nullptr.
    const ProductEntry *find(const QString &relativePath) const;

  private:
    std::vector<ProductEntry> entries_; // sorted by relativePath
};
