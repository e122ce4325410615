// Uses each library of the Windows prefix once and prints one line per check:
//   win-smoke <archive.7z> <entry name> <expected sha256> <url> <expected body>
// Exit status 0 only when every check passed.
// curl brings winsock2.h, which must come before any windows.h (QtCore's included).
#include <curl/curl.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSettings>
#include <QString>

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>
#include <png.h>
#include <sodium.h>
#include <zlib.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts every FAILED line; main turns a nonzero count into exit status 1.
int failures = 0;

// Prints one line per check and tallies failures, so all checks run even after one fails.
void report(bool ok, const char *what, const QString &detail) {
    std::printf("%s %s: %s\n", ok ? "ok" : "FAILED", what, detail.toUtf8().constData());
    if (!ok)
        ++failures;
}

void checkArchive(const QString &path, const QString &entryName, const QByteArray &expectedSha256) {
    archive *reader = archive_read_new();
    archive_read_support_format_7zip(reader);
    archive_read_support_filter_all(reader);
    QByteArray digest;
    int entries = 0;
    // The path goes in as UTF-16 through the wide-character opener so that non-ASCII archive paths
    // work. The reinterpret cast relies on wchar_t being 16 bits, as it is on Windows.
    if (archive_read_open_filename_w(reader, reinterpret_cast<const wchar_t *>(path.utf16()), 65536) ==
        ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        // Every header is counted, but only an entry whose name matches exactly is hashed. If the
        // entry is absent, digest stays empty and cannot equal a hex digest. If the name occurs
        // twice, the last copy's digest is kept.
        while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
            ++entries;
            if (QString::fromWCharArray(archive_entry_pathname_w(entry)) != entryName)
                continue;
            QCryptographicHash hash(QCryptographicHash::Sha256);
            char buffer[65536];
            la_ssize_t got = 0;
            while ((got = archive_read_data(reader, buffer, sizeof buffer)) > 0)
                hash.addData(buffer, static_cast<int>(got));
            digest = hash.result().toHex();
        }
    }
    // The error text belongs to the reader, so it is copied before archive_read_free. A null
    // pointer becomes an empty string.
    const QString error = QString::fromUtf8(archive_error_string(reader) ? archive_error_string(reader) : "");
    archive_read_free(reader);
    report(
        digest == expectedSha256, "libarchive 7z + QCryptographicHash",
        QStringLiteral("%1 entries, %2 sha256 %3 %4 (lzma %5)")
            .arg(entries)
            .arg(entryName, QString::fromLatin1(digest), error, QString::fromLatin1(lzma_version_string())));
}

void checkRegistry() {
    // The value mixes accented Latin and CJK characters, so any narrow-codepage conversion along
    // the way would change it and fail the comparison.
    const QString value = QStringLiteral("gr\u00fc\u00dfe \u4e16\u754c");
    {
        QSettings user(QStringLiteral("HKEY_CURRENT_USER\\Software\\WrenkitSmoke"), QSettings::NativeFormat);
        user.setValue(QStringLiteral("Greeting"), value);
        user.sync();
    }
    QSettings again(QStringLiteral("HKEY_CURRENT_USER\\Software\\WrenkitSmoke"), QSettings::NativeFormat);
    const QString back = again.value(QStringLiteral("Greeting")).toString();
    // A second read through the raw registry API proves that QSettings wrote a real REG value
    // under HKCU. size is in bytes, and the 64-character buffer holds the 8-character value and
    // its terminator.
    HKEY key = nullptr;
    wchar_t raw[64] = {};
    DWORD size = sizeof raw;
    const bool realKey =
        RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\WrenkitSmoke", 0, KEY_READ, &key) == ERROR_SUCCESS &&
        RegQueryValueExW(key, L"Greeting", nullptr, nullptr, reinterpret_cast<BYTE *>(raw), &size) ==
            ERROR_SUCCESS;
    if (key)
        RegCloseKey(key);
    // A read-only look at a well-known machine key; it passes only if ProductName is non-empty.
    QSettings machine(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                      QSettings::NativeFormat);
    const QString product = machine.value(QStringLiteral("ProductName")).toString();
    report(back == value && realKey && QString::fromWCharArray(raw) == value && !product.isEmpty(),
           "QSettings registry", QStringLiteral("read back '%1', machine product '%2'").arg(back, product));
}

// Write callback for libcurl: it appends size*count bytes to the std::string passed as
// CURLOPT_WRITEDATA. Returning exactly that count tells curl that everything was consumed; any
// other value would abort the transfer.
size_t appendBody(char *data, size_t size, size_t count, void *target) {
    static_cast<std::string *>(target)->append(data, size * count);
    return size * count;
}

