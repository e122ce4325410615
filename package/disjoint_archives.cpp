#include "package/disjoint_archives.h"

#include "package/archive_entry_check.h"
#include "package/archive_reader.h"
#include "platform/utf8_locale_scope.h"

#include <QFile>

#include <archive_entry.h>

#include <unordered_map>

namespace {

/// A path below the destination as a 64-bit hash of its case-folded components.
/// Two different paths with one hash only cost the parallel run: they count as
/// a clash. (Whole paths of a 100,000-file product would cost megabytes.)
class PathKey {
  public:
    void append(const QString &component) {
        mix(u'/');
        for (const QChar c : component.toCaseFolded())
            mix(c.unicode());
    }
    quint64 value() const { return hash_; }

  private:
    // FNV-1a over UTF-16 code units.
    void mix(char16_t unit) {
        hash_ ^= unit;
        hash_ *= Q_UINT64_C(0x100000001b3);
    }
    quint64 hash_ = Q_UINT64_C(0xcbf29ce484222325);
};

/// Which archive claimed each path, and as what.
class PathClaims {
  public:
    /// Records that archive `owner` puts a file (or a folder) at `key`. False
    /// when that clashes with another archive's claim: a file where another has
    /// a file or a folder, or a folder where another has a file.
    bool claim(quint64 key, int owner, bool file) {
        const auto found = claims_.find(key);
        if (found == claims_.end()) {
            claims_.emplace(key, Claim{owner, file});
            return true;
        }
        Claim &claim = found->second;
        if (claim.owner != owner && (file || claim.file))
            return false;
        // A folder that several archives fill is shared; within one archive an
        // entry may turn a folder into a file (the unpacker reports that).
        if (claim.owner != owner)
            claim.owner = kShared;
        claim.file = claim.file || file;
        return true;
    }

  private:
    static constexpr int kShared = -1;
    struct Claim {
        int owner;
        bool file;
    };
    std::unordered_map<quint64, Claim> claims_;
};

/// Claims every path archive `owner` writes: its files, its folders and the
/// folders above its files. False on a clash or when the archive cannot be
/// listed or would be refused.
bool claimArchive(const QString &fileName, int owner, PathClaims &claims, quint64 *unpackedBytes) {
    QFile file(fileName);
    ArchiveReader reader;
    if (!file.open(QIODevice::ReadOnly) || !reader.open(file))
        return false;
    for (;;) {
        const ArchiveReader::Next next = reader.nextEntry();
        if (next == ArchiveReader::Next::End)
            return true;
        if (next == ArchiveReader::Next::Failed)
            return false;
        const CheckedEntry entry = checkArchiveEntry(reader.entry());
        if (entry.kind == CheckedEntry::Kind::Refused)
            return false;
        if (entry.kind == CheckedEntry::Kind::File && archive_entry_size_is_set(reader.entry()))
            *unpackedBytes += static_cast<quint64>(qMax<la_int64_t>(0, archive_entry_size(reader.entry())));
        PathKey key;
        const int last = static_cast<int>(entry.components.size()) - 1;
        for (int i = 0; i <= last; ++i) {
            key.append(entry.components[i]);
            const bool file = i == last && entry.kind == CheckedEntry::Kind::File;
            if (!claims.claim(key.value(), owner, file))
                return false;
        }
    }
}

} // namespace

bool archivesAreDisjoint(const QStringList &files, quint64 *unpackedBytes) {
    // libarchive turns the UTF-16 names of 7z entries into the thread's locale
    // text; under a C locale non-ASCII names would not be read at all.
    const platform::Utf8LocaleScope utf8Names;
    PathClaims claims;
    quint64 bytes = 0;
    bool disjoint = true;
    for (int owner = 0; owner < files.size() && disjoint; ++owner)
        disjoint = claimArchive(files[owner], owner, claims, &bytes);
    if (unpackedBytes)
        *unpackedBytes = bytes;
    return disjoint;
}
