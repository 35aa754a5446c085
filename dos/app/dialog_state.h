// The counting dialog's state. It lives in the resident image and carries over from one
// pop-up to the next.
#pragma once
#include <stdint.h>
#include "platform/farptr.h"
#include "runtime/pstring.h"

extern PString<255> InputText;  // the text being counted, offered again at every pass
extern uint16_t CharCount;      // length of InputText after the last edit
extern bool DoAnother;          // the last answer to "Do Another?"
extern bool EditCancelled;      // the editor's cancel flag; the count does not depend on it
extern uint8_t BoxAttr, NoteAttr, FieldAttr;
extern FarPtr SaveBuffer;  // screen rows 1 to 10 while the dialog is up; nil otherwise
