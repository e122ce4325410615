/*
 * Loads each supported language's table and reports every one that comes back empty. The report
 * goes to a message box, or to standard error when the box returns false. A null loader means
 * StringTable::load.
 */
#include "i18n/string_table_check.h"

#include "i18n/string_table.h"
#include "platform/message_box.h"

#include <cstdio>

void checkStringTables(StringTableLoader load) {
    if (load == nullptr)
        load = &StringTable::load;
    for (const QString &language : supportedLanguages()) {
        if (!load(language).isEmpty())
            continue;
        const QString message = QStringLiteral("res/%1.json Fails").arg(language);
        if (!platform::showMessageBox(message)) {
            std::fprintf(stderr, "%s\n", message.toUtf8().constData());
            std::fflush(stderr);
        }
    }
}
