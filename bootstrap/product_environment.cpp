// Preparing the install root before anything is fetched or written.
#include "bootstrap/product.h"

#include "bootstrap/phases_status.h"
#include "platform/elevation.h"
#include "platform/executable.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

bool CProduct::prepareEnvironment() {
    postStatus(listener_, StagePreparation, CodeProgress, "rc_str_environmentStart",
               kFractionEnvironmentStart);

    if (!QFileInfo(root_).isDir() && !QDir().mkpath(root_)) {
        // The root may lie where only an administrator writes; the tool's own
        // createDirectory verb makes it there and opens it to ordinary users.
        platform::runElevatedAndWait(QDir::toNativeSeparators(platform::executablePath()),
                                     {QStringLiteral("createDirectory"), root_});
        if (!QFileInfo(root_).isDir()) {
            postStatus(listener_, StagePreparation, CodeCreateDirectoryFailed,
                       "rc_str_environmentCreateDirectoryFailed", kFractionEnvironmentStart);
            return false;
        }
    }

    postStatus(listener_, StagePreparation, CodeProgress, "rc_str_versionsFileStart",
               kFractionEnvironmentReady);
    return true;
}
