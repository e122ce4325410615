#pragma once

#include "stat/fingerprint_format.h"

#include <QByteArray>

// The live parts of the machine fingerprint: each asks its source and formats
// the answer with the functions of fingerprint_format.h.

/// The live parts. Each returns empty when its source fails; none blocks for
/// long. `inventoryPart` starts the background inventory query on first use and
/// returns its text only when the query had finished before this call.
QByteArray processorPart();
QByteArray adapterPart();
QByteArray inventoryPart();
QByteArray diskPart();
QByteArray biosPart();
