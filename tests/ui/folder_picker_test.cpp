/*
 * Tests pickFolder, which opens a directory dialog for an owner window and returns at once. When
 * the dialog closes, the owner gets user message 2 with wParam 1 on accept and 0 on cancel, and
 * pickedFolder reads a folder path out of its lParam. PickListener copies that path while the
 * message is being handled, and the tests inspect the copies after draining. The three cases are
 * an accepted choice, a cancel that carries the starting folder, and an owner destroyed while the
 * dialog is open, which gets no answer and leaves no dialog.
 */
#include "ui/folder_picker.h"

#include "tests/support/sandbox.h"
#include "tests/ui/ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

class FolderPickerTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Creates fresh start and chosen folders under a temporary root for each test.
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("start"))));
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("chosen"))));
        window.nativeWindow().show();
    }

    QFileDialog *openDialog() {
        // Scans top-level widgets for a visible file dialog; returns null when none is open.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (dialog != nullptr && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Records what the picker's answer carried while it was valid.
    class PickListener : public RecordingListener {
      public:
        bool onUserMessage(LayeredWindow &window, quint32 code, quintptr wParam, qintptr lParam) override {
            // The path is read inside the handler, before the base listener records the message.
            if (code == kFolderPickedMessage)
                folders.push_back(pickedFolder(lParam));
            return RecordingListener::onUserMessage(window, code, wParam, lParam);
        }
        std::vector<QString> folders;
    };

    testsupport::ScopedTempDir root;
};

} // namespace

TEST_F(FolderPickerTest, ChosenFolderArrivesAsUserMessageTwo) {
    PickListener pick;
    LayeredWindow owner(pick);
    owner.nativeWindow().show();
    const QString start = root.filePath(QStringLiteral("start"));
    pickFolder(owner, start);
    EXPECT_TRUE(pick.messages.empty()); // returns at once

    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog opens at the given start folder and picks directories, not files.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(start).absolutePath());
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    dialog->selectFile(root.filePath(QStringLiteral("chosen")));
    static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept checks the choice
    drainMessages();

    ASSERT_EQ(pick.messages.size(), 1u);
    // Code 2 with wParam 1 marks an accepted pick.
    EXPECT_EQ(pick.messages[0].code, 2u);
    EXPECT_EQ(pick.messages[0].wParam, 1u);
    ASSERT_EQ(pick.folders.size(), 1u);
    EXPECT_EQ(QDir(pick.folders[0]).absolutePath(),
              QDir(root.filePath(QStringLiteral("chosen"))).absolutePath());
}

TEST_F(FolderPickerTest, CancelAnswersZeroWithTheInitialFolder) {
    PickListener pick;
    LayeredWindow owner(pick);
    owner.nativeWindow().show();
    const QString start = root.filePath(QStringLiteral("start"));
    pickFolder(owner, start);
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    drainMessages();

    ASSERT_EQ(pick.messages.size(), 1u);
    EXPECT_EQ(pick.messages[0].code, 2u);
    EXPECT_EQ(pick.messages[0].wParam, 0u);
    ASSERT_EQ(pick.folders.size(), 1u);
    // On cancel the reported path is the start string itself, compared exactly rather than as an
    // absolute path.
    EXPECT_EQ(pick.folders[0], start);
}

TEST_F(FolderPickerTest, NoAnswerWhenTheOwnerGoesFirst) {
    PickListener pick;
    {
        LayeredWindow owner(pick);
        owner.nativeWindow().show();
        pickFolder(owner, root.path());
        ASSERT_NE(openDialog(), nullptr);
    }
    // Draining after the owner is destroyed must close the dialog without any message reaching the
    // listener.
    drainMessages();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(pick.messages.empty());
}
