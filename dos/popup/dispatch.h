// Running a pop-up: what a PopupProc is handed, and the services it may use.
#pragma once

#ifndef __ASSEMBLER__
#include <stdint.h>
#include <stddef.h>
#include "platform/farptr.h"

// The interrupted code's registers as the dispatcher keeps them on the interrupted stack. A
// PopupProc may change the first nine; the interrupted code resumes with them. The flags word
// is the dispatcher's own and has no lasting effect.
struct [[gnu::packed]] PopupRegisters {
  uint16_t AX, BX, CX, DX, BP, SI, DI, DS, ES, Flags;
};
static_assert(sizeof(PopupRegisters) == 20);
static_assert(offsetof(PopupRegisters, AX) == 0 && offsetof(PopupRegisters, BX) == 2 &&
              offsetof(PopupRegisters, CX) == 4 && offsetof(PopupRegisters, DX) == 6 &&
              offsetof(PopupRegisters, BP) == 8 && offsetof(PopupRegisters, SI) == 10 &&
              offsetof(PopupRegisters, DI) == 12 && offsetof(PopupRegisters, DS) == 14 &&
              offsetof(PopupRegisters, ES) == 16 && offsetof(PopupRegisters, Flags) == 18);

// Low byte: the run time's pending input/output error, always 0 as the run time has no file
// services. High byte: the critical error recorded inside the running pop-up since the last
// call (write protection reported as 0Dh), or 0.
uint16_t PopupIoResult();

// True from the moment a PopupProc is called until the dispatcher has finished with it.
bool PopupRunning();

// Interrupt-level entry points, for taking over vectors and for measurements.
extern "C" {
extern const uint8_t TryDispatch[], StartPopup[], PopupCritErrHandler[], IgnoreInterrupt[];
// Continues the dispatcher as if the innermost running PopupProc had returned: the
// interrupted code gets its state back and resumes. Only the manager's exit procedure calls it.
[[noreturn]] void AbandonPopup();
// Called on the pop-up's stack around a DOS-context pop-up.
void SwitchToPopupContext();
void SwitchBackContext();
}
#endif
