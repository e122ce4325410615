#include "base/user_data.h"

#include "platform/special_folders.h"

QString userDataDirectory() {
    const QString base = platform::appDataLocation();
    // Without a data home there is no per-user place; an empty answer keeps
    // callers from writing below the file-system root instead.
    return base.isEmpty() ? QString() : base + QStringLiteral("/Fenlake/wrenkit");
}
