#include "i18n/json_variant.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Deeper documents are refused: the QVariant tree they would become is
// destroyed recursively, so unbounded nesting from a server could exhaust the
// stack long after parsing.
constexpr std::size_t kMaxDepth = 512;

// Builds the QVariant tree straight from the reader's events with an explicit
// stack, so neither parsing nor conversion recurses per nesting level.
class VariantBuilder {
  public:
    bool Null() { return add(QVariant()); }
    bool Bool(bool b) { return add(QVariant(b)); }
    bool Int(int i) { return add(QVariant(i)); }
    bool Uint(unsigned u) {
        return u <= static_cast<unsigned>(INT_MAX) ? add(QVariant(static_cast<int>(u))) : add(QVariant(u));
    }
    bool Int64(int64_t i) { return add(QVariant(static_cast<qlonglong>(i))); }
    bool Uint64(uint64_t u) {
        if (u <= static_cast<uint64_t>(LLONG_MAX))
            return add(QVariant(static_cast<qlonglong>(u)));
        return add(QVariant(static_cast<qulonglong>(u)));
    }
    bool Double(double d) { return add(QVariant(d)); }
    bool RawNumber(const char *, rapidjson::SizeType, bool) { return false; }
    bool String(const char *s, rapidjson::SizeType length, bool) {
        return add(QVariant(QString::fromUtf8(s, static_cast<int>(length))));
    }
    bool Key(const char *s, rapidjson::SizeType length, bool) {
        stack_.back().key = QString::fromUtf8(s, static_cast<int>(length));
        return true;
    }
    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    QVariant result() const { return root_; }

  private:
    struct Frame {
        bool isObject = false;
        QVariantMap map;
        QVariantList list;
        QString key;
    };

    bool open(bool isObject) {
        if (stack_.size() >= kMaxDepth)
            return false;
        stack_.emplace_back();
        stack_.back().isObject = isObject;
        return true;
    }

    bool close() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        const QVariant value = frame.isObject ? QVariant(frame.map) : QVariant(frame.list);
        if (stack_.empty()) {
            root_ = value;
            return true;
        }
        return add(value);
    }

    bool add(const QVariant &value) {
        // A scalar at the root is not a document this program accepts.
        if (stack_.empty())
            return false;
        Frame &top = stack_.back();
        if (top.isObject)
            top.map.insert(top.key, value); // a repeated name keeps the later value
        else
            top.list.append(value);
        return true;
    }

    std::vector<Frame> stack_;
    QVariant root_;
};

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(JsonWriter &writer, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

void writeDouble(JsonWriter &writer, double d) {
    // JSON has no spelling for these.
    if (!std::isfinite(d)) {
        writer.Null();
        return;
    }
    // A negative zero would be written "-0", which reads back as the integer
    // 0; the sign of a zero means nothing in these documents.
    if (d == 0) {
        writer.Int(0);
        return;
    }
    // to_chars is "%.15g" without the process locale's decimal separator.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15);
    writer.RawValue(buffer, static_cast<std::size_t>(result.ptr - buffer), rapidjson::kNumberType);
}

void writeValue(JsonWriter &writer, const QVariant &value) {
    switch (value.userType()) {
    case QMetaType::Bool:
        writer.Bool(value.toBool());
        break;
    case QMetaType::Int:
        writer.Int(value.toInt());
        break;
    case QMetaType::UInt:
        writer.Uint(value.toUInt());
        break;
    case QMetaType::LongLong:
        writer.Int64(value.toLongLong());
        break;
    case QMetaType::ULongLong:
        writer.Uint64(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        writeDouble(writer, value.toDouble());
        break;
    case QMetaType::QChar:
        writer.Int(value.toChar().digitValue());
        break;
    case QMetaType::QString:
        writeString(writer, value.toString());
        break;
    case QMetaType::QStringList:
        writer.StartArray();
        for (const QString &s : value.toStringList())
            writeString(writer, s);
        writer.EndArray();
        break;
    case QMetaType::QVariantList:
        writer.StartArray();
        for (const QVariant &item : value.toList())
            writeValue(writer, item);
        writer.EndArray();
        break;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        writer.StartObject();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QByteArray key = it.key().toUtf8();
            writer.Key(key.constData(), static_cast<rapidjson::SizeType>(key.size()));
            writeValue(writer, it.value());
        }
        writer.EndObject();
        break;
    }
    default:
        writer.Null();
        break;
    }
}

} // namespace

QVariant variantFromJson(const QByteArray &json) {
    rapidjson::MemoryStream bytes(json.constData(), static_cast<std::size_t>(json.size()));
    VariantBuilder builder;
    rapidjson::Reader reader;
    // Iterative parsing keeps hostile nesting off the call stack; without
    // kParseStopWhenDoneFlag anything but white space after the root is an error.
    if (reader.Parse<rapidjson::kParseIterativeFlag>(bytes, builder).IsError())
        return QVariant();
    // The reader takes a NUL byte for the end of input; whatever follows one is
    // still trailing text.
    if (bytes.Tell() != static_cast<std::size_t>(json.size()))
        return QVariant();
    return builder.result();
}

QByteArray variantToJson(const QVariant &value) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writeValue(writer, value);
    return QByteArray(buffer.GetString(), static_cast<int>(buffer.GetSize()));
}
