#pragma once

#include <QString>

namespace skins {

/// Composes the written skins from `resDir` into mock-ups of every page plus
/// a sheet of all controls in both states, and saves it as `outputPath`.
/// Needs a QGuiApplication (text). Returns false when an image is missing.
bool writeOverview(const QString &resDir, const QString &outputPath, QString *error);

} // namespace skins
