// A stand-in for a product waiting for its update: it registers the window the
// update run notifies ("STATIC", "update_{3FFA9417-...}"), says so, and prints
// each update notification it receives.
//
//   wrenkit-update-listener [--count N] [--timeout MS]
//
// Prints "listening" once it can be reached, then one line per notification:
// "1457 wParam=<n> <meaning>". Exit status: 0 when N notifications (default 1)
// arrived, 1 when the time ran out first, 2 when it could not listen or the
// arguments are wrong.
#include "app/update_notification.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>

namespace {

const char *meaning(quintptr wParam) {
    switch (wParam) {
    case 0:
        return "nothing-loaded";
    case 1:
        return "updated";
    case 2:
        return "failed";
    default:
        return "unknown";
    }
}

bool readNumber(const char *text, long long *value) {
    bool ok = false;
    *value = QByteArray(text).toLongLong(&ok);
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    long long count = 1;
    long long timeoutMs = -1;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--count") == 0 && hasValue && readNumber(argv[i + 1], &count) &&
            count > 0) {
            ++i;
        } else if (std::strcmp(argv[i], "--timeout") == 0 && hasValue &&
                   readNumber(argv[i + 1], &timeoutMs)) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: %s [--count N] [--timeout MS]\n", argv[0]);
            return 2;
        }
    }

    UpdateNotificationListener listener;
    if (!listener.isListening()) {
        std::fprintf(stderr, "cannot listen for update notifications\n");
        return 2;
    }
    std::printf("listening\n");
    std::fflush(stdout);

    QElapsedTimer timer;
    timer.start();
    for (long long received = 0; received < count; ++received) {
        int left = -1;
        if (timeoutMs >= 0)
            left = static_cast<int>(qMax<long long>(0, timeoutMs - timer.elapsed()));
        const std::optional<quintptr> wParam = listener.wait(left);
        if (!wParam)
            return 1;
        std::printf("%u wParam=%llu %s\n", kUpdateNotificationMessage,
                    static_cast<unsigned long long>(*wParam), meaning(*wParam));
        std::fflush(stdout);
    }
    return 0;
}
