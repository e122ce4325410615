// wrenkit-publish: turns a product folder into a server tree that a static HTTP
// server (or a CDN) serves to Wrenkit as download base, update-check server and
// statistics endpoint.
#include "key_commands.h"
#include "publish_request.h"
#include "publisher.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <clocale>
#include <cstdio>

namespace {

// Success returns a literal 0; the other codes match the key commands' 1 for failed and 2 for bad
// input.
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

const char kDescription[] =
    "Publishes one version of a product for Wrenkit.\n"
    "\n"
    "  wrenkit-publish --product DIR --version 1.2.0 \\\n"
    "      --package core=1.2.0:libquorvia.so,wrenkit --package assets=1.2.0:assets \\\n"
    "      --entry libquorvia.so --function QuorviaMain --out SERVERDIR [--offer V] [--rule N] [--replace]\n"
    "      [--signing-key FILE] [--tool FILE]\n"
    "  wrenkit-publish --out SERVERDIR --offer 1.2.0 [--rule N]\n"
    "  wrenkit-publish keygen --out KEYDIR\n"
    "  wrenkit-publish sign --signing-key FILE --manifest FILE\n"
    "  wrenkit-publish verify --public-key KEYS --manifest FILE\n"
    "\n"
    "Every top-level entry of the product folder goes into exactly one package; the\n"
    "installed version folder then equals the product folder. The server tree gets\n"
    "  pc/wrenkit/manifest/<version>.xml, pc/wrenkit/<name>/<name>_<version>.7z,\n"
    "  pc/test.gif                      (download base: SERVERDIR)\n"
    "  update/check4update, acquire, report (update-check base: SERVERDIR/update)\n"
    "  stat/c.gif                       (statistics endpoint)\n"
    "The update-check answer offers the published version unless --offer names\n"
    "another published one; the second form only switches the offer. With\n"
    "--signing-key the manifest gets its signature pc/wrenkit/manifest/<version>.xml.sig.\n"
    "keygen writes wrenkit-update.key (secret, mode 0600) and wrenkit-update.pub;\n"
    "sign signs a published manifest again; verify checks one as a tool with keys would.";

void printError(const QString &text) {
    std::fprintf(stderr, "wrenkit-publish: %s\n", text.toLocal8Bit().constData());
}

} // namespace

// Key commands take their own path. The publish form is parsed into a PublishRequest, validated,
// handed to publish, and its warnings and lines are printed.
int main(int argc, char **argv) {
    // Archive entry names pass through the locale's encoding inside libarchive;
    // under a C locale every non-ASCII file name would be lost.
    std::setlocale(LC_ALL, "C.UTF-8");
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenkit-publish"));
    // Key commands are dispatched before this parser exists. Their options, such as --public-key
    // or --manifest, would be unknown to it and fail the parse.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && isKeyCommand(arguments.at(1)))
        return runKeyCommand(arguments);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addHelpOption();
    const QCommandLineOption product(QStringLiteral("product"),
                                     QStringLiteral("The product folder to publish."), QStringLiteral("dir"));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("The product version, such as 1.2.0."),
                                     QStringLiteral("version"));
    const QCommandLineOption package(
        QStringLiteral("package"),
        QStringLiteral(
            "A package: its name, its own version and the top-level entries it carries. Repeat it; "
            "packages install in the order given."),
        QStringLiteral("name=version:entry[,entry...]"));
    const QCommandLineOption entry(QStringLiteral("entry"),
                                   QStringLiteral("The entry library, relative to the product folder."),
                                   QStringLiteral("file"));
    const QCommandLineOption function(
        QStringLiteral("function"),
        QStringLiteral("The function the entry library exports to start the product."),
        QStringLiteral("name"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The server tree to write into."),
                                 QStringLiteral("dir"));
    const QCommandLineOption offer(QStringLiteral("offer"),
                                   QStringLiteral("The version the update-check answer offers (default: the "
                                                  "version published now)."),
                                   QStringLiteral("version"));
    const QCommandLineOption rule(QStringLiteral("rule"),
                                  QStringLiteral("The rule identifier sent back with the offer (default 1)."),
                                  QStringLiteral("number"), QStringLiteral("1"));
    const QCommandLineOption replace(
        QStringLiteral("replace"),
        QStringLiteral("Allow an already published package or manifest to change."));
    const QCommandLineOption signingKey(
        QStringLiteral("signing-key"),
        QStringLiteral("The secret key file (wrenkit-publish keygen) that signs the manifest."),
        QStringLiteral("file"));
    const QCommandLineOption toolFile(
        QStringLiteral("tool"),
        QStringLiteral("The tool's file name at the top of the product folder (default wrenkit; "
                       "Wrenkit.exe for the Windows build)."),
        QStringLiteral("name"), QStringLiteral("wrenkit"));
    parser.addOptions(
        {product, version, package, entry, function, out, offer, rule, replace, signingKey, toolFile});
    // parse rather than process, so an unknown option returns exit 2 here, and --help is answered
    // below on stdout with 0.
    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText());
        return kExitBadInput;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", parser.helpText().toLocal8Bit().constData());
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("unexpected argument \"%1\"; see --help")
                       .arg(parser.positionalArguments().first()));
        return kExitBadInput;
    }

    // Options that were not given come through as empty strings. Only --rule and --tool have
    // defaults, "1" and "wrenkit".
    PublishRequest request;
    request.outDirectory = parser.value(out);
    request.productDirectory = parser.value(product);
    request.version = parser.value(version);
    request.entryFile = parser.value(entry);
    request.entryFunction = parser.value(function);
    request.offer = parser.value(offer);
    request.replace = parser.isSet(replace);
    request.signingKeyFile = parser.value(signingKey);
    request.toolFile = parser.value(toolFile);
    bool ruleOk = false;
    // Because --rule has a default, the value is never empty: an absent option parses "1" to 1,
    // while e.g. "--rule abc" leaves ruleOk false and gives exit 2.
    request.rule = parser.value(rule).toLongLong(&ruleOk);
    if (!ruleOk) {
        printError(QStringLiteral("--rule \"%1\" is not a whole number").arg(parser.value(rule)));
        return kExitBadInput;
    }
    // When no version is being published (the offer-only form), only --out, --offer and --rule
    // fit. Any option that publishes is then bad input before anything is written.
    if (!request.publishes() && (parser.isSet(version) || parser.isSet(package) || parser.isSet(entry) ||
                                 parser.isSet(function) || request.replace || parser.isSet(signingKey))) {
        printError(QStringLiteral("--product is required to publish a version"));
        return kExitBadInput;
    }
    // Packages keep the command-line order, which is their install order. The first malformed
    // --package stops the run with exit 2 before publish is called.
    for (const QString &text : parser.values(package)) {
        PackageSplit split;
        QString error;
        if (!parsePackageSplit(text, &split, &error)) {
            printError(error);
            return kExitBadInput;
        }
        request.packages.push_back(split);
    }

    PublishResult result;
    QString error;
    bool badInput = false;
    // badInput lets publish split its failures between exit 2 for bad input and exit 1 for
    // anything else.
    const bool published = publish(request, &result, &error, &badInput);
    // Warnings are printed whether or not publishing succeeded, and before the error.
    for (const QString &warning : result.warnings)
        std::fprintf(stderr, "wrenkit-publish: warning: %s\n", warning.toLocal8Bit().constData());
    if (!published) {
        printError(error);
        return badInput ? kExitBadInput : kExitFailed;
    }
    // The result lines go to stdout only after success; a failed publish prints just its warnings
    // and error on stderr.
    for (const QString &line : result.lines)
        std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
    return 0;
}
