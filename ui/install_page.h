#pragma once

#include "ui/carousel.h"
#include "ui/install_path_rules.h"

#include <QString>

#include <memory>
#include <vector>

class ButtonElement;
class EditElement;
class Element;
class LayeredWindow;
class PageHost;
class TextElement;

/// The elements and buttons of the install run's pages: the install page with
/// the folder box and the background carousel, the progress page and the error
/// page with retry (which uninstall runs share). It owns every element; which
/// page is on screen is decided by ApplicationPages. UI thread only.
class InstallPage {
  public:
    /// Builds every element (all hidden). `window` receives the folder picker's
    /// answer and the close request; `query` measures free space for the
    /// install button's checks. Both must outlive the page.
    InstallPage(LayeredWindow &window, PageHost &host, FreeSpaceQuery query);
    ~InstallPage();
    InstallPage(const InstallPage &) = delete;
    InstallPage &operator=(const InstallPage &) = delete;

    /// Element lists in drawing order.
    std::vector<Element *> firstPageElements() const;
    std::vector<Element *> installPageElements() const;
    std::vector<Element *> errorPageElements() const;
    std::vector<Element *> progressPageElements() const;

    /// The background and close button of the small pages, shared with the
    /// uninstall confirmation page.
    Element &smallBackground() const { return *smallBackground_; }
    ButtonElement &smallCloseButton() const { return *smallCloseButton_; }

    /// Acts on a click of one of its buttons; false when `element` is none of them.
    bool onClick(Element *element);
    /// Takes the folder picker's answer: with `chosen`, the path box becomes a
    /// "wrenkit" folder inside `folder`; otherwise nothing changes.
    void onFolderPicked(bool chosen, const QString &folder);

    /// Empties the progress page: a one-pixel bar and no texts.
    void resetProgress();
    /// Shows a progress line: `text`, the bar filled to `fraction` (clamped to
    /// 0 to 1) and the percentage with one decimal.
    void setProgress(const QString &text, float fraction);
    /// The text the error page shows.
    void setErrorText(const QString &text);

    /// The folder to install into, from the path box (see installRootFromText).
    QString installRoot() const;
    /// The path box's current text.
    QString pathText() const;
    /// Which background picture is shown (1 to 3).
    int backgroundIndex() const { return carousel_.index(); }

  private:
    void onInstall();
    void onBrowse();
    void showBackground(int index);

    LayeredWindow &window_;
    PageHost &host_;
    FreeSpaceQuery query_;
    Carousel carousel_;

    std::unique_ptr<Element> background_;
    std::unique_ptr<Element> smallBackground_;
    std::unique_ptr<ButtonElement> minimizeButton_;
    std::unique_ptr<ButtonElement> closeButton_;
    std::unique_ptr<ButtonElement> smallCloseButton_;
    std::unique_ptr<ButtonElement> installButton_;
    std::unique_ptr<Element> pathBoxBackground_;
    std::unique_ptr<EditElement> pathBox_;
    std::unique_ptr<ButtonElement> browseButton_;
    std::unique_ptr<ButtonElement> previousArrow_;
    std::unique_ptr<ButtonElement> nextArrow_;
    std::unique_ptr<Element> progressTrack_;
    std::unique_ptr<Element> progressFill_;
    std::unique_ptr<TextElement> progressText_;
    std::unique_ptr<TextElement> percentText_;
    std::unique_ptr<TextElement> errorText_;
    std::unique_ptr<ButtonElement> retryButton_;
};
