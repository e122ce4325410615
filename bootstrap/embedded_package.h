#pragma once

/// True when this executable carries the manifest of the package of its own
/// version (the embedded file "res/package/<version>.xml" is not empty), so it
/// can install that version without a server. Any thread.
bool hasEmbeddedPackage();
