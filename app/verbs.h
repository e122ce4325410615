#pragma once

// The small jobs a run performs when started with a verb. Each is a run
// function: it takes the command-line tail, reads the argument list where it
// needs positions, and returns the exit code. Main thread.

/// "createDirectory <path>...": creates every path (relative ones against the
/// current folder) so that ordinary users may write in it. Always returns 0.
int verbCreateDirectory(const char16_t *commandLineTail);

/// "replace (<target> <source> <attempts> <continue>)... [-- <command>]": moves
/// each source over its target (or deletes the target when the source is "")
/// with up to <attempts> tries 200 ms apart, then starts the command after the
/// first "--" of the tail. Returns 1 when that command was started, 0 when it
/// could not be, -1 when a group failed with continue flag "0" or there is no
/// command. Blocks for the tries.
int verbReplace(const char16_t *commandLineTail);

/// "createShortcut": recreates the product's shortcuts for the install root of
/// this executable unless the desktop already holds one. Always returns 0.
int verbCreateShortcut(const char16_t *commandLineTail);
