#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

/// The most archives unpacked at one time. Each holds a decoder (its dictionary
/// and buffers) in memory, so more than two would buy little on a 7z product,
/// whose largest package usually takes most of the time, and cost memory.
constexpr int kMaxParallelUnpacks = 2;

/// How many archives to unpack at one time on this machine: kMaxParallelUnpacks,
/// or fewer when the machine has fewer cores.
int parallelUnpacks();

/// What unpackArchives() found.
struct ArchivesOutcome {
    /// The first archive, in order, that did not unpack; -1 when all did.
    int failed = -1;
    /// Why it did not.
    QString error;
};

/// Unpacks the 7z files `files` into the existing folder `destination` with the
/// result unpackArchive() on each of them in this order would have: a later
/// archive's file replaces an earlier one's, and unpacking ends at the first
/// archive that fails. When the archives' entries are disjoint
/// (archivesAreDisjoint()), up to `parallel` of them unpack at one time;
/// otherwise they unpack one after another.
///
/// `reached(index)` comes on the calling thread in index order, as unpacking them
/// one after another would reach each archive: for the first one before anything
/// is unpacked, and for every later one once all before it have unpacked. It
/// never comes for an archive after one that failed; an archive that had begun
/// beside the failed one is stopped, with its file being written removed. Blocks
/// until no archive is being unpacked.
ArchivesOutcome unpackArchives(const QStringList &files, const QDir &destination, int parallel,
                               const std::function<void(int)> &reached);
