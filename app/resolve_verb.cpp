/*
 * Looks up argument 1 in the verb table in table order; the first exact match with enough
 * arguments claims the run.
 */
#include "app/resolvers.h"

#include "app/verb_table.h"

RunFunction resolveVerb(const QStringList &arguments) {
    if (arguments.size() < 2)
        return nullptr;
    for (const VerbEntry &entry : verbTable()) {
        if (arguments.size() >= entry.minimumArguments && arguments.at(1) == QLatin1String(entry.verb))
            return entry.run;
    }
    return nullptr;
}
