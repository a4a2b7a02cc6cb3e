// The module entry: descriptor, server table and the five activation functions.
#pragma once

#include "host/lwmodule.h"

extern "C" {
extern ModuleDescriptor _mod_descrip;
}

void *Startup();
void Shutdown(void *serverData);

// Host-version gate: "Product Info" major field (bits 20 to 23) must be 15.
struct HostProductInfo {
    unsigned int raw, product, major, minor, build;
};
HostProductInfo decodeProductInfo(unsigned int raw);
bool CheckHostVersion(GlobalFunc *global);

int ActivateSkelegonSelector(int version, GlobalFunc *global, void *local, void *serverData);
int ActivateSkelegonRenamer(int version, GlobalFunc *global, void *local, void *serverData);
int ActivateSkelegonProperty(int version, GlobalFunc *global, void *local, void *serverData);
int ActivateSkelegonOptimize(int version, GlobalFunc *global, void *local, void *serverData);
int ActivateSkelegonMirror(int version, GlobalFunc *global, void *local, void *serverData);
