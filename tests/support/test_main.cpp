// Every test program starts inside a sandboxed home so that no test, and no
// child it starts, can touch the real user's settings, data or desktop.
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto sandbox = std::make_unique<testsupport::SandboxHome>();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    sandbox.reset();
    return result;
}
