#include "platform/edit_box.h"

#include "platform/linux/general_font.h"
#include "platform/linux/qt_native_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace platform {

namespace {

QColor fromColorRef(quint32 colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

/// The line edit itself. Alt+F4 would otherwise be swallowed by the box (and
/// without a window manager nobody else closes the window), so it is passed to
/// the owner as its system close command.
class OwnedLineEdit final : public QLineEdit {
  public:
    OwnedLineEdit(QtNativeWindow &owner, QWidget *parent) : QLineEdit(parent), owner_(owner) {}

  protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
            // The line edit is a child of the owner's widget, so the owner is
            // alive whenever this runs.
            owner_.post(message::SysCommand, SysCommandClose, 0);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    QtNativeWindow &owner_;
};

class QtEditBox final : public EditBox {
  public:
    explicit QtEditBox(QtNativeWindow &owner) {
        auto *edit = new OwnedLineEdit(owner, owner.widget());
        edit_ = edit;
        edit->setFrame(false);
        edit->setAutoFillBackground(true);
        edit->setMaxLength(kEditBoxMaxLength);
        // Sized like the text drawn into the canvas (10 points at 96 dpi), not
        // by the screen's resolution, so the box matches the page around it.
        QFont font = generalFont();
        font.setPixelSize(13);
        edit->setFont(font);
        edit->hide();
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [this](const QString &text) { lastText_ = text; });
    }

    ~QtEditBox() override {
        // The owner's widget deletes its children; only a box that is still
        // there is ours to remove.
        delete edit_.data();
    }

    void setRect(const QRect &clientRect) override {
        if (edit_ && edit_->geometry() != clientRect)
            edit_->setGeometry(clientRect);
    }

    void setVisible(bool visible) override {
        if (edit_)
            edit_->setVisible(visible);
    }

    QString text() const override { return edit_ ? edit_->text() : lastText_; }

    void setText(const QString &text) override {
        lastText_ = text.left(kEditBoxMaxLength);
        if (edit_)
            edit_->setText(text);
    }

    void setCueBanner(const QString &text) override {
        if (edit_)
            edit_->setPlaceholderText(text);
    }

    void setColours(quint32 textColour, quint32 backgroundColour) override {
        if (!edit_)
            return;
        QPalette palette = edit_->palette();
        const QColor text = fromColorRef(textColour);
        const QColor background = fromColorRef(backgroundColour);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Base, background);
        palette.setColor(QPalette::Window, background);
        QColor placeholder = text;
        placeholder.setAlpha(128);
        palette.setColor(QPalette::PlaceholderText, placeholder);
        edit_->setPalette(palette);
    }

  private:
    QPointer<QLineEdit> edit_;
    QString lastText_;
};

} // namespace

std::unique_ptr<EditBox> createEditBox(NativeWindow &owner) {
    auto *qtOwner = dynamic_cast<QtNativeWindow *>(&owner);
    if (qtOwner == nullptr)
        return nullptr;
    return std::make_unique<QtEditBox>(*qtOwner);
}

} // namespace platform
