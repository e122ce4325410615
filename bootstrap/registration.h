#pragma once

#include <QString>

#include <memory>

class QSettings;

/// Where the product's URL protocol lives in the per-user settings: the settings
/// of organisation "Classes", application "wrenkit" (the registry key
/// HKCU\Software\Classes\wrenkit on Windows). A final "." names a key's default value.
namespace UrlProtocolKey {
inline constexpr char organization[] = "Classes";
inline constexpr char application[] = "wrenkit";
inline constexpr char scheme[] = "wrenkit";
inline constexpr char editFlags[] = "EditFlags";
inline constexpr char urlProtocol[] = "URL Protocol";
inline constexpr char shellVerb[] = "shell/.";
inline constexpr char openCommand[] = "shell/open/command/.";
} // namespace UrlProtocolKey

/// Opens the per-user settings that hold the URL protocol. Any thread; the
/// object is the caller's and writes on destruction or sync().
std::unique_ptr<QSettings> openUrlProtocolSettings();

/// Name of the product's application icon as installed for the desktop.
QString productIconName();
