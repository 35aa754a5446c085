// Words of our command tail (PSP:81h) as zero-terminated strings.
#pragma once
#include <stdint.h>

// Copies word `index` (0 = the first) of the tail, at most size-1 characters; "" when the
// tail has fewer words.
void Argument(uint8_t index, char* out, uint8_t size);
inline void FirstArgument(char* out, uint8_t size) { Argument(0, out, size); }
// Word `index` read as a hexadecimal number; 0 when absent.
uint16_t HexArgument(uint8_t index);
// The tail's first character other than a space, folded to upper case; 0 for an empty tail.
char CommandLetter();
