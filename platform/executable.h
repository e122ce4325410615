#pragma once

#include <QString>
#include <QStringList>

namespace platform {

/// File name of the tool inside an install root ("wrenkit").
QString toolFileName();

/// Suffix that marks a staged copy of the tool waiting to replace it
/// (".pending", so the staged file beside "wrenkit" is "wrenkit.pending").
QString pendingFileSuffix();

/// Absolute path of the file this process runs from, with "/" separators.
/// Empty only when the system does not tell. Any thread; does not block.
QString executablePath();

/// Absolute path of the folder holding executablePath(), without a trailing
/// separator. Any thread; does not block.
QString executableDirectory();

/// The command line this process was started with, without the program name,
/// exactly as the system keeps it; a null QString on systems that keep only
/// the argument vector (the caller then rebuilds a tail from
/// processArguments()). Any thread; does not block.
QString commandLineTail();

/// The argument vector this process was started with, program path first,
/// decoded from the system's file-name encoding. Any thread; does not block.
QStringList processArguments();

} // namespace platform
