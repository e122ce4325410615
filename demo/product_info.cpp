/*
 * Turns a ProductInfo into its two display lines, using "(none)" when the command line is empty.
 */
#include "product_info.h"

namespace quorvia {

QStringList ProductInfo::lines() const {
    const QString shownCommandLine = commandLine.isEmpty() ? QStringLiteral("(none)") : commandLine;
    return {QStringLiteral("%1 %2").arg(name, version),
            QStringLiteral("Command line: %1").arg(shownCommandLine)};
}

} // namespace quorvia
