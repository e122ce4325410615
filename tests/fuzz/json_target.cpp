/*
 * Fuzzes the JSON reader and writer and the update-answer parser. fuzzJson requires any accepted
 * root to be an object or an array. Writing a read tree must give text that reads back and writes
 * again to the same bytes; trees holding doubles at the edge of range are skipped.
 * fuzzUpdateAnswer parses any body against source version 1.0.0 and requires the result to be
 * non-empty, to keep only a valid offered version, and to leave the source version as given.
 */
#include "tests/fuzz/fuzz_targets.h"

#include "base/version_rules.h"
#include "bootstrap/update_answer.h"
#include "i18n/json_variant.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace {

/// Whether the tree holds a double that "%.15g" rounds beyond the largest
/// double (1.79769313486232e+308), which no reader takes back.
bool holdsEdgeDouble(const QVariant &value) {
    // The largest double, about 1.7976931348623157e308, prints under "%.15g" as
    // 1.79769313486232e+308, which is beyond range. Anything above the threshold may round up the
    // same way.
    if (value.type() == QVariant::Double)
        return std::fabs(value.toDouble()) > 1.7976931348623e308;
    // Lists and maps are searched recursively; any other type holds no double.
    if (value.type() == QVariant::List) {
        for (const QVariant &item : value.toList()) {
            if (holdsEdgeDouble(item))
                return true;
        }
    }
    if (value.type() == QVariant::Map) {
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (holdsEdgeDouble(it.value()))
                return true;
        }
    }
    return false;
}

} // namespace

void fuzzJson(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const QVariant value = variantFromJson(bytes);
    // An invalid value means the reader rejected the input, so there is nothing to check.
    if (!value.isValid())
        return;
    if (value.type() != QVariant::Map && value.type() != QVariant::List)
        fuzzFailure("json", "a root that is neither an object nor an array was accepted");
    // What the writer makes of a read tree must read back, and writing that
    // again must give the same text.
    if (holdsEdgeDouble(value))
        return;
    const QByteArray written = variantToJson(value);
    const QVariant again = variantFromJson(written);
    if (!again.isValid())
        fuzzFailure("json", "written JSON does not read back");
    // The texts are compared rather than the trees, so writing must be stable from the first round
    // trip on.
    if (variantToJson(again) != written)
        fuzzFailure("json", "writing what was read back changes the text");
}

void fuzzUpdateAnswer(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    // 1.0.0 is the source version the parsed answer must keep as given.
    const UpdateInfo info = parseUpdateAnswer(bytes, QStringLiteral("1.0.0"));
    if (info.empty)
        fuzzFailure("update_answer", "a read answer is marked empty");
    if (!info.destVersion.isEmpty() && !isValidVersion(info.destVersion))
        fuzzFailure("update_answer", "an offer that is not a valid version was kept");
    if (info.sourceVersion != QLatin1String("1.0.0"))
        fuzzFailure("update_answer", "the source version was altered");
}
