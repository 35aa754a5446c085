// Stands in for the registry's start-up in TALLEX.COM until the run time's exit chain and the
// DOS vector services are linked; the registry itself is built and tested on the host meanwhile.
#include "runtime/startup_order.h"
void VectorRegistryInit() {}
