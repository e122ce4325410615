#pragma once

// Runs of the tool that reach a mode (install, update, uninstall, download)
// would do that mode's work; the default install mode even waits for a user.
// A test that only needs to know which mode a run reached holds every mode's
// mutex: the run then ends at once with -1 and names its mode on its error
// output. Mode mutexes live in the temporary folder the test and its children
// share, so parallel tests do not see each other's.

#include "platform/machine_lock.h"
#include "tests/support/child_process.h"

#include <vector>

namespace testsupport {

/// Holds the mutexes of all four modes for its lifetime.
class HeldModeMutexes {
  public:
    HeldModeMutexes();
    /// Whether every mutex was free and is now held here.
    bool allHeld() const;

  private:
    std::vector<platform::MachineLock> locks_;
};

/// Whether a finished run of the tool ended at mode `mode` ("install",
/// "update", "uninstall" or "download") because that mode's mutex was held.
bool endedAtHeldMode(const ChildResult &result, const char *mode);

} // namespace testsupport
