// The manager's interrupt entry points and their installation.
#pragma once
#include <stdint.h>

extern "C" {
extern const uint8_t BusyHook05[], BusyHook10[], BusyHook13[], BusyHook14[], BusyHook17[],
    BusyHook25[], BusyHook26[], BusyHook33[];
extern const uint8_t TimerHook[], KeyboardHook[], KeyPassOn[], KeyServiceHook[], IdleHook[],
    KeyInterceptHook[];
}

// Takes over the manager's vectors once; a refused take-over ends the program (exit code 1).
void InstallHooks();
