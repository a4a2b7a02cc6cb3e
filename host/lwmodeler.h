/* Modeler: the command context handed to a CommandSequence server. */
#ifndef HOST_LWMODELER_H
#define HOST_LWMODELER_H

#ifdef __cplusplus
extern "C" {
#endif

/* The mesh-edit operation table; its entries are declared with the mesh-edit services. */
typedef struct st_MeshEditOp MeshEditOp;

/* Begins a mesh edit: three zero arguments, then an element selection mode. */
typedef MeshEditOp *MeshEditBeginFunc(int pointBuffer, int polygonBuffer, int options, int mode);

typedef struct st_LWModCommand {
    void *data;
    const char *argument;
    /* 0 when the command ran; any other value is the host's failure code. */
    int (*evaluate)(void *data, const char *command);
    MeshEditBeginFunc *editBegin;
    void (*undoGroupBegin)(void *data);
    void (*undoGroupEnd)(void *data);
} LWModCommand;

#ifdef __cplusplus
}
#endif

#endif
