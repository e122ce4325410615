#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace platform {

/// The per-user settings of `organization`/`application` in the system's native
/// store; reads fall back to the machine-wide store when the user's lacks a key.
/// Any thread; the object is the caller's and writes on destruction or sync().
std::unique_ptr<QSettings> openUserSettings(const QString &organization, const QString &application);

} // namespace platform
