// A small stand-in for the product, packed into the offline installer so that
// an install can be carried out and launched end to end without a server. Its
// entry function prints the command-line tail it was given and the greeting
// from its data package, found relative to the version directory that the
// launcher makes current.
#include <cstdio>
#include <string>

namespace {

std::string toUtf8(const char16_t *text) {
    std::string out;
    for (const char16_t *p = text; p && *p; ++p) {
        char32_t c = *p;
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string firstLineOf(const char *path) {
    std::string line;
    if (FILE *file = std::fopen(path, "r")) {
        for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file))
            line += static_cast<char>(c);
        std::fclose(file);
    }
    return line;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int QuorviaMain(const char16_t *commandLineTail) {
    std::printf("QuorviaMain: %s\n", toUtf8(commandLineTail).c_str());
    const std::string greeting = firstLineOf("data/greeting.txt");
    std::printf("greeting: %s\n", greeting.empty() ? "<missing>" : greeting.c_str());
    std::fflush(stdout);
    return greeting.empty() ? 1 : 0;
}
