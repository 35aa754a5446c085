// The block memory functions of the run time (mem_functions.S). The compiler emits calls to
// them on its own; code that wants them by name includes this header.
#pragma once
#include <stddef.h>

#if defined(TALLEX_HOST)
#include <string.h>  // the host's own, for portable code built into host tests
#else
extern "C" {
void* memcpy(void* dst, const void* src, size_t n);
void* memmove(void* dst, const void* src, size_t n);
void* memset(void* dst, int value, size_t n);
int memcmp(const void* a, const void* b, size_t n);
}
#endif
