/*
 * Reads a mode run's switches and values from its argument list. readRunOptions scans the switches
 * after the verb, and maxSpeedArgument uses argumentValue to take the entry after "-maxSpeed".
 */
#include "app/run_options.h"

RunOptions readRunOptions(const QStringList &arguments) {
    RunOptions options;
    // Starting at 2 skips the program path and the verb, and a later switch overrides an earlier
    // one: "--silent --no-silent" leaves silent false.
    for (int i = 2; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--silent"))
            options.silent = true;
        else if (argument == QLatin1String("--no-silent"))
            options.silent = false;
        else if (argument == QLatin1String("--launch"))
            options.launch = true;
        else if (argument == QLatin1String("--no-launch"))
            options.launch = false;
        else if (argument.contains(QLatin1String("--from-img=")))
            // Counted from the argument's start, wherever the marker stands.
            options.fromImage = argument.mid(11);
    }
    return options;
}

QString argumentValue(const QStringList &arguments, const QString &key) {
    const int index = arguments.indexOf(key);
    if (index < 0)
        return QString();
    if (index == arguments.size() - 1)
        return key;
    return arguments.at(index + 1);
}

qint64 maxSpeedArgument(const QStringList &arguments) {
    bool ok = false;
    // For example, "-maxSpeed 500" gives 500, while "-maxSpeed" as the last entry yields the key
    // itself, which does not parse and gives 0.
    const qint64 speed = argumentValue(arguments, QStringLiteral("-maxSpeed")).toLongLong(&ok, 10);
    // A negative limit has no meaning for the transfer; it counts as none.
    return ok && speed > 0 ? speed : 0;
}
