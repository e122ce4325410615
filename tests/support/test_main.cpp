// Every test program starts inside a sandboxed home so that no test, and no
// child it starts, can touch the real user's settings, data or desktop.
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
testsupport::SandboxHome *sandbox = nullptr;

// Registered before any process-wide service exists, so it runs after their
// exit-time shutdown (the log writer's last lines still find their folder).
void removeSandbox() {
    delete sandbox;
    sandbox = nullptr;
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sandbox = new testsupport::SandboxHome;
    std::atexit(removeSandbox);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
