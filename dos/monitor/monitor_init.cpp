#include "runtime/startup_order.h"
void InitUsageMonitor() {}
