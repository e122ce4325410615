#pragma once

#include <QString>

/// The installed product version from the per-user uninstall entry
/// ("DisplayVersion"), or "1.1.4" when it is absent or empty. Read once per
/// process and kept. Any thread.
QString installedVersion();

/// The channel the product came from ("Distributor" of the per-user uninstall
/// entry), or "web" when it is absent or empty. Read once per process and kept.
/// Any thread.
QString distributor();

/// The persistent random id of this user's machine ("MachineUuid" under
/// Fenlake/wrenkit), created as a brace-form lower-case GUID and stored when
/// missing. Kept once read; read again on a later call only while it is empty.
/// A value that cannot be stored is still used for this process. Any thread.
QString machineUuid();
