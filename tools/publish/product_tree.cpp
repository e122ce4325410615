/*
 * Walks a product folder once and records every file and folder below it as a ProductEntry with
 * its root-relative path, permission bits, whole-second modification time and size. scan() must
 * run first: it clears earlier results and stops at the first entry that cannot be published,
 * leaving entries_ with only what was read before that. After a successful scan the list is sorted
 * by path. topLevelNames() and entriesUnder() filter that list in order, and find()
 * binary-searches it, so all three depend on the sort at the end of scan().
 */
#include "product_tree.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

// Rebuilds the octal permission word one flag at a time. For example, an owner who can read and
// write, with everyone else able only to read, gives 0400|0200|0040|0004 = 0644. Qt's own flag
// values do not follow the octal layout, so each flag is mapped through the table.
int modeOf(const QFileInfo &info) {
    const QFile::Permissions permissions = info.permissions();
    int mode = 0;
    const struct {
        QFile::Permission permission;
        int bit;
    } bits[] = {{QFile::ReadOwner, 0400}, {QFile::WriteOwner, 0200}, {QFile::ExeOwner, 0100},
                {QFile::ReadGroup, 0040}, {QFile::WriteGroup, 0020}, {QFile::ExeGroup, 0010},
                {QFile::ReadOther, 0004}, {QFile::WriteOther, 0002}, {QFile::ExeOther, 0001}};
    for (const auto &bit : bits) {
        if (permissions.testFlag(bit.permission))
            mode |= bit.bit;
    }
    return mode;
}

// The integrity list joins "path:hash" pieces with "|", and a piece with a
// second ":" is dropped by every reader; control characters would not survive
// an XML attribute either.
QString unpublishableCharacter(const QString &name) {
    // The whole relative path is checked, so a bad character in any folder name along the way is
    // caught.
    for (const QChar c : name) {
        if (c == QLatin1Char(':') || c == QLatin1Char('|'))
            return QStringLiteral("'%1'").arg(c);
        // Refuses codes below 0x20 and 0x7f. Every other character, including non-ASCII letters,
        // passes.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("a control character");
    }
    // An empty result means the path is publishable, and scan() tests for exactly that.
    return QString();
}

} // namespace

bool ProductTree::scan(const QString &root, QString *error) {
    // Cleared first, so a second scan never mixes the entries of two folders.
    entries_.clear();
    const QFileInfo rootInfo(root);
    if (!rootInfo.isDir()) {
        *error = QStringLiteral("the product folder \"%1\" does not exist").arg(root);
        return false;
    }
    // Relative paths are taken against the absolute root, so a root given as "." or with ".."
    // still yields paths such as "bin/tool".
    const QDir rootDir(rootInfo.absoluteFilePath());
    // Hidden and system entries are included so that nothing in the folder escapes the checks
    // below. Without QDirIterator::FollowSymlinks, the walk does not descend into a linked folder.
    QDirIterator it(rootDir.absolutePath(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        ProductEntry entry;
        entry.absolutePath = info.absoluteFilePath();
        entry.relativePath = rootDir.relativeFilePath(entry.absolutePath);
        // The name check runs before the type checks, so a bad name is reported even for a link or
        // a special file.
        const QString bad = unpublishableCharacter(entry.relativePath);
        if (!bad.isEmpty()) {
            *error =
                QStringLiteral("\"%1\" cannot be published: its path holds %2").arg(entry.relativePath, bad);
            return false;
        }
        // Tested before isDir() and isFile(), because QFileInfo answers those for the target a
        // link points to.
        if (info.isSymLink()) {
            *error = QStringLiteral("\"%1\" is a symbolic link; packages carry only plain files and folders")
                         .arg(entry.relativePath);
            return false;
        }
        if (info.isDir()) {
            entry.directory = true;
        } else if (info.isFile()) {
            entry.size = info.size();
            // An unreadable file is refused now rather than failing halfway through packing.
            if (!info.isReadable()) {
                *error = QStringLiteral("\"%1\" cannot be read").arg(entry.relativePath);
                return false;
            }
        } else {
            *error =
                QStringLiteral("\"%1\" is a special file (device, pipe or socket); packages carry only plain "
                               "files and folders")
                    .arg(entry.relativePath);
            return false;
        }
        entry.mode = modeOf(info);
        // Sub-second precision is dropped here, and the archive writer receives this same
        // whole-second value.
        entry.modified = info.lastModified().toSecsSinceEpoch();
        entries_.push_back(entry);
    }
    // Comparison is by UTF-16 code unit, so "B" sorts before "a". find() relies on this exact
    // order.
    std::sort(entries_.begin(), entries_.end(),
              [](const ProductEntry &a, const ProductEntry &b) { return a.relativePath < b.relativePath; });
    return true;
}

QStringList ProductTree::topLevelNames() const {
    QStringList names;
    for (const ProductEntry &entry : entries_) {
        // A path without "/" lies directly in the root, and the sorted order carries over to the
        // result.
        if (!entry.relativePath.contains(QLatin1Char('/')))
            names << entry.relativePath;
    }
    return names;
}

std::vector<ProductEntry> ProductTree::entriesUnder(const QString &topLevelName) const {
    std::vector<ProductEntry> result;
    // The trailing "/" makes "bin" match "bin/x" but not "binary".
    const QString prefix = topLevelName + QLatin1Char('/');
    for (const ProductEntry &entry : entries_) {
        if (entry.relativePath == topLevelName || entry.relativePath.startsWith(prefix))
            result.push_back(entry);
    }
    return result;
}

const ProductEntry *ProductTree::find(const QString &relativePath) const {
    // lower_bound returns the first entry not less than the path. That entry is a match only if it
    // is equal, which is checked on the next line.
    const auto it = std::lower_bound(
        entries_.begin(), entries_.end(), relativePath,
        [](const ProductEntry &entry, const QString &path) { return entry.relativePath < path; });
    return it != entries_.end() && it->relativePath == relativePath ? &*it : nullptr;
}
