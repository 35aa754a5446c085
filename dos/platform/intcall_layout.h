// Byte offsets of the Regs fields, for intcall.S; intcall.h checks them against the struct.
#pragma once
#define REGS_EAX 0
#define REGS_EBX 4
#define REGS_ECX 8
#define REGS_EDX 12
#define REGS_ESI 16
#define REGS_EDI 20
#define REGS_EBP 24
#define REGS_DS 28
#define REGS_ES 30
#define REGS_FLAGS 32
#define REGS_SIZE 36  // with the tail padding of the 4-byte alignment
