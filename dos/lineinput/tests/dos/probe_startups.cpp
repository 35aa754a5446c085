// EDITTEST.COM runs the screen library and line input alone.
#include "runtime/startup_order.h"
void InitUsageMonitor() {}
void VectorRegistryInit() {}
void ManagerInit() {}
