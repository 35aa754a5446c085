// Module start-ups for programs linked with the run time alone.
#include "runtime/startup_order.h"
void InitUsageMonitor() {}
void LineInputInit() {}
void VectorRegistryInit() {}
void ManagerInit() {}
