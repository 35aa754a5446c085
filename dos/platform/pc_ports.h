// The PC's ports and the commands the program sends them, for C++ (platform/machine.h) and the
// .S files: the one place these numbers are written.
#pragma once

// The 8259 interrupt controllers: the master at 20h, on an AT the slave at A0h behind the
// master's IRQ 2.
#define PIC_MASTER_COMMAND 0x20
#define PIC_MASTER_DATA 0x21
#define PIC_SLAVE_COMMAND 0xA0
#define PIC_SLAVE_DATA 0xA1
#define PIC_END_OF_INTERRUPT 0x20  // OCW2: non-specific end of interrupt
#define PIC_READ_IRR 0x0A          // OCW3: the command port then reads the request register
#define PIC_READ_ISR 0x0B          // OCW3: ... the in-service register

// The keyboard: the scan code at the data port; on the XT, bit 7 of the system control port
// pulsed acknowledges it. The AT's 8042 takes commands at its status port once bit 1 there
// (input buffer full) is clear.
#define KEYBOARD_DATA_PORT 0x60
#define KEYBOARD_STATUS_PORT 0x64
#define KEYBOARD_INPUT_FULL 0x02
#define KEYBOARD_DISABLE 0xAD  // 8042: hold the keyboard interface
#define KEYBOARD_ENABLE 0xAE
#define SYSTEM_CONTROL_PORT 0x61
#define SYSTEM_CONTROL_KEYBOARD_ACK 0x80
#define SYSTEM_CONTROL_SPEAKER 0x03  // timer 2's gate and the speaker's data

// The 8253 timer: channel 0 drives IRQ 0, channel 2 the speaker, all from one input clock.
#define TIMER_CHANNEL0_PORT 0x40
#define TIMER_CHANNEL2_PORT 0x42
#define TIMER_MODE_PORT 0x43
#define TIMER_LATCH_CHANNEL0 0x00
#define TIMER_CHANNEL0_SQUARE_WAVE 0x36  // channel 0, low then high byte, mode 3, binary
#define TIMER_CHANNEL2_SQUARE_WAVE 0xB6  // channel 2, the same
#define TIMER_INPUT_HZ 1193182
#define TIMER_BIOS_PERIOD 0x10000  // input clocks per BIOS tick: the divisor 0 the BIOS loads

// The POST diagnostic port: a write takes about a microsecond on an ISA bus and changes
// nothing, which is what the timer and the interrupt controller need between two accesses.
#define IO_DELAY_PORT 0x80

// The video adapter's CRTC: an index port (3D4h colour, 3B4h monochrome; the BIOS keeps which
// at 0040:0063) with its data port after it. A VGA's registers read back; older adapters' do not.
#define CRTC_DATA_OFFSET 1
#define CRTC_CURSOR_START 0x0A  // the cursor's start line; its end line follows at 0Bh
