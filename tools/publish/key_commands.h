#pragma once

#include <QString>
#include <QStringList>

/// Whether `word` (the first argument) names one of the key commands:
/// "keygen", "sign" or "verify".
bool isKeyCommand(const QString &word);

/// Runs a key command; `arguments` are the program's, the command name second.
///   keygen --out DIR                          a new key pair in DIR
///   sign --signing-key FILE --manifest FILE   writes "<manifest>.sig"
///   verify --public-key KEYS --manifest FILE  checks "<manifest>.sig" as the tool would
/// Returns the exit code: 0 done, 1 failed (for verify: refused), 2 bad input.
int runKeyCommand(const QStringList &arguments);
