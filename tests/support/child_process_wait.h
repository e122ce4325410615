/*
 * Polls a condition every 20 ms and gives it one final check after the timeout, so a condition
 * that turns true during the last sleep still counts.
 */
#pragma once

#include <QElapsedTimer>
#include <QThread>

namespace testsupport {

template <typename Condition> bool waitFor(Condition condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return condition();
        QThread::msleep(20);
    }
    return true;
}

} // namespace testsupport
