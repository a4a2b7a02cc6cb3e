/* Layout: the command interface, and the scene as the module reads it: items, objects, bones,
 * the interface and time snapshots, channels and envelopes. */
#ifndef HOST_LWLAYOUT_H
#define HOST_LWLAYOUT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Evaluates one Layout command; non-zero when the host carried it out. */
typedef int LWCommandFunc(const char *command);

/* Host handles: opaque, owned by the host, never dereferenced by the module. */
typedef struct st_LWItem *LWItemID;
typedef struct st_LWChanGroup *LWChanGroupID;
typedef struct st_LWChannel *LWChannelID;
typedef struct st_LWEnvelope *LWEnvelopeID;
typedef struct st_LWEnvKey *LWEnvKeyframeID;

#define LWITEM_NULL ((LWItemID)0)

typedef double LWTime;
typedef int LWFrame;
typedef double LWDVector[3];

/* Item types. A null is an object without geometry. */
typedef int LWItemType;
#define LWI_OBJECT 0
#define LWI_LIGHT 1
#define LWI_CAMERA 2
#define LWI_BONE 3

/* Item parameters. Axes are unit directions; the plain ones are in the parent's coordinates,
 * the W_ ones in world coordinates. The position places the pivot. */
typedef int LWItemParam;
#define LWIP_POSITION 1
#define LWIP_RIGHT 2
#define LWIP_UP 3
#define LWIP_FORWARD 4
#define LWIP_ROTATION 5
#define LWIP_SCALING 6
#define LWIP_PIVOT 7
#define LWIP_W_POSITION 8
#define LWIP_W_RIGHT 9
#define LWIP_W_UP 10
#define LWIP_W_FORWARD 11

/* Item flags. */
#define LWITEMF_UNAFFECT_BY_IK 0x2
#define LWITEMF_FULLTIME_IK 0x4
#define LWITEMF_GOAL_ORIENT 0x8
#define LWITEMF_REACH_GOAL 0x10
#define LWITEMF_USE_IKCHAIN 0x20

/* Limit flags of a channel group: first, second, third channel limited. */
#define LWVECF_0 0x1
#define LWVECF_1 0x2
#define LWVECF_2 0x4

typedef struct st_LWItemInfo {
    /* The first item of a type. Objects, lights and cameras: every item of the type, in
     * scene order, with a null parent. Bones: the bones of the object given as parent. */
    LWItemID (*first)(LWItemType type, LWItemID parent);
    /* The next item of the same type (and, for bones, of the same object), or null. */
    LWItemID (*next)(LWItemID item);
    LWItemType (*type)(LWItemID item);
    const char *(*name)(LWItemID item);
    /* A parameter at a time, into the vector. */
    void (*param)(LWItemID item, LWItemParam param, LWTime time, LWDVector vector);
    /* Limit flags of the position, rotation or scale group; min and max may be null. */
    unsigned int (*limits)(LWItemID item, LWItemParam param, LWDVector min, LWDVector max);
    LWItemID (*parent)(LWItemID item);
    LWItemID (*goal)(LWItemID item);
    unsigned int (*flags)(LWItemID item);
    /* The name of the index-th (from 1) server of a class applied to the item, or null. */
    const char *(*server)(LWItemID item, const char *serverClass, int index);
    /* Controller types of the three channels of the position, rotation or scale group. */
    void (*controller)(LWItemID item, LWItemParam param, int type[3]);
    /* The item whose position, rotation or scale this one copies, or null. */
    LWItemID (*sameItem)(LWItemID item, LWItemParam param);
    LWChanGroupID (*chanGroup)(LWItemID item);
    int (*goalObjective)(LWItemID item);
    int (*ikInitialState)(LWItemID item);
    int (*softIK)(LWItemID item, LWTime time);
} LWItemInfo;

typedef struct st_LWObjectInfo {
    /* The file the object was loaded from, or null. */
    const char *(*filename)(LWItemID object);
    /* Entries the module does not call. */
    void (*unused[34])(void);
    /* Place 36: the number of the file layer the object item stands for. */
    int (*layer)(LWItemID object);
} LWObjectInfo;

/* Bone flags. */
#define LWBONEF_ACTIVE 0x1
#define LWBONEF_LIMITED_RANGE 0x2
#define LWBONEF_SCALE_STRENGTH 0x4
#define LWBONEF_WEIGHT_MAP_ONLY 0x8
#define LWBONEF_WEIGHT_NORM 0x10
#define LWBONEF_JOINT_COMP 0x20
#define LWBONEF_JOINT_COMP_PAR 0x40
#define LWBONEF_MUSCLE_FLEX 0x80
#define LWBONEF_MUSCLE_FLEX_PAR 0x100
#define LWBONEF_TWIST 0x200
#define LWBONEF_MUSCLE_BULGE 0x400
#define LWBONEF_MUSCLE_BULGE_PAR 0x800

typedef struct st_LWBoneInfo {
    unsigned int (*flags)(LWItemID bone);
    /* The bone's weight map name, or null when it has none. */
    const char *(*weightMap)(LWItemID bone);
} LWBoneInfo;

/* A snapshot taken when the service is requested: request it again to see later changes. */
typedef struct st_LWInterfaceInfo {
    LWTime curTime;
    /* The selected items, ended by a null id. */
    const LWItemID *selItems;
} LWInterfaceInfo;

typedef struct st_LWTimeInfo {
    LWTime time;
    LWFrame frame;
} LWTimeInfo;

typedef struct st_LWChannelInfo {
    /* The subgroups of a group (of the scene when the group is null), from a null previous. */
    LWChanGroupID (*nextGroup)(LWChanGroupID parent, LWChanGroupID previous);
    LWChannelID (*nextChannel)(LWChanGroupID group, LWChannelID previous);
    const char *(*groupName)(LWChanGroupID group);
    const char *(*channelName)(LWChannelID channel);
    LWChanGroupID (*groupParent)(LWChanGroupID group);
    LWChanGroupID (*channelParent)(LWChannelID channel);
    LWEnvelopeID (*channelEnvelope)(LWChannelID channel);
} LWChannelInfo;

/* Key attributes of keyGet and keySet. */
typedef int LWKeyTag;
#define LWKEY_VALUE 0
#define LWKEY_TIME 1

typedef struct st_LWEnvelopeFuncs {
    /* A key at the time (the key already there takes the value), or null. */
    LWEnvKeyframeID (*createKey)(LWEnvelopeID envelope, LWTime time, double value);
    /* The keys in time order, from a null previous. */
    LWEnvKeyframeID (*nextKey)(LWEnvelopeID envelope, LWEnvKeyframeID previous);
    /* Non-zero when the attribute was set from *value. */
    int (*keySet)(LWEnvelopeID envelope, LWEnvKeyframeID key, LWKeyTag tag, void *value);
} LWEnvelopeFuncs;

#ifdef __cplusplus
}
#endif

#endif
