#pragma once

#include <memory>
#include <vector>

class ButtonElement;
class Element;
class PageHost;

/// The uninstall confirmation page: the small background and close button of
/// the install pages, a cancel button and an uninstall button. UI thread only.
class UninstallPage {
  public:
    /// Builds the two buttons (hidden); `smallBackground` and `smallClose` are
    /// the shared elements of the small pages and must outlive the page.
    UninstallPage(PageHost &host, Element &smallBackground, Element &smallClose);
    ~UninstallPage();
    UninstallPage(const UninstallPage &) = delete;
    UninstallPage &operator=(const UninstallPage &) = delete;

    /// Element list in drawing order.
    std::vector<Element *> elements() const;

    /// Acts on a click of the cancel or uninstall button; false for any other element.
    bool onClick(Element *element);

  private:
    PageHost &host_;
    Element &smallBackground_;
    Element &smallClose_;
    std::unique_ptr<ButtonElement> cancelButton_;
    std::unique_ptr<ButtonElement> uninstallButton_;
};
