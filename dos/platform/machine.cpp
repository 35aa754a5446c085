// Port I/O, the interrupt flag and the current stack: single machine instructions.
#include "platform/machine.h"

uint8_t InPort(uint16_t port) {
  uint8_t v;
  asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
  return v;
}

void OutPort(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }

void IoDelay() { asm volatile("outb %%al, %0" : : "N"(IO_DELAY_PORT) : "eax"); }

void DisableInterrupts() { asm volatile("cli" : : : "memory"); }
void EnableInterrupts() { asm volatile("sti" : : : "memory"); }

void RestoreFlags(uint16_t flags) { asm volatile("pushw %0\n\tpopfw" : : "r"(flags) : "memory", "cc"); }

uint16_t CurrentStackSegment() {
  uint16_t seg;
  asm volatile("movw %%ss, %0" : "=r"(seg));
  return seg;
}

uint16_t CurrentStackPointer() {
  uint16_t sp;
  asm volatile("movw %%sp, %0" : "=r"(sp));
  return sp;
}
