#pragma once

#include <QByteArray>
#include <QString>

/// The five texts a machine fingerprint is made of, in digest order.
struct FingerprintParts {
    QByteArray processor;
    QByteArray adapters;
    QByteArray inventory;
    QByteArray disk;
    QByteArray bios;
};

/// Asks every live source for its part. Any thread; takes some milliseconds.
FingerprintParts gatherFingerprintParts();

/// MD5 of the parts concatenated in order, after the text has been made valid
/// UTF-8 (broken sequences become U+FFFD), as 32 lower-case hexadecimal digits.
QString fingerprintDigest(const FingerprintParts &parts);

/// The hardware fingerprint of this machine, 32 lower-case hexadecimal digits.
/// Computed from the live sources on the first call and kept for the rest of the
/// process; never stored. Any thread (the first caller computes, others wait).
QString machineId();
