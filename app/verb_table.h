#pragma once

#include "base/run_function.h"

#include <array>
#include <cstddef>

/// One command verb: the verb text as given in argument 1 (exact, case-sensitive),
/// the least number of arguments it needs (program path and verb included) and
/// the run function that performs it.
struct VerbEntry {
    const char *verb;
    int minimumArguments;
    RunFunction run;
};

constexpr std::size_t kVerbCount = 7;

/// The command verbs in the order they are matched. Any thread.
const std::array<VerbEntry, kVerbCount> &verbTable();
