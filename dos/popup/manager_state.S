// Storage of the code-kept manager state: it sits in the code segment so that the hooks
// reach it through CS whatever DS the interrupted code left.
#include "popup/manager_state.h"
#include "platform/bios_data.h"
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
    .word MANAGER_DEFAULT_REQUEST_TIMEOUT  // RequestTimeout
    .byte 0                         // DispatchMode
    .byte 0                         // EnhancedKeyboard
    .byte 1                         // Dos3OrLater
    .byte 0, 0, 0                   // CritErrorSeen, CritErrorCode, SlavePic
    .long 0                         // OwnDta
    .word 0                         // OwnPsp
    .word 0                         // DataSegment
    .word BIOS_DATA_SEGMENT         // BiosDataSegment
    .long 0, 0                      // InDosPtr, CritErrPtr
    .fill HookCount, 4, 0           // PrevHandler
    .fill RUNTIME_RESTORED_VECTOR_COUNT, 4, 0  // RuntimeVectors
    .fill HookCount, 4, 0           // SaveSlots
    .word 0                         // CountedTick
ManagerStateEnd:
    .if ManagerStateEnd - ManagerState - MANAGER_STATE_SIZE
    .error "ManagerState does not match its offsets"
    .endif
