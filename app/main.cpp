#include "app/entry.h"
#include "i18n/string_table_check.h"

// The arguments come from the system itself: the vector here may have been
// narrowed through a code page.
int main() {
    checkStringTables();
    return runEntry();
}
