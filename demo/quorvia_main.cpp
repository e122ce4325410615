// The demo product's entry library: Wrenkit's launcher loads it from the newest
// intact version folder and calls QuorviaMain with the command line's tail.
#include "local_display.h"
#include "product_info.h"
#include "product_window.h"

#include <QString>

#include <cstdio>

#ifndef QUORVIA_VERSION
#error "QUORVIA_VERSION must name the version this library is built as"
#endif

namespace {

void printLines(const quorvia::ProductInfo &info) {
    for (const QString &line : info.lines())
        std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

/// Runs the product: prints its name, version and `tail` (the command line after
/// the program name, may be null) on standard output and, when a display answers,
/// shows them in a window until it is closed. Returns 0. Blocks; main thread.
extern "C" __attribute__((visibility("default"))) int QuorviaMain(const char16_t *tail) {
    quorvia::ProductInfo info;
    info.name = QStringLiteral("Quorvia");
    info.version = QStringLiteral(QUORVIA_VERSION);
    if (tail != nullptr)
        info.commandLine = QString::fromUtf16(tail);

    // Standard output always gets the lines, so a run without a display (or a
    // script watching one with a display) sees what the product was given.
    printLines(info);
    const quorvia::LocalDisplay display;
    if (display.available())
        quorvia::showProductWindow(info);
    return 0;
}
