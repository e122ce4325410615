/*
 * Checks runMessageLoop: it handles messages and repaints queued before a quit, including a quit
 * posted before the loop starts, and returns the quit code. Messages and the quit may be posted
 * from another thread, and posted messages keep their order.
 */
#include "platform/message_loop.h"

#include "tests/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform;
using namespace uitest;

TEST_F(WindowFixture, LoopProcessesEarlierMessagesThenEndsWithTheQuitCode) {
    window.nativeWindow().post(message::User + 1, 11, 0);
    window.invalidate();
    postQuit(-101); // before the loop runs: must not be lost
    EXPECT_EQ(runMessageLoop(), -101);
    ASSERT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(listener.messages[0].wParam, 11u);
    EXPECT_EQ(listener.repaints, 1);
}

TEST_F(WindowFixture, OtherThreadsPostMessagesAndTheQuit) {
    // The worker posts 100 messages and then the quit; all 100 are expected to arrive in posting
    // order before the loop returns 3.
    std::thread worker([this] {
        for (quintptr i = 0; i < 100; ++i)
            window.nativeWindow().post(message::User + 1, i, 0);
        postQuit(3);
    });
    EXPECT_EQ(runMessageLoop(), 3);
    worker.join();
    ASSERT_EQ(listener.messages.size(), 100u);
    for (quintptr i = 0; i < 100; ++i)
        EXPECT_EQ(listener.messages[i].wParam, i);
}
