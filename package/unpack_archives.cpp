#include "package/unpack_archives.h"

#include "package/disjoint_archives.h"
#include "package/ordered_jobs.h"
#include "package/unpack_archive.h"
#include "platform/free_space.h"

#include <QFile>

#include <algorithm>
#include <thread>
#include <vector>

int parallelUnpacks() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMaxParallelUnpacks);
}

ArchivesOutcome unpackArchives(const QStringList &files, const QDir &destination, int parallel,
                               const std::function<void(int)> &reached) {
    // Listing the headers costs little beside decoding; only worth it when
    // there is a second archive and a second thread. Side by side, a disk that
    // fills up could fail an earlier package that alone would have fitted;
    // when the files might not fit, they unpack in order, and the package that
    // meets the full disk is the one it always was.
    quint64 unpackedBytes = 0;
    quint64 freeBytes = 0;
    const bool sideBySide = parallel > 1 && files.size() > 1 && archivesAreDisjoint(files, &unpackedBytes) &&
                            platform::availableBytes(destination.absolutePath(), &freeBytes) &&
                            unpackedBytes < freeBytes;
    const int threads = sideBySide ? parallel : 1;

    std::vector<QString> errors(static_cast<std::size_t>(files.size()));
    const QString folder = destination.path();
    const OrderedJob unpackOne = [&](int index, const std::atomic<bool> &stop) {
        QString &error = errors[static_cast<std::size_t>(index)];
        QFile archive(files[index]);
        if (!archive.open(QIODevice::ReadOnly)) {
            error = archive.errorString();
            return false;
        }
        // A QDir of its own: copies of one QDir share a cache that its const
        // functions fill, which two threads must not do at once.
        const QDir own(folder);
        return unpackArchive(archive, own, &error, UnpackLimits(), &stop);
    };
    ArchivesOutcome outcome;
    outcome.failed = runJobsInOrder(static_cast<int>(files.size()), threads, unpackOne, reached);
    if (outcome.failed >= 0)
        outcome.error = errors[static_cast<std::size_t>(outcome.failed)];
    return outcome;
}
