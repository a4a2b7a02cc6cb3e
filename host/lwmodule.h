/* Module entry: what the host reads from a plugin module and how it activates servers. */
#ifndef HOST_LWMODULE_H
#define HOST_LWMODULE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Activation results. */
#define AFUNC_OK 0
#define AFUNC_BADVERSION 1
#define AFUNC_BADGLOBAL 2

/* Use mode of a service request: the table is borrowed for the current call only. */
#define GFUSE_TRANSIENT 0

/* Service accessor: a function table, a plain value (for value services), or null when the
 * host lacks the service. */
typedef void *GlobalFunc(const char *serviceName, int useMode);

/* Activation of one server. Modeler commands get an LWModCommand as local data. */
typedef int ActivateFunc(int version, GlobalFunc *global, void *local, void *serverData);

typedef struct st_ServerTagInfo {
    const char *string;
    unsigned int tag;
} ServerTagInfo;

typedef struct st_ServerRecord {
    const char *className;
    const char *name;
    ActivateFunc *activate;
    ServerTagInfo *tagInfo;
} ServerRecord;

typedef struct st_ModuleDescriptor {
    unsigned int sysSync;
    unsigned int sysVersion;
    unsigned int sysMachine;
    void *(*startup)(void);
    void (*shutdown)(void *serverData);
    ServerRecord *serverDefs;
} ModuleDescriptor;

/* Name of the one symbol a module exports. */
#define MODULE_DESCRIPTOR_SYMBOL "_mod_descrip"

#ifdef __cplusplus
}
#endif

#endif
