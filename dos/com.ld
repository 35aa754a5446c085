/* Tiny-model .COM: one segment, origin 100h, PSP below. Image order: start-up code, code,
   read-only data, data, BSS, the program stack, then the heap from the next paragraph. */
OUTPUT_FORMAT(binary)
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
  }
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.debug*) *(.init_array*) *(.ctors*) }
}
