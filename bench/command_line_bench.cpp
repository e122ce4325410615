// Splitting and joining run on every start and every hand-over between copies
// of the tool; long argument lists must stay cheap.
#include "base/command_line.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {

// Each round adds two arguments: a path holding blanks, a quote and a trailing backslash, which
// exercises quoting and escaping, and a plain flag. A count of 8 gives 16 arguments.
QStringList sampleArguments(int count) {
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments << QStringLiteral("C:/Program Files/Quorvia %1/x\"y\\").arg(i)
                  << QStringLiteral("-destVersion");
    return arguments;
}

void BM_JoinCommandLine(benchmark::State &state) {
    const QStringList arguments = sampleArguments(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(joinCommandLine(QStringLiteral("/opt/wrenkit/wrenkit"), arguments));
    // Items are arguments, so Arg(8) reports 16 per iteration.
    state.SetItemsProcessed(state.iterations() * arguments.size());
}
BENCHMARK(BM_JoinCommandLine)->Arg(8)->Arg(512);

void BM_SplitCommandLine(benchmark::State &state) {
    // An empty program makes the line start with a space, so splitting measures only the
    // arguments.
    const QString line = joinCommandLine(QString(), sampleArguments(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(splitCommandLine(line));
    // Bytes are UTF-16 units times two.
    state.SetBytesProcessed(state.iterations() * line.size() * 2);
}
BENCHMARK(BM_SplitCommandLine)->Arg(8)->Arg(512);

} // namespace
