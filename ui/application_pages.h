#pragma once

#include "ui/install_path_rules.h"
#include "ui/page_host.h"

#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class Element;
class InstallPage;
class LayeredWindow;
class UninstallPage;

/// Page numbers of the run's window.
namespace pages {
constexpr int First = 0;     ///< laid out, never shown
constexpr int Install = 1;   ///< folder choice and install button
constexpr int Error = 2;     ///< last error and retry
constexpr int Progress = 3;  ///< progress bar, text and percentage
constexpr int Uninstall = 4; ///< uninstall confirmation
constexpr int Survey = 5;    ///< no content: no step shows it
constexpr int Count = 6;
} // namespace pages

/// Every page of an install or uninstall run's window and the switching
/// between them. The application object owns one, hands it the window's clicks
/// and folder-picker answers, and calls the show* operations from its steps;
/// the pages call back through `host`. After a button asked for a run or a
/// finish, further clicks are ignored until another page is shown, so a double
/// click never starts two workers. UI thread only.
class ApplicationPages : private PageHost {
  public:
    /// Builds the elements of all pages (nothing shown yet). `window` and `host`
    /// must outlive the pages; `query` measures free space for the install
    /// button's checks.
    ApplicationPages(LayeredWindow &window, PageHost &host, FreeSpaceQuery query);
    ~ApplicationPages() override;
    ApplicationPages(const ApplicationPages &) = delete;
    ApplicationPages &operator=(const ApplicationPages &) = delete;

    /// The window size of `page`: 1000 × 656 for the install and progress
    /// pages, 484 × 354 for the others.
    static QSize pageSize(int page);
    /// The page on screen (0 until a page is shown).
    int page() const { return page_; }
    /// The element list of `page` in drawing order.
    const std::vector<Element *> &elements(int page) const;

    /// Hides the current page's elements, shows those of `page`, gives the
    /// window that list, resizes it to the page keeping its top-left corner,
    /// asks for a repaint and centres it on the work area.
    void showPage(int page);
    /// The first page of an interactive run: the install page and its title for
    /// mode 1, the confirmation page and its title for mode 3.
    void showStartPage();
    /// The progress page with an empty bar (the run step).
    void showProgressPage();
    /// One progress line on the progress page (the progress step).
    void showProgress(const QString &text, float fraction);
    /// The error page with `text` (the worker-done step after a failure).
    void showError(const QString &text);

    /// A click the window reported; true when it hit a button of the page shown.
    bool onClick(Element *element);
    /// A user message of the window; handles the folder picker's answer (code
    /// 2) and returns whether it did.
    bool onUserMessage(quint32 code, quintptr wParam, qintptr lParam);

    /// The folder an interactive install goes into, read from the path box.
    /// Read it here on the UI thread and hand it to the worker.
    QString installRoot() const;
    /// The path box's current text.
    QString pathText() const;
    /// Which install background is shown (1 to 3).
    int backgroundIndex() const;

  private:
    // PageHost, seen by the pages: forwards to the real host and notes when a
    // run or a finish was asked for.
    Mode mode() const override;
    void sendRunEvent(int actType, qint64 milliseconds, bool silent) override;
    void removeUninstallMarker() override;
    void markInstallStart() override;
    void postRunTask() override;
    void postFinishTask(int code) override;
    void showMessage(const QString &text) override;
    int countSelfInstances() override;
    void killOtherInstances() override;

    LayeredWindow &window_;
    PageHost &host_;
    std::unique_ptr<InstallPage> install_;
    std::unique_ptr<UninstallPage> uninstall_;
    std::array<std::vector<Element *>, pages::Count> pages_;
    int page_ = pages::First;
    bool taskRequested_ = false;
};
