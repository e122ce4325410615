#pragma once

/// A run function takes the command-line tail (NUL-terminated UTF-16, the
/// arguments after the program path as one text) and returns the process exit
/// code. Entry functions of installed product libraries have the same shape.
extern "C" {
typedef int (*RunFunction)(const char16_t *commandLineTail);
}
