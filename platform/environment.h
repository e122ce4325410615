#pragma once

#include <QString>

namespace platform {

/// The variable the system's loader searches for libraries that a program
/// loads by name: "LD_LIBRARY_PATH" on Linux (read when a program starts, so
/// it reaches only programs started later), "PATH" on Windows.
const char *librarySearchVariable();

/// Puts `directory` (written with the system's separators) in front of the
/// list variable `name`, separated by the system's list separator; an unset or
/// empty variable becomes `directory` alone, with no empty entry behind it
/// (which would mean "the current folder" to whoever reads the list). The rest
/// of the old value is kept exactly. Both this process (getenv, the loader) and
/// the programs it starts see the new value. False when the system refuses the
/// value (on Windows, one longer than 32767 characters); the variable then stays
/// as it was. Not safe against other threads reading or writing the environment.
bool prependToListVariable(const char *name, const QString &directory);

} // namespace platform
