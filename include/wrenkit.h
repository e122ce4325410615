#pragma once

/* C interface for host programs: of libwrenkit.so on Linux, of Wrenkit.exe
 * itself on Windows (load it with LoadLibraryW and take the functions with
 * GetProcAddress, by name or by ordinal: checkConnective 1, getNativeMessage 2,
 * getNativeMessageLen 3; keep it loaded until the process ends, since its
 * exit-time clean-up belongs to the process). Every function uses the C
 * calling convention, the caller cleaning the stack. */

#if defined(_WIN32)
#if defined(WRENKIT_BUILDING)
#define WRENKIT_EXPORT __declspec(dllexport)
#else
#define WRENKIT_EXPORT __declspec(dllimport)
#endif
#define WRENKIT_CALL __cdecl
#elif defined(__GNUC__)
#define WRENKIT_EXPORT __attribute__((visibility("default")))
#define WRENKIT_CALL
#else
#define WRENKIT_EXPORT
#define WRENKIT_CALL
#endif

#ifndef __cplusplus
#include <uchar.h> /* char16_t */
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Connectivity check. Fetches the test file through the proxy the user's
 * settings name for it and directly, at the same time; the first route that
 * delivers the exact file becomes the route of every later request of the
 * process. Returns 0 when the proxy route won, 1 when the direct route won,
 * -1 when neither delivered it. Blocks the calling thread for at most about
 * 45 seconds; any thread. */
WRENKIT_EXPORT int WRENKIT_CALL checkConnective(void);

/* Localised texts. A key is a NUL-terminated UTF-16 string such as
 * u"rc_str_retry"; a key that no table carries stands for itself. The first
 * call loads the table of the run's language. Both may be called from any
 * thread. */

/* Length in UTF-16 code units, without the terminator, of the text of `key`
 * (a null key counts as the empty key). */
WRENKIT_EXPORT int WRENKIT_CALL getNativeMessageLen(const char16_t *key);

/* Copies the text of `key` and a terminating NUL into `buffer`, which holds
 * `count` code units, and returns the text's full length (as
 * getNativeMessageLen). Nothing is ever written past `count` units: a buffer
 * shorter than the length plus one receives as much of the text as fits
 * (never half of a surrogate pair) and a NUL, and the returned length is still
 * the full one, so a result >= count means the text was cut. With a null
 * buffer or a count below 1 nothing is written. */
WRENKIT_EXPORT int WRENKIT_CALL getNativeMessage(const char16_t *key, char16_t *buffer, int count);

#ifdef __cplusplus
}
#endif