void checkHttp(const QByteArray &url, const QByteArray &expectedBody) {
    std::string body;
    long status = 0;
    CURLcode result = CURLE_FAILED_INIT;
    // The transfer runs on a std::thread: the posix thread model of the toolchain provides it.
    std::thread worker([&] {
        // The lambda captures body, status and result by reference, which is sound only because
        // join runs before they are read.
        CURL *curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
        result = curl_easy_perform(curl);
        // status stays 0 when no response arrived, so a failed transfer also fails the status ==
        // 200 test.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    });
    worker.join();
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    report(result == CURLE_OK && status == 200 && QByteArray::fromStdString(body) == expectedBody,
           "libcurl http",
           QStringLiteral("%1 status %2, %3 bytes, %4 ssl %5")
               .arg(QString::fromUtf8(curl_easy_strerror(result)))
               .arg(status)
               .arg(body.size())
               .arg(QString::fromLatin1(info->version), QString::fromLatin1(info->ssl_version)));
}

void checkPng() {
    // Four RGBA pixels, 16 bytes, with alphas 255, 128, 64 and 0. The round trip must give back
    // every byte, including the colour under zero alpha.
    const std::vector<png_byte> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 9, 9, 9, 0};
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call passes a null buffer, so it only reports the encoded size needed.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<png_byte> encoded(size);
    // The second call encodes into the sized buffer and sets size to the actual length, which the
    // reader below uses.
    const bool written =
        png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), 0, nullptr);
    png_image decoded = {};
    decoded.version = PNG_IMAGE_VERSION;
    std::vector<png_byte> back(16);
    // begin_read parses the header. format is set to RGBA before finish_read so the decoded layout
    // matches the 16 input bytes in back.
    bool read = png_image_begin_read_from_memory(&decoded, encoded.data(), size);
    if (read) {
        decoded.format = PNG_FORMAT_RGBA;
        read = png_image_finish_read(&decoded, nullptr, back.data(), 0, nullptr);
    }
    report(written && read && back == pixels, "libpng round trip",
           QStringLiteral("%1 bytes, libpng %2")
               .arg(size)
               .arg(QString::fromLatin1(png_get_libpng_ver(nullptr))));
}

void checkZlib() {
    // 8000 bytes of one repeated word, so the compressed size in the report is far smaller and
    // shows that compression really happened.
    const QByteArray text = QByteArray("wrenkit ").repeated(1000);
    // compressBound gives the worst-case output size. compress then shrinks packedSize to the
    // bytes actually written, and uncompress reads exactly that many.
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::vector<Bytef> packed(packedSize);
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef *>(text.constData()),
             static_cast<uLong>(text.size()));
    // uncompress needs a buffer of the original size; with a smaller one it would return
    // Z_BUF_ERROR and the check would fail.
    QByteArray back(text.size(), '\0');
    uLongf backSize = static_cast<uLongf>(back.size());
    const int result =
        uncompress(reinterpret_cast<Bytef *>(back.data()), &backSize, packed.data(), packedSize);
    report(result == Z_OK && back == text, "zlib round trip",
           QStringLiteral("%1 -> %2 bytes, zlib %3")
               .arg(text.size())
               .arg(packedSize)
               .arg(QString::fromLatin1(zlibVersion())));
}

void checkSodium() {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    unsigned char signature[crypto_sign_BYTES];
    const unsigned char message[] = "manifest";
    // sodium_init returns 0, or 1 when it is already initialised, and -1 on failure, hence >= 0.
    bool ok = sodium_init() >= 0;
    ok = ok && crypto_sign_keypair(publicKey, secretKey) == 0;
    // sizeof message includes the terminating NUL, so 9 bytes are signed and verified.
    ok = ok && crypto_sign_detached(signature, nullptr, message, sizeof message, secretKey) == 0;
    const bool verified =
        ok && crypto_sign_verify_detached(signature, message, sizeof message, publicKey) == 0;
    // Flipping the lowest bit of the first signature byte must make the same verification fail.
    signature[0] ^= 1;
    const bool tamperedRefused =
        crypto_sign_verify_detached(signature, message, sizeof message, publicKey) != 0;
    report(verified && tamperedRefused, "libsodium ed25519",
           QStringLiteral("sign, verify, refuse a changed signature; libsodium %1")
               .arg(QString::fromLatin1(sodium_version_string())));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program name plus five arguments makes 6.
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: win-smoke <archive.7z> <entry> <sha256> <url> <body>\n");
        return 2;
    }
    // Global curl setup must happen before checkHttp's thread creates an easy handle, and cleanup
    // only after every check has finished.
    curl_global_init(CURL_GLOBAL_ALL);
    checkArchive(args[1], args[2], args[3].toLatin1());
    checkRegistry();
    checkHttp(args[4].toUtf8(), args[5].toUtf8());
    checkPng();
    checkZlib();
    checkSodium();
    curl_global_cleanup();
    std::printf("Qt %s, %d failed\n", qVersion(), failures);
    return failures == 0 ? 0 : 1;
}
