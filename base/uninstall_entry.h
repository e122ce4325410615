#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

/// Where the product's uninstall entry lives in the per-user settings: the
/// settings of organisation "Microsoft", application "Windows", group
/// "CurrentVersion/Uninstall", child group "wrenkit" (the registry key
/// HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\wrenkit on Windows).
/// Everything that reads or writes that entry goes through these names.
namespace UninstallEntry {
inline constexpr char organization[] = "Microsoft";
inline constexpr char application[] = "Windows";
inline constexpr char uninstallGroup[] = "CurrentVersion/Uninstall";
inline constexpr char toolKey[] = "wrenkit";
inline constexpr char uninstallString[] = "UninstallString";
inline constexpr char displayVersion[] = "DisplayVersion";
inline constexpr char displayIcon[] = "DisplayIcon";
inline constexpr char displayName[] = "DisplayName";
inline constexpr char noModify[] = "NoModify";
inline constexpr char noRepair[] = "NoRepair";
inline constexpr char publisher[] = "Publisher";
inline constexpr char urlInfoAbout[] = "URLInfoAbout";
inline constexpr char distributor[] = "Distributor";
} // namespace UninstallEntry

/// Opens the per-user settings that hold the uninstall entries (reads fall back
/// to the system scope), with group "CurrentVersion/Uninstall" begun, so keys
/// read "wrenkit/<value name>". Any thread; the object is the caller's.
std::unique_ptr<QSettings> openUninstallSettings();

/// Path of the tool copy that the uninstall entry names: the first item of its
/// UninstallString when that names an existing file; empty otherwise (no entry,
/// no value, missing file).
QString registeredToolPath();

/// The value `valueName` of the uninstall entry as text; empty when the entry
/// or the value is absent. Reads the settings on every call; any thread.
QString registeredEntryValue(const char *valueName);

/// The DisplayVersion value of the uninstall entry; empty when absent.
QString registeredDisplayVersion();

/// One value of the uninstall entry: its name (one of UninstallEntry's) and value.
using UninstallEntryValue = QPair<const char *, QVariant>;

/// Sets `values` in the uninstall entry (creating the entry when missing),
/// leaving its other values as they are, and writes the settings out. Any thread.
void writeUninstallEntryValues(const QList<UninstallEntryValue> &values);

/// Removes the whole uninstall entry and writes the settings out. Any thread.
void removeUninstallEntry();
