// Sizes shared by the start-up code, the linker script's symbols and the C++ side.
#pragma once

// The program stack: the main body and, below its position when the pop-up is defined, the
// pop-up itself run on it.
#define RUNTIME_STACK_SIZE 2560
// Every stack word holds this before the first push, so the deepest use can be read back.
#define RUNTIME_STACK_FILL 0x5AA5
// The heap a program uses while its main body runs, and keeps above its paragraphs in use
// when it goes resident: it names it with RUNTIME_KEEPS_HEAP(paragraphs) at namespace scope,
// a plain number, and keeps none without. The start-up part runs just above it, so that going
// resident gives it back and the kept heap never reaches it.
#if TALLEX_DOS
#define RUNTIME_KEEPS_HEAP(paragraphs) RUNTIME_KEEPS_HEAP_AS_TEXT(paragraphs)
#define RUNTIME_KEEPS_HEAP_AS_TEXT(paragraphs) asm(".globl KeptHeapParagraphs\n\t.set KeptHeapParagraphs, " #paragraphs)
#else
#define RUNTIME_KEEPS_HEAP(paragraphs) static_assert(paragraphs >= 0)
#endif

#ifndef __ASSEMBLER__
#include <stdint.h>
inline constexpr uint16_t StackSize = RUNTIME_STACK_SIZE;
inline constexpr uint16_t StackFillWord = RUNTIME_STACK_FILL;
// Placed by the linker script: the stack's lowest byte and the byte just above it.
extern "C" char StackBottom[], StackTop[];
// Paragraphs from the PSP up to the heap: PSP, image, BSS and stack.
extern "C" char HeapParagraphs[];
#endif
