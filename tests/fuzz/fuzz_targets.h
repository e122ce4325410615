#pragma once

// The fuzz targets: each takes one input of any bytes, drives one reader of
// untrusted data with it and aborts (through fuzzFailure) when a property that
// must hold for every input is broken. libFuzzer runs them one per program
// (libfuzzer_main.cpp); the normal suite replays every corpus file through them.

#include <QString>

#include <cstddef>
#include <cstdint>

/// Manifest documents: CVersion::parseManifest, package cache folders, entry
/// and integrity paths.
void fuzzManifest(const std::uint8_t *data, std::size_t size);
/// JSON text: variantFromJson, and variantToJson of what it read.
void fuzzJson(const std::uint8_t *data, std::size_t size);
/// The body of an update-check answer: parseUpdateAnswer.
void fuzzUpdateAnswer(const std::uint8_t *data, std::size_t size);
/// Command lines: splitCommandLine, and joinCommandLine then splitCommandLine
/// on the input cut at NUL bytes into arguments.
void fuzzCommandLine(const std::uint8_t *data, std::size_t size);
/// PNG files: decodePng.
void fuzzPng(const std::uint8_t *data, std::size_t size);
/// 7z archives: unpackArchive from a memory device into a scratch folder.
void fuzzUnpack(const std::uint8_t *data, std::size_t size);
/// INI files: the versions register (read, add, remove) and debug.ini values.
void fuzzIni(const std::uint8_t *data, std::size_t size);

/// One target and the name of its corpus folder.
struct FuzzTarget {
    const char *name;
    void (*run)(const std::uint8_t *data, std::size_t size);
};

/// Every target, in a fixed order.
const FuzzTarget *fuzzTargets(std::size_t *count);

/// Prints which property of `target` broke and aborts, so that libFuzzer keeps
/// the input and the normal suite fails.
[[noreturn]] void fuzzFailure(const char *target, const char *what);

/// A folder for the scratch files of the targets, created on first use inside
/// the temporary folder and shared by the whole process.
QString fuzzScratchFolder();
