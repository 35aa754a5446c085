// The manager's interrupt entry points and their installation.
#pragma once
#include <stdint.h>

#include "popup/hook_list.h"

extern "C" {
#define MANAGER_HOOK_DECLARATION(name, vector, handle, handler, ...) extern const uint8_t handler[];
MANAGER_HOOKS(MANAGER_HOOK_DECLARATION)
#undef MANAGER_HOOK_DECLARATION
// 09h's entry in place of KeyboardHook where the BIOS's keyboard intercept is hooked.
extern const uint8_t KeyPassOn[];
}

// Takes over the manager's vectors once; a refused take-over ends the program (exit code 1).
void InstallHooks();
