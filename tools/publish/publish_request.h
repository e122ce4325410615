#pragma once

#include <QString>
#include <QStringList>

#include <vector>

/// One package of a version: its name, its own version and the top-level entries
/// of the product folder it carries.
struct PackageSplit {
    QString name;
    QString version;
    QStringList entries;
};

/// Everything one run of the publisher was asked to do.
struct PublishRequest {
    /// The server tree to write into (created when missing).
    QString outDirectory;
    /// The product folder to publish; empty when the run only switches the offer.
    QString productDirectory;
    /// The product version being published.
    QString version;
    std::vector<PackageSplit> packages;
    /// The entry library, relative to the product folder, and its start function.
    QString entryFile;
    QString entryFunction;
    /// The version the update-check answer offers; empty: the published version.
    QString offer;
    /// The rule identifier sent back with the offer.
    qint64 rule = 1;
    /// Whether an already published package or manifest may change its bytes.
    bool replace = false;
    /// The secret key file that signs the manifest ("<manifest>.sig" beside
    /// it); empty: the manifest is published unsigned.
    QString signingKeyFile;
    /// The tool's file name at the top of the product folder; installs of the
    /// version stage it into the install root.
    QString toolFile = QStringLiteral("wrenkit");

    /// Whether the run publishes a product (rather than only switching the offer).
    bool publishes() const { return !productDirectory.isEmpty(); }
};

/// Reads "name=version:entry[,entry...]". False, with `error` set, when a part is
/// missing; the parts themselves are checked by checkRequest().
bool parsePackageSplit(const QString &text, PackageSplit *split, QString *error);

/// Checks the texts of a request without touching the disk: version texts,
/// package names, entry names, the entry function, the offer. False with the
/// first problem in `error`.
bool checkRequest(const PublishRequest &request, QString *error);
