// The vectors the run time saves before any module starts and puts back at every end and on
// going resident, one line each. Read by C++ and by the .S files.
//
// X(vector, inPopup): what a pop-up that runs in the program's DOS context does with it:
//   Untouched       left as the interrupted program has it (00h, the divide error)
//   ManagerHandler  the manager's own handler while the pop-up runs (1Bh Ctrl-Break, 23h
//                   Ctrl-C, 24h critical error)
//   RuntimeValue    the value the program found at start-up, put back while the pop-up runs
//                   (02h NMI, 34h to 3Fh the floating-point emulator and overlay interrupts,
//                   75h the coprocessor's IRQ 13)
#pragma once

// The list is laid out by hand, in rows of three.
// clang-format off
#define RUNTIME_SAVED_VECTORS(X)                                              \
  X(0x00, Untouched) X(0x02, RuntimeValue) X(0x1B, ManagerHandler)            \
  X(0x23, ManagerHandler) X(0x24, ManagerHandler) X(0x34, RuntimeValue)       \
  X(0x35, RuntimeValue) X(0x36, RuntimeValue) X(0x37, RuntimeValue)           \
  X(0x38, RuntimeValue) X(0x39, RuntimeValue) X(0x3A, RuntimeValue)           \
  X(0x3B, RuntimeValue) X(0x3C, RuntimeValue) X(0x3D, RuntimeValue)           \
  X(0x3E, RuntimeValue) X(0x3F, RuntimeValue) X(0x75, RuntimeValue)
// clang-format on

// Selectors for the sublists: RUNTIME_VECTOR_SWITCHED_<inPopup>(text) gives `text` for the
// vectors a DOS-context pop-up changes, RUNTIME_VECTOR_RESTORED_<inPopup>(text) for those it
// gives their start-up value back, and nothing for the others.
#define RUNTIME_VECTOR_SWITCHED_Untouched(...)
#define RUNTIME_VECTOR_SWITCHED_ManagerHandler(...) __VA_ARGS__
#define RUNTIME_VECTOR_SWITCHED_RuntimeValue(...) __VA_ARGS__
#define RUNTIME_VECTOR_RESTORED_Untouched(...)
#define RUNTIME_VECTOR_RESTORED_ManagerHandler(...)
#define RUNTIME_VECTOR_RESTORED_RuntimeValue(...) __VA_ARGS__

#define RUNTIME_VECTOR_ONE(vector, inPopup) +1
#define RUNTIME_VECTOR_ONE_RESTORED(vector, inPopup) RUNTIME_VECTOR_RESTORED_##inPopup(+1)
#define RUNTIME_SAVED_VECTOR_COUNT (0 RUNTIME_SAVED_VECTORS(RUNTIME_VECTOR_ONE))
#define RUNTIME_RESTORED_VECTOR_COUNT (0 RUNTIME_SAVED_VECTORS(RUNTIME_VECTOR_ONE_RESTORED))
