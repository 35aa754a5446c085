// Text and cursor placement for the line-input module: window-relative or absolute,
// as the WindowRelative option says at the moment of the call.
#pragma once
#include <stdint.h>

void PlaceText(const uint8_t* s, uint8_t col, uint8_t row, uint8_t attr);
void PlaceChar(uint8_t c, uint8_t col, uint8_t row, uint8_t attr);
void PlaceCursor(uint8_t col, uint8_t row);
