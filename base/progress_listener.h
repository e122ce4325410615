#pragma once

#include <QString>

/// Stages of the pipeline's status lines.
enum PipelineStage : int {
    StageConnectivity = 0, ///< the network probe before an online run
    StagePreparation = 1,  ///< environment and manifest
    StageTransfer = 2,     ///< download, and the start of extraction
    StageInstall = 3,
    StageUninstall = 4,
    StageExtraction = 5, ///< extraction progress and failure
};

/// Codes of the pipeline's status lines: 0 is progress, a negative code a failure.
enum PipelineCode : int {
    CodeProgress = 0,
    CodeDownloadFailed = -1,
    CodeConnectivityFailed = -1, ///< at StageConnectivity; the run goes on
    CodeManifestParseFailed = -2,
    CodeCreateDirectoryFailed = -3,
    CodeExtractFailed = -4,
    CodeManifestUnverified = -5, ///< a manifest refused for its signature (tools with update keys)
    CodeAlreadyInstalled = -100, ///< a silent install found the product installed
};

/// Receives the pipeline's progress. The application object implements it by
/// posting tasks to its window; the product uses a do-nothing listener when its
/// creator gives none. Called from the pipeline's thread or a reporter thread.
class ProgressListener {
  public:
    virtual ~ProgressListener() = default;

    /// A localised status line. `stage` groups the phases, `code` is
    /// CodeProgress or a failure, `fraction` is the overall progress between 0
    /// and 1.
    virtual void onProgress(PipelineStage stage, PipelineCode code, const QString &text, float fraction) = 0;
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
    void onProgress(PipelineStage, PipelineCode, const QString &, float) override {}
    void onStarted() override {}
    void onDownloadFinished(int, bool) override {}
    void onInstallFinished(int, bool) override {}
};
