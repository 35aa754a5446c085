// The vectors the manager hooks, one line each. Read by C++ and by the .S files.
//
// X(name, vector, handle, handler, kind, when, intercepted): Hook<name> is the hook's index,
// which orders PrevHandler, the save slots and the BusyFlags bits (a hook's bit number is its
// index); `handle` is the vector registry handle it is taken over under, `handler` its entry
// in hooks.S, `kind` Busy for an entry that only tracks its service as busy (hooks.S generates
// those from this list) or Own for one written out there, `when` the condition for taking it
// over, and `intercepted` the entry the vector gets instead where the BIOS's keyboard
// interrupt calls the keyboard intercept (15h function 4Fh, which KeyInterceptHook then
// watches): the keyboard interrupt is only tracked, by KeyPassOn. The conditions:
//   Always
//   VectorSet     the vector is not null at start-up (33h: a mouse driver is loaded)
//   Os2           a DOS major version of 10 or more, which only OS/2's DOS sessions report
//   KeyIntercept  the BIOS calls the keyboard intercept
// Start-up takes over the Always hooks, then the VectorSet ones, then the Os2 ones, then the
// KeyIntercept ones, each group in this order.
// Handle 12 is not used: the handles are fixed slots of the vector registry's table, and the
// documented layout gives 33h slot 13 and 15h slot 14; slot 12 stays empty.
#pragma once

#define MANAGER_HOOKS(X)                                      \
  X(05, 0x05, 1, BusyHook05, Busy, Always, BusyHook05)        \
  X(08, 0x08, 2, TimerHook, Own, Always, TimerHook)           \
  X(09, 0x09, 3, KeyboardHook, Own, Always, KeyPassOn)        \
  X(10, 0x10, 4, BusyHook10, Busy, Os2, BusyHook10)           \
  X(13, 0x13, 5, BusyHook13, Busy, Always, BusyHook13)        \
  X(14, 0x14, 6, BusyHook14, Busy, Os2, BusyHook14)           \
  X(16, 0x16, 7, KeyServiceHook, Own, Always, KeyServiceHook) \
  X(17, 0x17, 8, BusyHook17, Busy, Os2, BusyHook17)           \
  X(25, 0x25, 9, BusyHook25, Busy, Always, BusyHook25)        \
  X(26, 0x26, 10, BusyHook26, Busy, Always, BusyHook26)       \
  X(28, 0x28, 11, IdleHook, Own, Always, IdleHook)            \
  X(33, 0x33, 13, BusyHook33, Busy, VectorSet, BusyHook33)    \
  X(15, 0x15, 14, KeyInterceptHook, Own, KeyIntercept, KeyInterceptHook)

#define MANAGER_HOOK_ONE(...) +1
#define MANAGER_HOOK_COUNT (0 MANAGER_HOOKS(MANAGER_HOOK_ONE))

// Assembler statements and X-macro expansions, laid out by hand.
// clang-format off
#ifdef __ASSEMBLER__
// Hook05, Hook08, ... as assembler constants 0, 1, ...; the DOS switch has the BusyFlags bit
// above the hooks' bits.
    .set HookIndexNext, 0
#define MANAGER_HOOK_INDEX(name, ...) .equ Hook##name, HookIndexNext ; .set HookIndexNext, HookIndexNext + 1 ;
    MANAGER_HOOKS(MANAGER_HOOK_INDEX)
    .equ HookCount, MANAGER_HOOK_COUNT
    .equ BusyBitDosSwitch, HookCount
#else
#include <stdint.h>
enum HookIndex : uint8_t {
#define MANAGER_HOOK_ENUMERATOR(name, ...) Hook##name,
  MANAGER_HOOKS(MANAGER_HOOK_ENUMERATOR)
  HookCount
};
static_assert(HookCount == MANAGER_HOOK_COUNT);
inline constexpr int BusyBitDosSwitch = HookCount;
#endif
    // clang-format on
