#include "app/entry.h"
#include "i18n/string_table_check.h"

int main(int argc, char **argv) {
    checkStringTables();
    return runEntry(argc, argv);
}
