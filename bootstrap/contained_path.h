#pragma once

#include <QString>

/// Whether `relative`, a path a manifest names inside a version folder (either
/// slash separates folders), stays inside that folder: not empty, not absolute,
/// no drive or root prefix, and no ".." component. Manifests come from the
/// network, so an entry library or an integrity path such as "../../lib/x.so"
/// must never make the launcher load or probe something outside the version.
/// Pure; any thread.
bool isContainedRelativePath(const QString &relative);
