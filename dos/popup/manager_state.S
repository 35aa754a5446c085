// Storage of the code-kept manager state: it sits in the code segment so that the hooks
// reach it through CS whatever DS the interrupted code left.
#include "popup/manager_state.h"
    .intel_syntax noprefix
    .code16
    .section .text.popup_state, "ax"
    .globl ManagerState
    .balign 2
ManagerState:
    .word 0                         // BusyFlags
    .byte 0                         // PopupsEnabled
    .byte 0                         // RequestedPopup
    .word 0                         // PendingTicks
    .word DefaultRequestTimeout     // RequestTimeout
    .byte 0                         // DispatchMode
    .byte 0                         // EnhancedKeyboard
    .byte 1                         // Dos3OrLater
    .byte 0, 0, 0                   // CritErrorSeen, CritErrorCode, spare
    .long 0                         // OwnDta
    .word 0                         // OwnPsp
    .word 0                         // DataSegment
    .word 0x0040                    // BiosDataSegment
    .long 0, 0                      // InDosPtr, CritErrPtr
    .long 0                         // ScratchEsp
    .fill HookCount, 4, 0           // PrevHandler
    .fill RuntimeVectorCount, 4, 0  // RuntimeVectors
    .fill HookCount, 4, 0           // SaveSlots
ManagerStateEnd:
    .if ManagerStateEnd - ManagerState - MsSize
    .error "ManagerState does not match its offsets"
    .endif
