/* Tiny-model .COM: one segment, origin 100h, PSP below.

   What stays resident: the jump DOS enters at 100h, code, read-only data, data, BSS, the
   program stack, then the heap from the next paragraph. What only start-up runs (the run
   time's entry from its processor test on, the modules' start-up calls, the call of the main
   body, and what platform/startup.h marks) is the start-up part: DOS loads it right after the
   data, and its first piece moves it up to run just above the block a resident program keeps
   (the paragraphs in use plus the kept heap), so that going resident gives it back and
   nothing allocated from the kept heap can overwrite it while it runs.

   The two memory regions are the same 64 KB segment; the start-up part has a region of its
   own only because it lies above sections that come after it here, and must come first for
   its input sections to be taken before the resident ones' patterns match them. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
MEMORY {
  resident : ORIGIN = 0x100, LENGTH = 0xFF00
  startup  : ORIGIN = 0x100, LENGTH = 0xFF00
}
SECTIONS {
  .startup StartupBase : AT(ImageEnd) {
    /* The code that moves the part into place (it runs where DOS loaded it, so it comes
       first), the run time's entry, the modules' start-up calls by rank
       (runtime/startup_table.h) and the call of the main body, in this order. */
    KEEP(*(.text.start.move))
    KEEP(*(.text.start.begin))
    KEEP(*(SORT(.text.start.module.*)))
    KEEP(*(.text.start.main))
    *(.startup.text.*)
    *(.startup.data.*)
  } >startup
  StartupEnd = .;

  .entry : { KEEP(*(.text.start)) } >resident
  .text : { *(.text .text.*) } >resident
  .rodata : { *(.rodata .rodata.*) } >resident
  .data : { *(.data .data.*) } >resident
  ImageEnd = .;
  .bss (NOLOAD) : {
    BssStart = .;
    *(.bss .bss.*) *(COMMON)
    BssEnd = .;
    . = ALIGN(4);
    StackBottom = .;
    KEEP(*(.stack))
    StackTop = .;
  } >resident
  HeapParagraphs = (StackTop + 15) >> 4;

  /* The paragraph that holds the allocation pointer counts as in use, then the kept heap,
     which the program names (runtime/memory_layout.h). The start-up stack and the move come
     from the run time's start-up code; programs without it have none. */
  PROVIDE(KeptHeapParagraphs = 0);
  PROVIDE(StartupStackSize = 0);
  PROVIDE(MoveStartupPart = StartupBase);
  ResidentParagraphs = HeapParagraphs + 1 + KeptHeapParagraphs;
  StartupBase = ResidentParagraphs << 4;
  StartupLoad = LOADADDR(.startup);
  StartupSize = SIZEOF(.startup);
  /* The part is moved on a stack of its own just above it. */
  StartupStackTop = (StartupEnd + 15 & ~15) + StartupStackSize;
  StartupParagraphs = StartupStackTop >> 4;
  ASSERT(StartupStackTop < 0x10000, "the start-up part does not fit in the 64 KB segment")
  ASSERT(StartupBase >= StackTop, "the start-up part would overlap the resident image")
  ASSERT(MoveStartupPart == StartupBase, "the start-up part must begin with its mover")
  /* The line tables stay in the ELF, which no byte of the .COM comes from: the interrupt sweep
     names each place it reports by its source line. */
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.init_array*) *(.ctors*) }
}
/* The fault this layout invites: a resident routine or table that refers to start-up code or
   data works until the memory going resident gave back is used again, then runs whatever the
   next program left there. */
NOCROSSREFS_TO(.startup .text .rodata .data)
