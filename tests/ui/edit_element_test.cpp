/*
 * Tests the edit element, which owns a native line edit that is created on the first repaint after
 * the element joins a window's element list. The fixture supplies a window with a recording
 * listener, and drainMessages pumps the queue so posted paints and commands run. Each test reaches
 * the box as a QLineEdit child of the window's widget. They check that the box copies the
 * element's rect, visibility, text, cue banner and colours, that text is capped at the platform
 * limit, that Alt+F4 typed into it posts a close, and that typed text outlives the window.
 */
#include "ui/edit_element.h"

#include "platform/edit_box.h"
#include "tests/ui/ui_fixture.h"
#include "ui/element_factories.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

class EditElementTest : public WindowFixture {
  protected:
    // Returns null until a repaint has created the box, because the box is looked up as a child
    // widget.
    QLineEdit *lineEdit() { return widgetOf(window)->findChild<QLineEdit *>(); }
};

} // namespace

TEST_F(EditElementTest, BoxAppearsAtFirstPaintWithTheElementsLook) {
    auto edit = makeEdit(QStringLiteral("/home/user/wrenkit"), 0xFFFFFF, 10, 20, 60, 24, 0x352C20);
    edit->setCueBanner(QStringLiteral("Choose a folder"));
    EXPECT_FALSE(edit->hasEditBox());
    window.setElements({edit.get()});
    EXPECT_FALSE(edit->hasEditBox()); // made by the repaint, not before
    // Draining runs the posted repaint, and that repaint is what creates the box.
    drainMessages();
    ASSERT_TRUE(edit->hasEditBox());

    QLineEdit *line = lineEdit();
    ASSERT_NE(line, nullptr);
    // The box geometry is the element rect read as left, top, width and height, here the 10, 20,
    // 60, 24 given to makeEdit.
    EXPECT_EQ(line->geometry(), QRect(10, 20, 60, 24));
    EXPECT_TRUE(line->isVisibleTo(widgetOf(window)));
    EXPECT_EQ(line->text(), QStringLiteral("/home/user/wrenkit"));
    EXPECT_EQ(line->placeholderText(), QStringLiteral("Choose a folder"));
    EXPECT_EQ(line->maxLength(), platform::kEditBoxMaxLength);
    EXPECT_EQ(line->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(line->palette().color(QPalette::Base), QColor(0x20, 0x2C, 0x35)); // 0x00BBGGRR

    // It follows the element's rect and visibility.
    edit->setRect(Rect::fromSize(15, 25, 50, 20));
    // A rect change reaches the box only after the queue is drained, while the visibility changes
    // below are seen at once.
    drainMessages();
    EXPECT_EQ(line->geometry(), QRect(15, 25, 50, 20));
    edit->setVisible(false);
    EXPECT_FALSE(line->isVisibleTo(widgetOf(window)));
    edit->setVisible(true);
    EXPECT_TRUE(line->isVisibleTo(widgetOf(window)));
}

TEST_F(EditElementTest, TextIsLiveAndLimitedTo260Characters) {
    auto edit = makeEdit(QString(), 0, 0, 0, 80, 20, 0xFFFFFF);
    window.setElements({edit.get()});
    drainMessages();
    QLineEdit *line = lineEdit();
    ASSERT_NE(line, nullptr);

    QTest::keyClicks(line, QStringLiteral("/opt/q"));
    EXPECT_EQ(edit->text(), QStringLiteral("/opt/q"));
    // Setting 300 characters through the element keeps 260 of them, and typing into a full box
    // leaves the length at 260.
    edit->setText(QString(300, QLatin1Char('a')));
    EXPECT_EQ(edit->text().size(), 260);
    QTest::keyClicks(line, QStringLiteral("b"));
    EXPECT_EQ(edit->text().size(), 260);
}

TEST_F(EditElementTest, AltF4InTheBoxClosesTheMainWindow) {
    auto edit = makeEdit(QString(), 0, 0, 0, 80, 20, 0xFFFFFF);
    window.setElements({edit.get()});
    window.nativeWindow().show();
    drainMessages();
    QLineEdit *line = lineEdit();
    ASSERT_NE(line, nullptr);

    QTest::keyClick(line, Qt::Key_F4, Qt::AltModifier);
    // The key chord leaves no character in the box; its only effect is the posted close.
    EXPECT_EQ(line->text(), QString());
    drainMessages(); // the close command is posted, as the system would
    EXPECT_EQ(listener.closes, 1);
}

// Builds its own listener and window in an inner scope so the window can be destroyed while the
// element still exists.
TEST(EditElementLifetime, BoxKeepsItsTextWhenTheWindowGoesFirst) {
    auto edit = makeEdit(QStringLiteral("/srv/a"), 0, 0, 0, 80, 20, 0xFFFFFF);
    {
        RecordingListener listener;
        LayeredWindow window(listener);
        window.nativeWindow().create();
        window.setElements({edit.get()});
        drainMessages();
        ASSERT_TRUE(edit->hasEditBox());
        QLineEdit *line = widgetOf(window)->findChild<QLineEdit *>();
        ASSERT_NE(line, nullptr);
        line->setText(QStringLiteral("/srv/b"));
    }
    // After the window is gone, text() still returns what was typed into the box last.
    EXPECT_EQ(edit->text(), QStringLiteral("/srv/b"));
    // Hiding and then destroying the element are run with no window left.
    edit->setVisible(false);
    edit.reset();
}
