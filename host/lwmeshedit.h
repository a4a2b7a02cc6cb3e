/* Modeler: the mesh-edit operation, and the state and scene queries that name the object's
   layers and weight maps. */
#ifndef HOST_LWMESHEDIT_H
#define HOST_LWMESHEDIT_H

#include "lwmodeler.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Four characters, the first in the most significant byte. */
typedef unsigned int LWID;
#define LWID_(a, b, c, d)                                                                                    \
    ((((LWID)(unsigned char)(a)) << 24) | (((LWID)(unsigned char)(b)) << 16) |                               \
     (((LWID)(unsigned char)(c)) << 8) | ((LWID)(unsigned char)(d)))

#define LWPOLTYPE_FACE LWID_('F', 'A', 'C', 'E')
#define LWPOLTYPE_BONE LWID_('B', 'O', 'N', 'E')
#define LWPTAG_BONE LWID_('B', 'O', 'N', 'E')
#define LWPTAG_PART LWID_('P', 'A', 'R', 'T')
#define LWPTAG_BNWT LWID_('B', 'N', 'W', 'T')
#define LWPTAG_COLR LWID_('C', 'O', 'L', 'R')
#define LWVMAP_WGHT LWID_('W', 'G', 'H', 'T')

/* Opaque host handles. */
typedef struct st_LWPoint *LWPntID;
typedef struct st_LWPolygon *LWPolID;
typedef struct st_EDState *EDStateRef;

/* 0 is success. */
typedef int EDError;
#define EDERR_NONE 0
#define EDERR_NOMEMORY 1
#define EDERR_BADLAYER 2
#define EDERR_BADSELECT 3
#define EDERR_USERABORT 4
#define EDERR_BADARGS 5

/* Element selection modes of the edit begin. */
#define OPSEL_GLOBAL 0
#define OPSEL_USER 2
#define OPSEL_MODIFY 0x8000

/* Layer selectors of the scans. */
#define OPLYR_FG 1
#define OPLYR_BG 2
#define OPLYR_ALL 4

/* Polygon flags. */
#define PPDF_SELECT 1
#define PPDF_DELETE 2

typedef struct st_EDPolygonInfo {
    LWPolID pol;
    int numPnts;
    const LWPntID *points;
    LWID type;
    int flags;
    /* The layer number, counted from 0. */
    int layer;
} EDPolygonInfo;

/* Called once per polygon of a scan; a non-zero result stops the scan and is its result. */
typedef EDError EDPolyScanFunc(void *data, LWPolID pol);

struct st_MeshEditOp {
    EDStateRef state;
    int layerNum;
    /* Ends the edit; a non-zero result discards what it changed. */
    void (*done)(EDStateRef state, EDError result, int selm);
    EDPolygonInfo *(*polyInfo)(EDStateRef state, LWPolID pol);
    /* A text sets the tag, null removes it. */
    EDError (*polTag)(EDStateRef state, LWPolID pol, LWID type, const char *tag);
    /* The tag's text, or null when the polygon has no such tag. */
    const char *(*polyTag)(EDStateRef state, LWPolID pol, LWID type);
    EDError (*polSelect)(EDStateRef state, LWPolID pol, int select);
    int (*pointPos)(EDStateRef state, LWPntID point, double position[3]);
    LWID (*polyType)(EDStateRef state, LWPolID pol);
    EDError (*fastPolyScan)(EDStateRef state, EDPolyScanFunc *scan, void *data, int layers, int selectedOnly);
};

/* "LWM: State Query 5" */
typedef struct st_LWStateQueryFuncs {
    int (*numLayers)(void);
    unsigned int (*layerMask)(int layers);
    /* The current object's name: its file name, or null when there is no object. */
    const char *(*object)(void);
} LWStateQueryFuncs;

/* "Scene Objects 9": objects by index, layers by number counted from 0. */
typedef struct st_LWSceneObjectFuncs {
    int (*numObjects)(void);
    const char *(*filename)(int object);
    int (*maxLayers)(int object);
    int (*layerExists)(int object, int layer);
    const char *(*layerName)(int object, int layer);
    int (*numVMaps)(LWID type);
    const char *(*vmapName)(LWID type, int index);
} LWSceneObjectFuncs;

#ifdef __cplusplus
}
#endif

#endif
