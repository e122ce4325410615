#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

/// The folder an archive is unpacked into. Hands out paths below it and creates
/// folders one level at a time, refusing any step that would leave it: a
/// component that already exists as a symbolic link (which could point anywhere)
/// or as something other than a folder. One thread at a time.
class DestinationTree {
  public:
    explicit DestinationTree(const QDir &root);

    /// False when the root folder does not exist.
    bool isValid() const { return !canonicalRoot_.isEmpty(); }
    /// The root, resolved (symbolic links in the root's own path are allowed).
    const QString &root() const { return canonicalRoot_; }

    /// Creates the folder `components` below the root with any missing parents.
    /// False, with `error` set, when a component is a symbolic link or a file,
    /// or a folder cannot be created.
    bool makeDirectory(const QStringList &components, QString *error);
    /// Readies a file entry: creates its parent folders as makeDirectory() does,
    /// and returns the file's absolute path. Empty, with `error` set, when the
    /// parents cannot be made safely or the file's own name is a symbolic link.
    QString prepareFile(const QStringList &components, QString *error);

  private:
    bool insideRoot(const QString &path) const;

    QString canonicalRoot_;
};
