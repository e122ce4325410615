#include "ui/uninstall_page.h"

#include "i18n/string_table.h"
#include "ui/element_factories.h"
#include "ui/page_host.h"

#include <QThread>

namespace {

// Run statistics act types of the two buttons.
constexpr int kUninstallCancelledEvent = 106;
constexpr int kUninstallConfirmedEvent = 107;

constexpr quint32 kCaptionColour = 0xFFE2E3E4;

} // namespace

UninstallPage::UninstallPage(PageHost &host, Element &smallBackground, Element &smallClose)
    : host_(host), smallBackground_(smallBackground), smallClose_(smallClose) {
    cancelButton_ =
        makeButton(StringTable::text(QStringLiteral("rc_str_uninstall_cancel")),
                   QStringLiteral("res/uninstall_cancel_normal.png"),
                   QStringLiteral("res/uninstall_cancel_hover.png"), QString(), 235, 270, 0, 0, false);
    cancelButton_->setCaptionColour(kCaptionColour);
    uninstallButton_ = makeButton(
        StringTable::text(QStringLiteral("rc_str_uninstall")), QStringLiteral("res/uninstall_normal.png"),
        QStringLiteral("res/uninstall_hover.png"), QString(), 105, 270, 0, 0, false);
    uninstallButton_->setCaptionColour(kCaptionColour);
}

UninstallPage::~UninstallPage() = default;

std::vector<Element *> UninstallPage::elements() const {
    return {&smallBackground_, &smallClose_, cancelButton_.get(), uninstallButton_.get()};
}

bool UninstallPage::onClick(Element *element) {
    if (element == nullptr)
        return false;
    if (element == cancelButton_.get()) {
        host_.sendRunEvent(kUninstallCancelledEvent, 0, false);
        host_.postFinishTask(0);
        return true;
    }
    if (element == uninstallButton_.get()) {
        host_.sendRunEvent(kUninstallConfirmedEvent, 0, false);
        // Another copy running from this very file keeps the installation in
        // use; it is stopped before the worker deletes files. The kill does not
        // wait for the processes to end, hence the short pause.
        if (host_.countSelfInstances() > 1) {
            host_.killOtherInstances();
            QThread::msleep(1);
        }
        host_.postRunTask();
        return true;
    }
    return false;
}
