#pragma once

/// The kinds of run the tool performs. The numbers are part of what other
/// programs see: the mode's machine-wide mutex name carries them.
enum class Mode : int {
    Install = 1,
    Update = 2,
    Uninstall = 3,
    Download = 4,
};

/// The number of `mode` as mutex names write it.
constexpr int modeNumber(Mode mode) {
    return static_cast<int>(mode);
}
