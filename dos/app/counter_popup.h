// TALLEX's pop-up: the counting dialog over the top ten rows of an 80-column text screen.
#pragma once
#include <stdint.h>
#include "platform/farptr.h"
#include "runtime/pstring.h"

// The dialog's state lives in the resident image and carries over from one pop-up to the next.
extern PString<255> InputText;  // the text being counted, offered again at every pass
extern uint16_t CharCount;      // length of InputText after the last edit
extern bool DoAnother;          // the last answer to "Do Another?"
extern bool FirstTime;          // true only until the main body's ResetDialogState
extern bool EditCancelled;      // the editor's cancel flag; the count does not depend on it
extern uint8_t BoxAttr, NoteAttr, FieldAttr;
extern FarPtr SaveBuffer;       // screen rows 1 to 10 while the dialog is up; nil otherwise

// The pop-up procedure; the interrupted program's registers are not needed here.
void CounterPopup(FarPtr registers);
// Clears the input text when *firstTime is set (only the main body does that), resets the
// per-pass state and the editor options, and clears *firstTime.
void ResetDialogState(bool* firstTime);

void CountingDialog();
void ChooseColours();
void DrawDialogFrame();
void AskForText();
void ClearResultRows();
void BlankField(uint8_t row, uint8_t column, uint8_t width, uint8_t attr);
void Beep();
