/*
 * Forwards folder requests to the platform layer. It reads the answer as a copy of the QString
 * that the message's lParam points to.
 */
#include "ui/folder_picker.h"

#include "platform/folder_picker.h"

// Both layers must agree on the message code, or pickedFolder would read answers of other
// messages.
static_assert(kFolderPickedMessage == platform::kFolderPickedCode, "one code for the folder picker's answer");

void pickFolder(Window &owner, const QString &initialFolder) {
    platform::pickFolder(owner.nativeWindow(), initialFolder);
}

QString pickedFolder(qintptr lParam) {
    if (lParam == 0)
        return QString();
    // lParam is treated as a pointer to a QString; the copy returned here outlives the message.
    return *reinterpret_cast<const QString *>(lParam);
}
