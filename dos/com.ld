/* Tiny-model .COM: one segment, origin 100h, PSP below. Image order: start-up code, code,
   read-only data, data, BSS, the program stack, then the heap from the next paragraph.
   The start-up code is the run time's entry, the modules' start-up calls sorted by rank
   (runtime/startup_table.h) and the call of the main body, in this order. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
SECTIONS {
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
    KEEP(*(SORT(.text.start.module.*)))
    KEEP(*(.text.start.main))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  ImageEnd = .;
  .bss (NOLOAD) : {
    BssStart = .;
    *(.bss .bss.*) *(COMMON)
    BssEnd = .;
    . = ALIGN(4);
    StackBottom = .;
    KEEP(*(.stack))
    StackTop = .;
  }
  HeapParagraphs = (StackTop + 15) >> 4;
  ASSERT(StackTop <= 0x10000, "image, BSS and stack do not fit in one 64 KB segment")
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.debug*) *(.init_array*) *(.ctors*) }
}
