// The single steps of an install, run alone so that bench/run.sh can time each
// beside the command a shell script would use for it:
//
//   wrenkit-bench-ops unpack ARCHIVE DESTINATION   (beside `7z x`)
//   wrenkit-bench-ops unpack-all DESTINATION ARCHIVE...
//                                                  (as an install unpacks them:
//                                                  disjoint ones side by side)
//   wrenkit-bench-ops verify NAME VERSION MD5       (beside `md5sum`)
//   wrenkit-bench-ops load-version ROOT VERSION     (what the launcher does before
//                                                  the entry library: parse the
//                                                  manifest, check every listed file)
//
// `verify` checks the package NAME of VERSION in the per-user package cache
// (the place an earlier `wrenkit download` left it) against the hexadecimal MD5.
// On success the step's own seconds go to standard output: inside an install
// the process is running already, so its start-up is no part of the step.
// Exit code 0 on success, 1 on failure, 2 on a usage error.
#include "bootstrap/version.h"
#include "package/package.h"
#include "package/unpack_archive.h"
#include "package/unpack_archives.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

int unpack(const QString &archivePath, const QString &destination) {
    QDir().mkpath(destination);
    QFile archive(archivePath);
    QString error;
    if (!archive.open(QIODevice::ReadOnly) || !unpackArchive(archive, QDir(destination), &error)) {
        std::fprintf(stderr, "unpack failed: %s\n",
                     qPrintable(error.isEmpty() ? archive.errorString() : error));
        return 1;
    }
    return 0;
}

int unpackAll(const QString &destination, const QStringList &archives) {
    QDir().mkpath(destination);
    const ArchivesOutcome outcome =
        unpackArchives(archives, QDir(destination), parallelUnpacks(), [](int) {});
    if (outcome.failed >= 0) {
        std::fprintf(stderr, "unpack failed: %s: %s\n", qPrintable(archives.at(outcome.failed)),
                     qPrintable(outcome.error));
        return 1;
    }
    return 0;
}

int verify(const QString &name, const QString &version, const QString &md5) {
    const Package package(name, version, md5);
    if (!package.verify()) {
        std::fprintf(stderr, "verify failed: %s\n", qPrintable(package.localFile()));
        return 1;
    }
    return 0;
}

int loadVersion(const QString &root, const QString &version) {
    CVersion loaded(root, nullptr, version);
    if (!loaded.load()) {
        std::fprintf(stderr, "load failed: %s/%s\n", qPrintable(root), qPrintable(version));
        return 1;
    }
    return 0;
}

/// Runs `step` and prints its wall seconds when it succeeds.
int timed(const std::function<int()> &step) {
    const auto start = std::chrono::steady_clock::now();
    const int code = step();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (code == 0)
        std::printf("%.6f\n", elapsed.count());
    return code;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("unpack"))
        return timed([&] { return unpack(arguments.at(2), arguments.at(3)); });
    if (arguments.size() >= 4 && arguments.at(1) == QLatin1String("unpack-all"))
        return timed([&] { return unpackAll(arguments.at(2), arguments.mid(3)); });
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("verify"))
        return timed([&] { return verify(arguments.at(2), arguments.at(3), arguments.at(4)); });
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("load-version"))
        return timed([&] { return loadVersion(arguments.at(2), arguments.at(3)); });
    std::fprintf(stderr, "usage: wrenkit-bench-ops unpack ARCHIVE DESTINATION\n"
                         "       wrenkit-bench-ops unpack-all DESTINATION ARCHIVE...\n"
                         "       wrenkit-bench-ops verify NAME VERSION MD5\n"
                         "       wrenkit-bench-ops load-version ROOT VERSION\n");
    return 2;
}
