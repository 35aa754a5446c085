// Shared between the ROM image (rom/bios.S) and the C++ side of the emulator: trap numbers,
// the label table at the start of the ROM, and where the ROM and DOS's own data live.
// Only preprocessor definitions: the assembler reads this file too.
#pragma once

#define ROM_SEGMENT 0xF000
// A trap is `int TRAP_VECTOR` followed by one id byte; honoured only inside the ROM segment,
// so a program's own use of the vector still goes through the interrupt table.
#define TRAP_VECTOR 0xF1

// The ROM starts with 256 words: the entry offset for each vector (0 = the plain iret), then
// LABEL_COUNT words of labels the C++ side jumps to.
#define LABEL_TABLE_OFFSET 0x200
#define LABEL_IRET 0
#define LABEL_DOS_KEY_WAIT 1
#define LABEL_DOS_CRIT 2
#define LABEL_DOS_RETRY 3
#define LABEL_SHELL 4
#define LABEL_SHELL_RETURN 5
#define LABEL_DOS_CTRLC 6
#define LABEL_WINDOWS 8  // the table of WINDOW addresses, up to LABEL_WINDOWS_END
#define LABEL_WINDOWS_END 9
#define LABEL_DOS_CON_POLL 10
#define LABEL_CON_DRAIN 11
#define LABEL_DOS_KEY_IDLE 12
#define LABEL_KEY_INTERCEPT 13  // IRQ 1's int 15h
#define LABEL_DOS_FILE 14       // a file call whose sectors move through 13h
#define LABEL_COUNT 15

// Iterations of the loop that stands for a real keyboard BIOS's work on a key.
#define KEY_WORK_LOOPS 30
// Iterations of the loop that stands for DOS's work on its buffers between two sectors: about
// 0.2 ms, with interrupts enabled.
#define DOS_SECTOR_WORK_LOOPS 1000
// Iterations of DOS's work with interrupts disabled after a critical-error handler returns:
// about 1.1 ms, longer than a period of a timer programmed to 1024 Hz.
#define CRIT_TIDY_LOOPS 2600

#define T_TICK 1
#define T_KEY 2
#define T_KBD 3
#define T_VIDEO 4
#define T_DISK_BEGIN 5
#define T_DISK_WAIT 6
#define T_DISK_END 7
#define T_DOS 8
#define T_DOS_KEY 9
#define T_CRIT_SETUP 10
#define T_CRIT_ANSWER 11
#define T_CRIT_RESUME 12
#define T_SHELL_NEXT 13
#define T_SHELL_LINE 14
#define T_SHELL_RETURN 15
#define T_ABS_DISK 16
#define T_EQUIPMENT 17
#define T_MEMSIZE 18
#define T_PRINTSCREEN 19
#define T_SERIAL 20
#define T_PRINTER 21
#define T_CTRL_C 22
#define T_CRIT_DEFAULT 23
#define T_MOUSE 24
#define T_SYSTEM 25
#define T_CON_NEXT 26
#define T_SHELL_EXEC 27
#define T_DIVIDE 28
#define T_DOS_DONE 29
#define T_TIME 30
#define T_TSR27 31
#define T_ABS_WRITE 32
#define T_SCROLL_ROW 33
#define T_FLOPPY_IRQ 34
#define T_FIXED_DISK_IRQ 35
#define T_DOS_ENTER 36
#define T_DOS_BREAK 37
#define T_DOS_POLLED 38
#define T_DOS_TAKEN 39
#define T_CRIT_ASK 40
#define T_CRIT_KEY 41
#define T_CRIT_IN_DOS 42
#define T_DOS_WAIT_BREAK 43
#define T_WAIT_BEGIN 44
#define T_WAIT_CHECK 45
#define T_DOS_SECTOR 46
#define T_DOS_SECTOR_DONE 47
#define T_DOS_FILE_DONE 48
#define T_ABS_DONE 49
#define T_SHELL_ANSWER 50
