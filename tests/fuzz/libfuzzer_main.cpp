// The libFuzzer entry of one target; WRENKIT_FUZZ_TARGET names the function of
// fuzz_targets.h this program runs.
#include "tests/fuzz/fuzz_targets.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Package records create their cache folders under the user's data folder:
    // every per-user location points into the scratch folder instead.
    const QString home = fuzzScratchFolder() + QStringLiteral("/home");
    QDir().mkpath(home);
    const QByteArray encoded = QFile::encodeName(home);
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, encoded);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    WRENKIT_FUZZ_TARGET(data, size);
    return 0;
}
