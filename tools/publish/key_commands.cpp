// The publisher's key handling: making a key pair, signing a manifest that is
// already published (for instance again with a new key), and checking a
// manifest the way a tool with keys checks it (the offline installer's build
// does, before it embeds a manifest).
#include "key_commands.h"

#include "server_tree.h"
#include "signing_key.h"

#include "bootstrap/manifest_signature.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// The exit codes follow the ones documented for runKeyCommand; a bad key or an unreadable manifest
// counts as bad input, and a failed write or a refused check counts as failed.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

void printError(const QString &text) {
    std::fprintf(stderr, "wrenkit-publish: %s\n", text.toLocal8Bit().constData());
}

void printLine(const QString &text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

// False when the file cannot be opened or a read error is left on it. An empty file gives true
// with empty bytes, so callers must judge emptiness themselves.
bool readWhole(const QString &path, QByteArray *bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

/// Parses `arguments` for `command` with `options`, all of which are required.
/// False (after printing why) when they do not fit.
bool parseCommand(QCommandLineParser &parser, const QStringList &arguments, const QString &command,
                  const QList<QCommandLineOption> &options) {
    // Options are added here, so each command's parser knows only its own options, and any other
    // option makes parse fail with Qt's error text.
    parser.addOptions(options);
    QStringList rest = arguments;
    // Drops the command name so only the program name and options remain, e.g. "wrenkit-publish
    // sign --manifest m.xml" becomes "wrenkit-publish --manifest m.xml". Left in, "sign" would
    // count as a positional argument and be rejected below.
    rest.removeAt(1);
    if (!parser.parse(rest)) {
        printError(parser.errorText());
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("%1: unexpected argument \"%2\"").arg(command, parser.positionalArguments().first()));
        return false;
    }
    for (const QCommandLineOption &option : options) {
        // Every option given here is required, and an empty value counts as missing, so `--out ""`
        // is refused just like a missing `--out`.
        if (parser.value(option).isEmpty()) {
            printError(QStringLiteral("%1: --%2 is required").arg(command, option.names().first()));
            return false;
        }
    }
    return true;
}

int keygen(const QStringList &arguments) {
    QCommandLineParser parser;
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the key files."),
                                 QStringLiteral("dir"));
    if (!parseCommand(parser, arguments, QStringLiteral("keygen"), {out}))
        return kExitBadInput;
    QStringList written;
    QString error;
    if (!generateKeyPair(parser.value(out), &written, &error)) {
        printError(error);
        return kExitFailed;
    }
    // Reads the written list as the secret key file first and the public key file second.
    printLine(QStringLiteral("secret key: %1 (keep it offline; it signs every manifest)").arg(written.at(0)));
    printLine(QStringLiteral("public key: %1").arg(written.at(1)));
    return kExitDone;
}

int sign(const QStringList &arguments) {
    QCommandLineParser parser;
    const QCommandLineOption key(QStringLiteral("signing-key"), QStringLiteral("The secret key file."),
                                 QStringLiteral("file"));
    const QCommandLineOption manifest(QStringLiteral("manifest"), QStringLiteral("The manifest to sign."),
                                      QStringLiteral("file"));
    if (!parseCommand(parser, arguments, QStringLiteral("sign"), {key, manifest}))
        return kExitBadInput;
    QByteArray secretKey;
    QString error;
    if (!readSecretKey(parser.value(key), &secretKey, &error)) {
        printError(error);
        return kExitBadInput;
    }
    QByteArray bytes;
    if (!readWhole(parser.value(manifest), &bytes)) {
        printError(QStringLiteral("cannot read the manifest \"%1\"").arg(parser.value(manifest)));
        return kExitBadInput;
    }
    // The signature sits beside the manifest with ".sig" appended, e.g. "1.2.0.xml" gives
    // "1.2.0.xml.sig". This is the same name that verify reads back.
    const QString target = parser.value(manifest) + QStringLiteral(".sig");
    if (!servertree::writeAtomically(target, signatureFile(bytes, secretKey), &error)) {
        printError(error);
        return kExitFailed;
    }
    printLine(QStringLiteral("signature: %1 (public key %2)")
                  .arg(target, QString::fromLatin1(publicKeyText(secretKey))));
    return kExitDone;
}

int verify(const QStringList &arguments) {
    QCommandLineParser parser;
    const QCommandLineOption keys(QStringLiteral("public-key"),
                                  QStringLiteral("The trusted public keys, comma-separated."),
                                  QStringLiteral("keys"));
    const QCommandLineOption manifest(QStringLiteral("manifest"), QStringLiteral("The manifest to check."),
                                      QStringLiteral("file"));
    if (!parseCommand(parser, arguments, QStringLiteral("verify"), {keys, manifest}))
        return kExitBadInput;
    QStringList rejected;
    const QList<QByteArray> trusted = parseUpdateKeys(parser.value(keys), &rejected);
    // Any rejected entry, or an empty trusted list, is bad input. The message names the first
    // rejected entry, or the whole option value when nothing was rejected but nothing parsed
    // either.
    if (!rejected.isEmpty() || trusted.isEmpty()) {
        printError(QStringLiteral("verify: \"%1\" is not a public key")
                       .arg(rejected.isEmpty() ? parser.value(keys) : rejected.first()));
        return kExitBadInput;
    }
    QByteArray bytes;
    if (!readWhole(parser.value(manifest), &bytes)) {
        printError(QStringLiteral("cannot read the manifest \"%1\"").arg(parser.value(manifest)));
        return kExitBadInput;
    }
    QByteArray signature;
    // The result is ignored, so a missing or unreadable ".sig" leaves the signature empty and lets
    // checkManifestSignature decide how to answer it.
    readWhole(parser.value(manifest) + QStringLiteral(".sig"), &signature);
    const SignatureCheck check = checkManifestSignature(bytes, signature, trusted);
    if (check != SignatureCheck::Verified) {
        printError(QStringLiteral("%1: %2").arg(parser.value(manifest), signatureCheckText(check)));
        return kExitFailed;
    }
    // The file name says which version the manifest is for, as the tool asks for it.
    const QString version = QFileInfo(parser.value(manifest)).completeBaseName();
    // completeBaseName strips only the last suffix, so "1.2.0.xml" gives "1.2.0". A validly signed
    // manifest copied under another version's file name is therefore refused.
    if (manifestRootVersion(bytes) != version) {
        printError(QStringLiteral("%1: signed for version \"%2\", not %3")
                       .arg(parser.value(manifest), manifestRootVersion(bytes), version));
        return kExitFailed;
    }
    QString problem;
    // Only reached once the signature and the version both hold; a package without a SHA-256 still
    // fails the whole check with exit 1.
    if (!everyPackageCarriesSha256(bytes, &problem)) {
        printError(QStringLiteral("%1: %2").arg(parser.value(manifest), problem));
        return kExitFailed;
    }
    printLine(QStringLiteral("%1: signature verified").arg(parser.value(manifest)));
    return kExitDone;
}

} // namespace

bool isKeyCommand(const QString &word) {
    return word == QLatin1String("keygen") || word == QLatin1String("sign") || word == QLatin1String("verify");
}

// Anything other than keygen or sign falls through to verify, so callers must first confirm the
// word with isKeyCommand, as main does.
int runKeyCommand(const QStringList &arguments) {
    // value returns an empty string when there is no second argument, which then falls through to
    // verify.
    const QString command = arguments.value(1);
    if (command == QLatin1String("keygen"))
        return keygen(arguments);
    if (command == QLatin1String("sign"))
        return sign(arguments);
    return verify(arguments);
}
