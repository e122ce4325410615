/*
 * Holds the element list of every page of the run's window and switches the window between them,
 * setting its element list, size and title. The constructor builds the install and uninstall pages
 * once and copies their element lists into a per-page table; the uninstall page is given the
 * install page's small background and close button. A click reaches the pages only when it hits an
 * element of the page shown and no run or finish task has been posted since that page appeared.
 * The pages reach the real host through this object, which forwards each call and sets the task
 * flag when a run or finish is posted.
 */
#include "ui/application_pages.h"

#include "i18n/string_table.h"
#include "ui/button_element.h"
#include "ui/folder_picker.h"
#include "ui/install_page.h"
#include "ui/layered_window.h"
#include "ui/uninstall_page.h"

#include <algorithm>

ApplicationPages::ApplicationPages(LayeredWindow &window, PageHost &host, FreeSpaceQuery query)
    : window_(window), host_(host) {
    // The pages get this object as their host rather than the real one, so their task posts pass
    // through postRunTask and postFinishTask here and set taskRequested_.
    install_ = std::make_unique<InstallPage>(window, static_cast<PageHost &>(*this), std::move(query));
    // Built after install_ because it takes elements the install page made; since install_ is
    // declared first, uninstall_ is also destroyed first.
    uninstall_ = std::make_unique<UninstallPage>(static_cast<PageHost &>(*this), install_->smallBackground(),
                                                 install_->smallCloseButton());
    // The lists are copied once here; the Survey slot stays empty.
    pages_[pages::First] = install_->firstPageElements();
    pages_[pages::Install] = install_->installPageElements();
    pages_[pages::Error] = install_->errorPageElements();
    pages_[pages::Progress] = install_->progressPageElements();
    pages_[pages::Uninstall] = uninstall_->elements();
}

// Elements leave the window's list as they go, and a window that goes first
// lets go of its elements, so either may be destroyed first.
ApplicationPages::~ApplicationPages() = default;

QSize ApplicationPages::pageSize(int page) {
    if (page == pages::Install || page == pages::Progress)
        return QSize(1000, 656);
    return QSize(484, 354);
}

const std::vector<Element *> &ApplicationPages::elements(int page) const {
    return pages_.at(static_cast<std::size_t>(page));
}

void ApplicationPages::showPage(int page) {
    // An out-of-range page is ignored, leaving the current page and the task flag as they are.
    if (page < 0 || page >= pages::Count)
        return;
    // Hide first, then show: elements shared by both pages end up visible.
    for (Element *element : pages_[static_cast<std::size_t>(page_)])
        element->setVisible(false);
    for (Element *element : pages_[static_cast<std::size_t>(page)])
        element->setVisible(true);
    page_ = page;
    // Showing any page makes clicks count again, even when a task was posted on the previous one.
    taskRequested_ = false;
    window_.setElements(pages_[static_cast<std::size_t>(page)]);
    const QSize size = pageSize(page);
    window_.setSize(size.width(), size.height());
    window_.invalidate();
    window_.nativeWindow().centre();
}

void ApplicationPages::showStartPage() {
    if (host_.mode() == Mode::Uninstall) {
        window_.nativeWindow().setTitle(StringTable::text(QStringLiteral("rc_str_uninstallWindowTitle")));
        showPage(pages::Uninstall);
    } else {
        window_.nativeWindow().setTitle(StringTable::text(QStringLiteral("rc_str_installWindowTitle")));
        showPage(pages::Install);
    }
}

void ApplicationPages::showProgressPage() {
    install_->resetProgress();
    showPage(pages::Progress);
}

void ApplicationPages::showProgress(const QString &text, float fraction) {
    install_->setProgress(text, fraction);
}

void ApplicationPages::showError(const QString &text) {
    install_->setErrorText(text);
    showPage(pages::Error);
}

bool ApplicationPages::onClick(Element *element) {
    // Once a run or finish is posted, further clicks are refused, so a double click cannot post a
    // second task.
    if (element == nullptr || taskRequested_)
        return false;
    // A press may begin on a page that a task has replaced before the release.
    const std::vector<Element *> &shown = pages_[static_cast<std::size_t>(page_)];
    if (std::find(shown.begin(), shown.end(), element) == shown.end())
        return false;
    // The install page is asked first; the uninstall page only sees the click if the install page
    // did not take it.
    return install_->onClick(element) || uninstall_->onClick(element);
}

bool ApplicationPages::onUserMessage(quint32 code, quintptr wParam, qintptr lParam) {
    if (code != kFolderPickedMessage)
        return false;
    // A non-zero wParam is passed on as true; lParam is turned into the folder by pickedFolder.
    install_->onFolderPicked(wParam != 0, pickedFolder(lParam));
    return true;
}

QString ApplicationPages::installRoot() const {
    return install_->installRoot();
}

QString ApplicationPages::pathText() const {
    return install_->pathText();
}

int ApplicationPages::backgroundIndex() const {
    return install_->backgroundIndex();
}

Mode ApplicationPages::mode() const {
    return host_.mode();
}

void ApplicationPages::sendRunEvent(int actType, qint64 milliseconds, bool silent) {
    host_.sendRunEvent(actType, milliseconds, silent);
}

void ApplicationPages::removeUninstallMarker() {
    host_.removeUninstallMarker();
}

void ApplicationPages::markInstallStart() {
    host_.markInstallStart();
}

void ApplicationPages::postRunTask() {
    // Set before forwarding, so a click handled during the host call is already refused.
    taskRequested_ = true;
    host_.postRunTask();
}

void ApplicationPages::postFinishTask(int code) {
    taskRequested_ = true;
    host_.postFinishTask(code);
}

void ApplicationPages::showMessage(const QString &text) {
    host_.showMessage(text);
}

int ApplicationPages::countSelfInstances() {
    return host_.countSelfInstances();
}

void ApplicationPages::killOtherInstances() {
    host_.killOtherInstances();
}
