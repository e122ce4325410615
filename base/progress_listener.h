#pragma once

#include <QString>

/// Receives the pipeline's progress. The application object implements it by
/// posting tasks to its window; the product uses a do-nothing listener when its
/// creator gives none. Called from the pipeline's thread or a reporter thread.
class ProgressListener {
public:
    virtual ~ProgressListener() = default;

    /// A localised status line. `stage` groups the phases (1 preparation and
    /// manifest, 2 download, 3 installation, 4 uninstallation, 5 extraction),
    /// `code` is 0 for progress and negative for failures (-1 download, -2
    /// manifest parse, -3 directory creation, -4 extraction), `fraction` is the
    /// overall progress between 0 and 1.
    virtual void onProgress(int stage, int code, const QString &text, float fraction) = 0;
    /// An online run (manifest and download) starts.
    virtual void onStarted() = 0;
    /// Manifest and download attempts are over; `milliseconds` counts from just
    /// before onStarted.
    virtual void onDownloadFinished(int milliseconds, bool ok) = 0;
    /// The install phase of an online run is over; `milliseconds` counts from the
    /// end of the download.
    virtual void onInstallFinished(int milliseconds, bool ok) = 0;
};

/// The listener a product uses when nobody listens.
class NullProgressListener final : public ProgressListener {
public:
    void onProgress(int, int, const QString &, float) override {}
    void onStarted() override {}
    void onDownloadFinished(int, bool) override {}
    void onInstallFinished(int, bool) override {}
};
