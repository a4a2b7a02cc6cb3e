/* Layout: the command interface. */
#ifndef HOST_LWLAYOUT_H
#define HOST_LWLAYOUT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Evaluates one Layout command; non-zero when the host carried it out. */
typedef int LWCommandFunc(const char *command);

#ifdef __cplusplus
}
#endif

#endif
