#pragma once

/// Runs the program: takes the process's argument list, asks the resolver
/// chain which run function claims the run, calls it with the command-line tail
/// and returns its result, the process exit code (signed; the system keeps its
/// low 8 bits).
int runEntry();
