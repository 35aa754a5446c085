// The first word of our command tail (PSP:81h) as a zero-terminated name.
#pragma once
#include <stdint.h>

// Copies at most size-1 characters; an empty tail gives "".
void FirstArgument(char* out, uint8_t size);
