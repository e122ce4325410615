#include "app/verbs.h"

#include "app/ensure_directory.h"
#include "platform/executable.h"

#include <QDir>

int verbCreateDirectory(const char16_t *) {
    const QStringList arguments = platform::processArguments();
    for (int i = 2; i < arguments.size(); ++i)
        ensureDirectory(QDir::cleanPath(QDir::current().absoluteFilePath(arguments.at(i))));
    // The caller judges by whether the folders exist, not by the exit code.
    return 0;
}
