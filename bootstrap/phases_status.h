#pragma once

#include <QString>

class ProgressListener;

/// Stages of the pipeline's status lines.
enum PipelineStage : int {
    StagePreparation = 1, ///< environment and manifest
    StageTransfer = 2,    ///< download, and the start of extraction
    StageInstall = 3,
    StageExtraction = 5, ///< extraction progress and failure
};

/// Failure codes of the pipeline's status lines (0 is progress).
enum PipelineCode : int {
    CodeProgress = 0,
    CodeDownloadFailed = -1,
    CodeManifestParseFailed = -2,
    CodeCreateDirectoryFailed = -3,
    CodeExtractFailed = -4,
    CodeManifestUnverified = -5, ///< a manifest refused for its signature (tools with update keys)
};

/// Overall progress fractions at fixed points of the pipeline.
constexpr float kFractionEnvironmentStart = 0.01f;
constexpr float kFractionEnvironmentReady = 0.02f;
constexpr float kFractionManifest = 0.05f;
constexpr float kFractionTransferStart = 0.1f;

/// The bar during a transfer: from 0.1 to 0.8 as `done` runs up to `total`
/// (0.1 when the total is unknown; never beyond 0.8).
float transferFraction(qint64 done, qint64 total);
/// The bar while installing package `index` (from 0) of `count`: 0.8 to 0.98.
float installFraction(int index, int count);

/// The localised text of `key`, with `name` in its "%1" when the text has one
/// (not every language's text names the package).
QString statusText(const char *key, const QString &name = QString());

/// Posts one status line to `listener`; a null listener receives nothing.
/// Calling thread.
void postStatus(ProgressListener *listener, int stage, int code, const char *key, float fraction,
                const QString &name = QString());
