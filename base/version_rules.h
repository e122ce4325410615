#pragma once

#include <QString>

/// The product version built into this tool; its embedded packages (when a build
/// carries them) are of this version.
constexpr char PRODUCT_VERSION_STRING[] = "1.1.4";

/// True when the whole of `version` is three dot-separated runs of ASCII digits
/// ("1.2.3"); no blanks, signs or other parts are allowed.
bool isValidVersion(const QString &version);

/// The first three dot-separated parts of `version` rebuilt as "a.b.c" when it
/// has four or more parts; otherwise `version` unchanged. Does not validate.
QString normalizeVersion(const QString &version);

/// Compares two versions part by part from the left as decimal numbers, the
/// shorter padded with zero parts; a part that is not all ASCII digits counts as
/// 0. Returns -1, 0 or 1 as `a` is older than, equal to or newer than `b`.
int compareVersions(const QString &a, const QString &b);
