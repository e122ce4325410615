#include "app/entry.h"

#include "app/mode_verbs.h"
#include "app/resolvers.h"
#include "base/command_line.h"
#include "platform/executable.h"
#include "stat/run_exit_code.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string>

namespace {

using Resolver = RunFunction (*)(const QStringList &arguments);

// Asked in this order; the first that answers owns the run.
const std::array<Resolver, 4> kResolvers = {resolveVerb, resolvePendingUpdate, resolveInstalledVersion,
                                            resolveRegisteredCopy};

} // namespace

int runEntry() {
    const QStringList arguments = platform::processArguments();

    RunFunction run = nullptr;
    for (Resolver resolver : kResolvers) {
        run = resolver(arguments);
        if (run != nullptr)
            break;
    }
    if (run == nullptr)
        run = runInstallMode;

    // Where the system keeps no raw command line, the tail is rebuilt from the
    // arguments so that splitting it gives them back.
    QString tailText = platform::commandLineTail();
    if (tailText.isNull())
        tailText = joinCommandLine(QString(), arguments.mid(1));
    const std::u16string tail = tailText.toStdU16String();
    const int exitCode = run(tail.c_str());
    // Exit-time shutdown of the statistics sender may have to end the process
    // itself; it then ends it with this run's code, never with a made-up success.
    setRunExitCode(exitCode);
    return exitCode;
}
