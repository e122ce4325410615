#pragma once

#include "ui/edit_element.h"
#include "ui/element.h"
#include "ui/text_element.h"

#include <QSize>

#include <array>
#include <memory>
#include <vector>

/// The pages of the run's window.
enum ApplicationPage : int {
    PageFirstInstall = 0,     ///< laid out, never shown
    PageInstall = 1,          ///< folder choice and install button
    PageError = 2,            ///< last error and retry
    PageProgress = 3,         ///< progress bar, status line and percentage
    PageUninstallConfirm = 4, ///< uninstall or cancel
    PageUninstallSurvey = 5,  ///< laid out, never shown
};
constexpr int kPageCount = 6;

/// Client size of the window while `page` is shown.
inline QSize pageSize(int page) {
    const bool large = page == PageInstall || page == PageProgress;
    return large ? QSize(1000, 656) : QSize(484, 354);
}

/// Every element of every page, built once by the layout step. Pages share
/// element objects (a background, a close button), so the elements are owned
/// here and the pages only list them. UI thread.
struct ApplicationElements {
    /// Owns all elements.
    std::vector<std::unique_ptr<Element>> owned;
    /// Each page's element list in drawing order (first at the bottom).
    std::array<std::vector<Element *>, kPageCount> pages;

    // The elements the run itself addresses; null until laid out.
    Element *progressTrack = nullptr;    ///< the bar's full extent: its rect is the bar
    Element *progressFill = nullptr;     ///< its right edge shows the fraction done
    TextElement *progressText = nullptr; ///< the latest status line
    TextElement *percentageText = nullptr;
    TextElement *errorText = nullptr;    ///< the last error, on the error page
    EditElement *installPath = nullptr;  ///< the install folder the user chose

    /// Takes ownership of `element` and returns it for listing and addressing.
    template <typename T>
    T *keep(std::unique_ptr<T> element) {
        T *raw = element.get();
        owned.push_back(std::move(element));
        return raw;
    }
};

/// Builds the elements of every page into `elements` (which is empty). Reads
/// skins and measures text, so it needs the window system. UI thread.
void layoutPages(ApplicationElements &elements);

/// The folder an interactive install offers first: "wrenkit" in the user's
/// application-data folder, with native separators.
QString defaultInstallFolder();
