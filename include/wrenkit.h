#pragma once

/* C interface of libwrenkit.so for host programs. */

#if defined(__GNUC__)
#define WRENKIT_EXPORT __attribute__((visibility("default")))
#else
#define WRENKIT_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif
