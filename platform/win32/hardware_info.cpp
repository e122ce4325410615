#include "platform/hardware_info.h"

#include <cpuid.h>

namespace platform {

ProcessorSignature processorSignature() {
    // Every processor that runs this program has the identification
    // instruction; __get_cpuid still checks for it and leaves both words 0.
    ProcessorSignature result;
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        result.signature = eax & 0xffffu;
        result.features = edx;
    }
    return result;
}

} // namespace platform
