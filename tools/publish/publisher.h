#pragma once

#include "publish_request.h"

#include <QString>
#include <QStringList>

/// What a publishing run did, for the report on standard output.
struct PublishResult {
    QStringList lines;
    /// Things that do not stop publishing but that the publisher should know.
    QStringList warnings;
};

/// Carries out `request`: checks every input before anything is written, then
/// packs each package into a 7z archive, writes the manifest, the test file and
/// the update-check and statistics answers. Files of the tree change only once all
/// new archives are complete, and an already published package or manifest keeps
/// its bytes unless `request.replace` is set. False with the reason in `error`;
/// `badInput` tells whether the request itself was at fault (rather than the
/// disk). Blocks.
bool publish(const PublishRequest &request, PublishResult *result, QString *error, bool *badInput);
