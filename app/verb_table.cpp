/*
 * Lists the command verbs with their least argument counts. resolveVerb takes the first matching
 * entry. "replace" needs 6: the program path, the verb and one group of four.
 */
#include "app/verb_table.h"

#include "app/mode_verbs.h"
#include "app/verbs.h"

const std::array<VerbEntry, kVerbCount> &verbTable() {
    static const std::array<VerbEntry, kVerbCount> table = {{
        {"createDirectory", 3, verbCreateDirectory},
        {"replace", 6, verbReplace},
        {"update", 3, runUpdateMode},
        {"uninstall", 2, runUninstallMode},
        {"install", 2, runInstallMode},
        {"createShortcut", 2, verbCreateShortcut},
        {"download", 2, runDownloadMode},
    }};
    return table;
}
