#pragma once

#include <QString>
#include <QStringList>

namespace quorvia {

/// What the product shows about the run: its name, its version and the command
/// line it was started with.
struct ProductInfo {
    QString name;
    QString version;
    QString commandLine;

    /// The lines shown in the window and printed on standard output, in order:
    /// "<name> <version>", "Command line: <commandLine>" ("(none)" when empty).
    QStringList lines() const;
};

} // namespace quorvia
