#include "app/entry.h"

#include "app/mode_verbs.h"
#include "app/resolvers.h"
#include "base/command_line.h"
#include "stat/run_exit_code.h"

#include <QFile>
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

int runEntry(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);

    RunFunction run = nullptr;
    for (Resolver resolver : kResolvers) {
        run = resolver(arguments);
        if (run != nullptr)
            break;
    }
    if (run == nullptr)
        run = runInstallMode;

    // There is no raw command line on this system: the tail is rebuilt from the
    // arguments so that splitting it gives them back.
    const std::u16string tail = joinCommandLine(QString(), arguments.mid(1)).toStdU16String();
    const int exitCode = run(tail.c_str());
    // Exit-time shutdown of the statistics sender may have to end the process
    // itself; it then ends it with this run's code, never with a made-up success.
    setRunExitCode(exitCode);
    return exitCode;
}
