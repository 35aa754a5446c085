// The devices' port numbers, for their headers and for the ROM's assembler alike (only
// preprocessor definitions). Each device names its own ports from these.
#pragma once

#define PIC_MASTER_PORT 0x20  // and 21h
#define PIC_SLAVE_PORT 0xA0   // and A1h
#define PIT_FIRST_PORT 0x40   // channels 0-2 at 40h-42h
#define PIT_MODE_PORT 0x43
#define KBC_DATA_PORT 0x60
#define KBC_STATUS_PORT 0x64  // status in, command out
#define SYSTEM_CONTROL_PORT 0x61
#define CRTC_MONO_INDEX_PORT 0x3B4
#define CRTC_MONO_DATA_PORT 0x3B5
#define CRTC_MONO_STATUS_PORT 0x3BA
#define CRTC_COLOUR_INDEX_PORT 0x3D4
#define CRTC_COLOUR_DATA_PORT 0x3D5
#define CRTC_COLOUR_STATUS_PORT 0x3DA
