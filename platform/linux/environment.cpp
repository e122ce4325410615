#include "platform/environment.h"

#include <QDir>
#include <QFile>

namespace platform {

const char *librarySearchVariable() {
    return "LD_LIBRARY_PATH";
}

bool prependToListVariable(const char *name, const QString &directory) {
    // Bytes, not text: the old value may hold names in any encoding, and they
    // must reach the next reader unchanged.
    const QByteArray previous = qgetenv(name);
    QByteArray value = QFile::encodeName(QDir::toNativeSeparators(directory));
    if (!previous.isEmpty())
        value += QDir::listSeparator().toLatin1() + previous;
    return qputenv(name, value);
}

} // namespace platform
