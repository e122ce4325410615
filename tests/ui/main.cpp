// The window tests need a GUI application object for the whole run: windows,
// fonts and the event queue all live in it. The off-screen platform lets them
// run without a display.
#include "platform/message_loop.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

#include <memory>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto sandbox = std::make_unique<testsupport::SandboxHome>();
    testing::InitGoogleTest(&argc, argv);
    int result = 1;
    {
        platform::WindowSystem windowSystem(true);
        if (!windowSystem.isReady()) {
            fprintf(stderr, "no window system\n");
            return 1;
        }
        result = RUN_ALL_TESTS();
    }
    sandbox.reset();
    return result;
}
