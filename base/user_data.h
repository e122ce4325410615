#pragma once

#include <QString>

/// The tool's per-user data folder, "<XDG data home>/Fenlake/wrenkit" (not
/// created here); empty when the user has no data home. Computed on every call;
/// any thread.
QString userDataDirectory();
