#include "platform/thread_id.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <thread>

TEST(ThreadIdTest, IsTheKernelThreadId) {
    // The main thread's kernel id is the process id; other threads have their own.
    EXPECT_EQ(static_cast<qint64>(platform::currentThreadId()), QCoreApplication::applicationPid());
    quint32 other = 0;
    std::thread([&] { other = platform::currentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, platform::currentThreadId());
}
