// Unpacking a solid LZMA2 package: throughput, and the peak resident memory of
// the process, which must stay bounded by buffers rather than grow with the
// size of a solid block.
#include "package/unpack_archive.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

/// Builds `megabytes` of half-compressible files into one solid 7z archive with
/// the 7z command. Returns the archive path, empty when 7z is missing.
QString buildSolidArchive(const QTemporaryDir &work, int megabytes) {
    const QString tree = work.filePath(QStringLiteral("tree"));
    QDir().mkpath(tree + QStringLiteral("/nested/deeper"));
    QRandomGenerator random(7);
    for (int i = 0; i < megabytes; ++i) {
        QByteArray bytes(1 << 20, '\0');
        for (int j = 0; j < bytes.size(); j += 2)
            bytes[j] = static_cast<char>(random.bounded(256));
        QFile file(QStringLiteral("%1/%2/file%3.bin")
                       .arg(tree, i % 2 ? QStringLiteral("nested/deeper") : QString())
                       .arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
    }
    const QString archive = work.filePath(QStringLiteral("package.7z"));
    QProcess sevenZip;
    sevenZip.setWorkingDirectory(tree);
    sevenZip.start(QStringLiteral("7z"),
                   {QStringLiteral("a"), QStringLiteral("-t7z"), QStringLiteral("-m0=lzma2"),
                    QStringLiteral("-ms=on"), QStringLiteral("-bd"), archive, QStringLiteral(".")});
    if (!sevenZip.waitForFinished(600000) || sevenZip.exitCode() != 0)
        return {};
    return archive;
}

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_UnpackSolidArchive(benchmark::State &state) {
    const QTemporaryDir work;
    const int megabytes = static_cast<int>(state.range(0));
    const QString archive = buildSolidArchive(work, megabytes);
    if (archive.isEmpty()) {
        state.SkipWithError("could not build the archive (is 7z installed?)");
        return;
    }
    const long before = peakResidentKilobytes();
    for (auto _ : state) {
        const QString destination = work.filePath(QStringLiteral("out"));
        QDir(destination).removeRecursively();
        QDir().mkpath(destination);
        QFile file(archive);
        if (!file.open(QIODevice::ReadOnly) || !unpackArchive(file, QDir(destination))) {
            state.SkipWithError("unpacking failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabytes) * (1 << 20));
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peakResidentKilobytes() - before) / 1024.0;
}
BENCHMARK(BM_UnpackSolidArchive)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
