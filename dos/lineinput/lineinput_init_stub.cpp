/*
 * The body is empty, so a call changes no hook or option.
 */
#include "runtime/startup_order.h"
void LineInputInit() {}
