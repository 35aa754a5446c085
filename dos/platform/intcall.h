// The one routine through which compiled code issues a software interrupt.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "platform/intcall_layout.h"
#include "platform/asm_linkage.h"

struct Regs {
  union {
    uint32_t eax;
    uint16_t ax;
    struct {
      uint8_t al, ah;
    };
  };
  union {
    uint32_t ebx;
    uint16_t bx;
    struct {
      uint8_t bl, bh;
    };
  };
  union {
    uint32_t ecx;
    uint16_t cx;
    struct {
      uint8_t cl, ch;
    };
  };
  union {
    uint32_t edx;
    uint16_t dx;
    struct {
      uint8_t dl, dh;
    };
  };
  union {
    uint32_t esi;
    uint16_t si;
  };
  union {
    uint32_t edi;
    uint16_t di;
  };
  union {
    uint32_t ebp;
    uint16_t bp;
  };
  uint16_t ds, es;
  uint16_t flags;  // out: the flags the handler returned; in: ignored
};
static_assert(sizeof(Regs) == REGS_SIZE && offsetof(Regs, eax) == REGS_EAX && offsetof(Regs, ebx) == REGS_EBX &&
                  offsetof(Regs, ecx) == REGS_ECX && offsetof(Regs, edx) == REGS_EDX &&
                  offsetof(Regs, esi) == REGS_ESI && offsetof(Regs, edi) == REGS_EDI &&
                  offsetof(Regs, ebp) == REGS_EBP && offsetof(Regs, ds) == REGS_DS && offsetof(Regs, es) == REGS_ES &&
                  offsetof(Regs, flags) == REGS_FLAGS,
              "intcall.S addresses Regs through intcall_layout.h");
inline constexpr uint16_t FlagCarry = 0x0001;
inline constexpr uint16_t FlagZero = 0x0040;

// Issues interrupt `vector` with *in (DS and ES included) and stores the results in *out
// (may equal in). Regs is plain data: zero it before filling in what the service needs.
extern "C" ASM_LINKAGE void IntCall(uint8_t vector, const Regs* in, Regs* out);
inline void IntCall(uint8_t vector, Regs& r) { IntCall(vector, &r, &r); }
