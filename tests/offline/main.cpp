// The offline test program. Besides running the tests it stands in for the tool
// when the pipeline starts "this executable" with the createDirectory verb (its
// elevated root creation): it notes the arguments for the test that caused the
// start, then does what the tool does.
#include "app/entry.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
testsupport::SandboxHome *sandbox = nullptr;

// Registered before any process-wide service exists, so it runs after their
// exit-time shutdown.
void removeSandbox() {
    delete sandbox;
    sandbox = nullptr;
}

void noteArguments(int argc, char **argv) {
    const char *record = std::getenv("WRENKIT_TEST_VERB_RECORD");
    if (record == nullptr)
        return;
    if (FILE *file = std::fopen(record, "a")) {
        for (int i = 1; i < argc; ++i)
            std::fprintf(file, "%s\n", argv[i]);
        std::fclose(file);
    }
}
} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "createDirectory") == 0) {
        noteArguments(argc, argv);
        return runEntry();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sandbox = new testsupport::SandboxHome;
    std::atexit(removeSandbox);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
