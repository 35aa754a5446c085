/* Tiny-model .COM: one segment, origin 100h, PSP below. Image order: start-up code, code,
   read-only data, data, BSS, the program stack, then the heap from the next paragraph. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
SECTIONS {
  . = 0x100;
  .text : {
    KEEP(*(.text.start))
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
