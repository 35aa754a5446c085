// A division by zero at a known address: the test finds FaultingDivide in the linker map and
// expects the run-time error message to name exactly this instruction.

    .intel_syntax noprefix
    .code16
    .text
    .globl FaultingDivide
FaultingDivide:
    xor dx, dx
    xor ax, ax
    xor cx, cx
    .globl FaultingDivideInstruction
FaultingDivideInstruction:
    div cx
    data32 ret
