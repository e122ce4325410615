#include "platform/folder_picker.h"

#include "platform/linux/qt_native_window.h"

#include <QFileDialog>
#include <QUrl>

namespace platform {

void pickFolder(NativeWindow &owner, const QString &initialFolder) {
    auto *qtOwner = dynamic_cast<QtNativeWindow *>(&owner);
    if (qtOwner == nullptr)
        return;
    // A child of the owner's window: it closes with it, and the answer below
    // then never runs against a window that is gone.
    auto *dialog = new QFileDialog(qtOwner->widget(), QString(), initialFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, qtOwner, initialFolder](int result) {
        QString folder = initialFolder;
        bool chosen = false;
        if (result == QDialog::Accepted) {
            const QList<QUrl> urls = dialog->selectedUrls();
            // Only a place with a local path can become an install folder.
            if (!urls.isEmpty() && urls.first().isLocalFile() && !urls.first().toLocalFile().isEmpty()) {
                folder = urls.first().toLocalFile();
                chosen = true;
            }
        }
        qtOwner->send(message::User + kFolderPickedCode, chosen ? 1 : 0, reinterpret_cast<qintptr>(&folder));
    });
    // Window-modal and non-blocking: the call returns at once and the answer
    // comes from the message loop.
    dialog->open();
}

} // namespace platform
