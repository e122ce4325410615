/*
 * Writes the product's uninstall entry and URL protocol handler as the RegisterFlags bits select.
 * registerProduct first decides whether the entry may be touched at all; writeUninstallEntry then
 * collects the chosen values into one list written in a single call, and writeUrlProtocol fills
 * the per-user protocol settings and also registers a desktop link handler. Both helpers take the
 * tool path from CProduct::executablePath, so entry and handler name the tool file in the install
 * root.
 */
#include "bootstrap/product.h"

#include "base/command_line.h"
#include "base/uninstall_entry.h"
#include "base/version_rules.h"
#include "bootstrap/registration.h"
#include "i18n/string_table.h"
#include "platform/desktop_integration.h"
#include "res/resource.h"
#include "stat/statistics_identity.h"
#include "wrenkit_config.h"

#include <QSettings>

namespace {

// These are the bits that touch the uninstall entry; RegisterUrlProtocol on its own never writes
// it.
constexpr int kEntryBits =
    CProduct::RegisterVersion | CProduct::RegisterDistributor | CProduct::RegisterFullEntry;

/// Whether the uninstall entry may be rewritten by an update: only when it
/// names this very tool, so an update of one copy never takes over the entry
/// of another install.
bool entryBelongsTo(const QString &executablePath) {
    // Plain string equality, so both paths must match exactly, separators and letter case
    // included.
    return registeredToolPath() == executablePath;
}

void writeUninstallEntry(const CProduct &product, int flags) {
    QList<UninstallEntryValue> values;
    const QString executable = product.executablePath();
    if (flags & CProduct::RegisterFullEntry) {
        values << UninstallEntryValue{UninstallEntry::displayIcon, executable}
               << UninstallEntryValue{UninstallEntry::displayName,
                                      StringTable::text(QStringLiteral("rc_str_ProductDisplayName"))}
               << UninstallEntryValue{UninstallEntry::noModify, 1}
               << UninstallEntryValue{UninstallEntry::noRepair, 1}
               << UninstallEntryValue{UninstallEntry::publisher,
                                      StringTable::text(QStringLiteral("rc_str_ProductPublisher"))}
               << UninstallEntryValue{UninstallEntry::urlInfoAbout, QStringLiteral(WRENKIT_PRODUCT_PAGE)}
               << UninstallEntryValue{UninstallEntry::uninstallString,
                                      joinCommandLine(executable, {QStringLiteral("uninstall")})};
    }
    if (flags & CProduct::RegisterVersion) {
        const CVersion *current = product.currentVersion();
        // The version completed in this run wins; with none, or an empty version text, the
        // built-in version is written, so a call made before any install in this run still records
        // a version.
        const QString version = current && !current->version().isEmpty()
                                    ? current->version()
                                    : QString::fromLatin1(PRODUCT_VERSION_STRING);
        values << UninstallEntryValue{UninstallEntry::displayVersion, version};
    }
    if (flags & CProduct::RegisterDistributor)
        values << UninstallEntryValue{UninstallEntry::distributor, distributor()};
    writeUninstallEntryValues(values);
}

void writeUrlProtocol(const CProduct &product) {
    const QString executable = product.executablePath();
    const std::unique_ptr<QSettings> settings = openUrlProtocolSettings();
    settings->setValue(QLatin1String(UrlProtocolKey::editFlags), 2);
    settings->setValue(QLatin1String(UrlProtocolKey::urlProtocol), QString(QLatin1String("")));
    settings->setValue(QLatin1String(UrlProtocolKey::shellVerb), QStringLiteral("open"));
    // The literal %1 is the shell's placeholder for the opened link.
    settings->setValue(QLatin1String(UrlProtocolKey::openCommand),
                       joinCommandLine(executable, {QStringLiteral("%1")}));
    // sync() writes the values now rather than when the settings object is destroyed.
    settings->sync();

    // Desktops here do not read the settings above; they find link handlers
    // through a desktop entry.
    platform::ShortcutDescription handler;
    handler.program = executable;
    handler.name = StringTable::text(QStringLiteral("rc_str_ProductDisplayName"));
    // The icon is installed from the bundled res/icon.png under productIconName(), and the
    // returned path goes into the handler entry.
    handler.iconPath =
        platform::installUserIcon(productIconName(), loadResource(QStringLiteral("res/icon.png")));
    platform::registerUrlSchemeHandler(QLatin1String(UrlProtocolKey::scheme), handler);
}

} // namespace

bool CProduct::registerProduct(int flags) {
    // RegisterFullEntry writes the entry unconditionally; the other entry bits only when the
    // existing entry names this tool. For flags RegisterVersion (2) on a copy whose entry names
    // another path, 2 & kEntryBits is nonzero but entryBelongsTo fails, so nothing is written.
    // RegisterAll (-1) sets every bit, RegisterFullEntry included.
    const bool mayWriteEntry =
        (flags & RegisterFullEntry) || ((flags & kEntryBits) && entryBelongsTo(executablePath()));
    if (mayWriteEntry)
        writeUninstallEntry(*this, flags);
    if (flags & RegisterUrlProtocol)
        writeUrlProtocol(*this);
    return true;
}
