/* Code-page conversion of the platform (UTF-8, UTF-16 and the system's ANSI code page). */
#ifndef HOST_LWCODEPAGE_H
#define HOST_LWCODEPAGE_H

#ifdef _WIN32
/* The system's own declarations. */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

typedef WCHAR LWWideChar;
#else

#ifdef __cplusplus
extern "C" {
#endif

/* The system's ANSI code page and UTF-8. */
#define CP_ACP 0u
#define CP_UTF8 65001u

/* WideCharToMultiByte: a character the code page lacks is not replaced by a look-alike. */
#define WC_NO_BEST_FIT_CHARS 0x00000400ul

/* One UTF-16 code unit. */
typedef unsigned short LWWideChar;

/* Converts srcLen bytes of src (-1: up to and including its terminator) into UTF-16.
 * With dstLen 0 it returns the units needed; otherwise the units written, or 0 when dst is
 * too small or the text cannot be converted. */
int MultiByteToWideChar(unsigned int codePage, unsigned long flags, const char *src, int srcLen,
                        LWWideChar *dst, int dstLen);

/* Converts srcLen units of src (-1: up to and including its terminator) into the code page.
 * With dstLen 0 it returns the bytes needed; otherwise the bytes written, or 0 when dst is
 * too small. Characters the code page lacks become defaultChar (or '?'). */
int WideCharToMultiByte(unsigned int codePage, unsigned long flags, const LWWideChar *src, int srcLen,
                        char *dst, int dstLen, const char *defaultChar, int *usedDefaultChar);

#ifdef __cplusplus
}
#endif

#endif

#endif
