// The manager's interrupt entry points and their installation.
#pragma once
#include <stdint.h>

#include "popup/hook_list.h"

extern "C" {
#define MANAGER_HOOK_DECLARATION(name, vector, handle, handler, kind, when, intercepted) \
  extern const uint8_t handler[];                                                        \
  extern const uint8_t intercepted[];
MANAGER_HOOKS(MANAGER_HOOK_DECLARATION)
#undef MANAGER_HOOK_DECLARATION
}

// Takes over the manager's vectors once; a refused take-over ends the program (exit code 1).
void InstallHooks();
