/*
 * Validates the texts of a publishing request before anything touches the disk.
 * parsePackageSplit() cuts one --package argument into a name, a version and a list of entries.
 * checkRequest() then checks the whole request in a fixed order and stops at the first problem. A
 * request without a product folder only switches the offered version, so it needs just --out and a
 * valid --offer. A request with a product folder also needs valid versions, at least one uniquely
 * named package, top-level entries each given to only one package, an entry file, and an
 * identifier as the function.
 */
#include "publish_request.h"

#include "base/version_rules.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Package names become folder and file names on every download server and in
// every user's package cache, so they stay within a portable set of characters.
bool isPackageName(const QString &name) {
    // The anchors \A and \z make the pattern cover the whole name, and the first character must be
    // a letter or digit, so ".x" and "-x" fail. "manifest" is refused because packagePath() would
    // then place that package's archives in pc/wrenkit/manifest/, the folder that holds the
    // manifests.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9][A-Za-z0-9._-]*\\z"));
    return pattern.match(name).hasMatch() && name != QLatin1String("manifest");
}

bool isFunctionName(const QString &name) {
    // Accepts a C identifier: "start_app" and "_init" pass, while "2go" and "a-b" fail.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    return pattern.match(name).hasMatch();
}

bool isTopLevelName(const QString &name) {
    // Allows only a single name component; "." and ".." would name the folder itself or its
    // parent.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

// Lets each check set the message and return false in one statement.
bool fail(QString *error, const QString &why) {
    *error = why;
    return false;
}

} // namespace

bool parsePackageSplit(const QString &text, PackageSplit *split, QString *error) {
    // The colon is searched for only after the "=". For example, "core=1.2.0:bin,lib" gives equals
    // 4 and colon 10, which yields the name "core", the version "1.2.0" and the entries bin and
    // lib.
    const int equals = text.indexOf(QLatin1Char('='));
    const int colon = text.indexOf(QLatin1Char(':'), equals + 1);
    // An equals value of 0 or less rejects both a missing "=" (-1) and an empty name such as
    // "=1.0:x" (0). An empty version such as "core=:bin" passes here and is refused later by
    // checkRequest().
    if (equals <= 0 || colon < 0)
        return fail(
            error,
            QStringLiteral("--package \"%1\" is not of the form name=version:entry[,entry...]").arg(text));
    split->name = text.left(equals);
    split->version = text.mid(equals + 1, colon - equals - 1);
    // Cleared so that a reused split never keeps entries from an earlier parse.
    split->entries.clear();
    // Empty pieces from "bin,,lib" or a trailing comma are skipped, so "core=1.0.0:" parses with
    // no entries and is refused later as empty.
    for (const QString &entry : text.mid(colon + 1).split(QLatin1Char(','))) {
        if (!entry.isEmpty())
            split->entries << entry;
    }
    return true;
}

bool checkRequest(const PublishRequest &request, QString *error) {
    if (request.outDirectory.isEmpty())
        return fail(error, QStringLiteral("--out is required"));
    // The offer is checked on every run, whether or not the run publishes.
    if (!request.offer.isEmpty() && !isValidVersion(request.offer))
        return fail(
            error,
            QStringLiteral("bad version text \"%1\" for --offer: a version is three numbers such as 1.2.0")
                .arg(request.offer));
    if (request.rule < 0)
        return fail(error, QStringLiteral("--rule must be a whole number of 0 or more"));
    // With no product folder the run only switches the offer, so the offer is all it needs.
    if (!request.publishes()) {
        if (request.offer.isEmpty())
            return fail(
                error, QStringLiteral("nothing to do: give --product (with --version, --package, --entry and "
                                      "--function) to publish, or --offer to switch the offered version"));
        return true;
    }

    if (!isValidVersion(request.version))
        return fail(
            error,
            QStringLiteral("bad version text \"%1\" for --version: a version is three numbers such as 1.2.0")
                .arg(request.version));
    if (request.packages.empty())
        return fail(error, QStringLiteral("no --package given: a version needs at least one package"));
    // These sets span all packages, so a package name or a top-level entry that appears in two
    // packages fails, and the error names the second occurrence.
    QSet<QString> names;
    QSet<QString> entries;
    for (const PackageSplit &package : request.packages) {
        if (!isPackageName(package.name))
            return fail(error,
                        QStringLiteral("bad package name \"%1\": use letters, digits, '.', '_' and '-', "
                                       "starting with a letter or digit (and not \"manifest\")")
                            .arg(package.name));
        if (names.contains(package.name))
            return fail(error, QStringLiteral("package \"%1\" is given twice").arg(package.name));
        names.insert(package.name);
        if (!isValidVersion(package.version))
            return fail(error, QStringLiteral(
                                   "bad version text \"%1\" for package \"%2\": a version is three numbers "
                                   "such as 1.2.0")
                                   .arg(package.version, package.name));
        // Catches a package whose entry list was all commas.
        if (package.entries.isEmpty())
            return fail(error,
                        QStringLiteral("package \"%1\" is empty: it names no entry of the product folder")
                            .arg(package.name));
        for (const QString &entry : package.entries) {
            if (!isTopLevelName(entry))
                return fail(error,
                            QStringLiteral("package \"%1\": \"%2\" is not a top-level entry name of the "
                                           "product folder")
                                .arg(package.name, entry));
            if (entries.contains(entry))
                return fail(error, QStringLiteral("\"%1\" is given to more than one package").arg(entry));
            entries.insert(entry);
        }
    }
    // Only presence is checked here; whether the file exists in the product folder is tested later
    // against the scanned folder.
    if (request.entryFile.isEmpty())
        return fail(error, QStringLiteral("--entry is required: the library that starts the product"));
    if (!isFunctionName(request.entryFunction))
        return fail(error, QStringLiteral("--function \"%1\" is not the name of an exported C function")
                               .arg(request.entryFunction));
    return true;
}
