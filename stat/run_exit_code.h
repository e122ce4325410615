#pragma once

/// Records the exit code the run is about to return, so that a forced end of the
/// process at exit (a statistics request still hanging) reports the run's own
/// outcome. The entry point calls it just before it returns. Any thread.
void setRunExitCode(int exitCode);

/// The code last given to setRunExitCode; 0 when none was given. Any thread.
int runExitCode();
