// Whether a manifest may be read: a tool built with update keys takes only
// manifests that one of its keys signed, so that neither a mirror nor anyone on
// the way can hand it other packages together with a manifest vouching for them.
#include "bootstrap/manifest_trust.h"

#include "bootstrap/manifest_signature.h"
#include "bootstrap/update_keys.h"
#include "bootstrap/version_rules.h"
#include "log/log.h"
#include "net/http_request.h"
#include "res/resource.h"

#include <QBuffer>
#include <QUrl>

bool manifestTrusted(const QByteArray &manifest, const QByteArray &signatureFile, const QString &version,
                     const QString &source) {
    if (!manifestsMustBeSigned())
        return true;
    const SignatureCheck check = checkManifestSignature(manifest, signatureFile, trustedUpdateKeys());
    if (check != SignatureCheck::Verified) {
        LogEntry("manifestTrusted", __LINE__)
            << QStringLiteral("manifest refused, %1, source=%2").arg(signatureCheckText(check), source);
        return false;
    }
    // A signed manifest of another version, served under this version's name,
    // would install old (or other) packages as this version.
    const QString signedFor = manifestRootVersion(manifest);
    if (signedFor != version) {
        LogEntry("manifestTrusted", __LINE__)
            << QStringLiteral("manifest refused, signed for version \"%1\" instead of %2, source=%3")
                   .arg(signedFor, version, source);
        return false;
    }
    // The signature vouches for the digests the manifest names; an MD5 alone
    // could be collided by whoever prepared the package.
    QString problem;
    if (!everyPackageCarriesSha256(manifest, &problem)) {
        LogEntry("manifestTrusted", __LINE__)
            << QStringLiteral("manifest refused, %1, source=%2").arg(problem, source);
        return false;
    }
    return true;
}

bool fetchedManifestTrusted(const QByteArray &manifest, const QString &version, const QString &manifestUrl) {
    if (!manifestsMustBeSigned())
        return true;
    const QString url = manifestUrl + QStringLiteral(".sig");
    QBuffer body;
    body.open(QIODevice::WriteOnly);
    HttpRequest request{QUrl(url), &body};
    request.setBodyLimit(kMaxSignatureFileBytes);
    const int status = request.perform();
    LogEntry("fetchedManifestTrusted", __LINE__) << QStringLiteral("signature sUrl=%1, code=%2").arg(url).arg(status);
    // Anything but the file itself counts as no signature at all.
    return manifestTrusted(manifest, status == 200 ? body.data() : QByteArray(), version, manifestUrl);
}

bool embeddedManifestTrusted(const QByteArray &manifest) {
    const QString version = QString::fromLatin1(PRODUCT_VERSION_STRING);
    const QString name = QStringLiteral("res/package/%1.xml").arg(version);
    return manifestTrusted(manifest, loadResource(name + QStringLiteral(".sig")), version, name);
}
