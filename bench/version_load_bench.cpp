// What the launcher does for a version before it loads the entry library:
// parse the version's manifest and check that every listed file exists, for
// manifests listing few and many files.
#include "bootstrap/version.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

/// A version folder "1.0.0" below `root` whose manifest lists `count` files,
/// spread over 40 folders, all present.
bool makeVersion(const QString &root, int count) {
    const QString version = root + QStringLiteral("/1.0.0");
    QStringList listed;
    for (int i = 0; i < count; ++i) {
        const QString relative = QStringLiteral("data/part%1/file%2.bin").arg(i % 40).arg(i);
        QDir().mkpath(QFileInfo(version + QLatin1Char('/') + relative).path());
        QFile file(version + QLatin1Char('/') + relative);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        listed << relative + QStringLiteral(":d41d8cd98f00b204e9800998ecf8427e");
    }
    QFile manifest(version + QStringLiteral("/manifest.xml"));
    if (!manifest.open(QIODevice::WriteOnly))
        return false;
    manifest.write(QStringLiteral("<?xml version=\"1.0\"?>\n<Manifest>\n"
                                  "  <Entry file=\"libproduct.so\" function=\"productMain\"/>\n"
                                  "  <FileIntegrity fileList=\"%1\"/>\n</Manifest>\n")
                       .arg(listed.join(QLatin1Char('|')))
                       .toUtf8());
    QFile library(version + QStringLiteral("/libproduct.so"));
    return library.open(QIODevice::WriteOnly);
}

void BM_LoadVersion(benchmark::State &state) {
    QTemporaryDir root;
    if (!makeVersion(root.path(), static_cast<int>(state.range(0)))) {
        state.SkipWithError("cannot write the version folder");
        return;
    }
    for (auto _ : state) {
        CVersion version(root.path(), nullptr, QStringLiteral("1.0.0"));
        if (!version.load()) {
            state.SkipWithError("the version does not load");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadVersion)->Arg(10)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
