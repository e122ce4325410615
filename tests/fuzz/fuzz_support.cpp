/*
 * Holds what the fuzz targets share: the fixed table of targets by corpus name, the abort that
 * marks a broken property, and one scratch folder per process.
 */
#include "tests/fuzz/fuzz_targets.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

const FuzzTarget *fuzzTargets(std::size_t *count) {
    static const FuzzTarget targets[] = {
        {"manifest", fuzzManifest},
        {"json", fuzzJson},
        {"update_answer", fuzzUpdateAnswer},
        {"command_line", fuzzCommandLine},
        {"png", fuzzPng},
        {"unpack", fuzzUnpack},
        {"ini", fuzzIni},
    };
    *count = sizeof targets / sizeof targets[0];
    return targets;
}

void fuzzFailure(const char *target, const char *what) {
    std::fprintf(stderr, "fuzz target %s: %s\n", target, what);
    std::fflush(stderr);
    // abort rather than exit, so that libFuzzer treats the input as a crash and the replay suite
    // fails.
    std::abort();
}

QString fuzzScratchFolder() {
    // Created on the first call and kept until the process ends, so every target shares one
    // folder.
    static QTemporaryDir folder;
    if (!folder.isValid())
        fuzzFailure("support", "no scratch folder in the temporary folder");
    return folder.path();
}
