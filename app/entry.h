#pragma once

/// Runs the program: builds the argument list from `argv`, asks the resolver
/// chain which run function claims the run, calls it with the command-line tail
/// and returns its result, the process exit code (signed; the system keeps its
/// low 8 bits).
int runEntry(int argc, char **argv);
