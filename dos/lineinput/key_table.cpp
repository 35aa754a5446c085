#include "lineinput/key_table.h"

// Kept in the image even while nothing links the editor in, so that the key assignment can
// always be found behind its marker.
__attribute__((used, retain)) KeyTableStore EditorKeys = {
    16,
    {'e', 'd', 'i', 't', 'o', 'r', ' ', 'k', 'e', 'y', ' ', 'a', 'r', 'r', 'a', 'y'},
    {
        3, 0x00, 0x00,          CmdCancel,  // Ctrl-Break
        3, 0x00, 0x3B,          CmdHelp,    // F1
        3, 0x00, 0x47,          CmdHome,          3, 0x00, 0x4B, CmdLeft,         3, 0x00, 0x4D, CmdRight,
        3, 0x00, 0x4F,          CmdEnd,           3, 0x00, 0x52, CmdToggleInsert,  // Ins
        3, 0x00, 0x53,          CmdDeleteChar,                                     // Del
        3, 0x00, 0x73,          CmdWordLeft,                                       // Ctrl-Left
        3, 0x00, 0x74,          CmdWordRight,                                      // Ctrl-Right
        3, 0x00, 0x75,          CmdDeleteToEnd,                                    // Ctrl-End
        3, 0x00, 0x77,          CmdDeleteToStart,                                  // Ctrl-Home
        2, 0x01, CmdWordLeft,                                                      // Ctrl-A
        2, 0x04, CmdRight,                                                         // Ctrl-D
        2, 0x06, CmdWordRight,                                                     // Ctrl-F
        2, 0x07, CmdDeleteChar,                                                    // Ctrl-G
        2, 0x08, CmdDeleteLeft,                                                    // Backspace
        2, 0x0D, CmdAccept,                                                        // Enter
        2, 0x10, CmdLiteral,                                                       // Ctrl-P
        2, 0x12, CmdRestore,                                                       // Ctrl-R
        2, 0x13, CmdLeft,                                                          // Ctrl-S
        2, 0x14, CmdDeleteWord,                                                    // Ctrl-T
        2, 0x18, CmdDeleteLine,                                                    // Ctrl-X
        2, 0x19, CmdDeleteLine,                                                    // Ctrl-Y
        2, 0x1B, CmdCancel,                                                        // Esc
        2, 0x7F, CmdDeleteLeft,                                                    // Ctrl-Backspace
        3, 0x11, 0x04,          CmdEnd,                                            // Ctrl-Q D
        3, 0x11, 0x0C,          CmdRestore,                                        // Ctrl-Q L
        3, 0x11, 0x13,          CmdHome,                                           // Ctrl-Q S
        3, 0x11, 0x19,          CmdDeleteToEnd,                                    // Ctrl-Q Y
        0,
    }};

uint8_t MapFollowingKeys = 1;
