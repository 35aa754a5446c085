// The run time's own start-up steps, called from the entry code in this order.
#pragma once
#include <stdint.h>

void SaveRuntimeVectors();
// An empty heap from the first paragraph above the stack up to the segment just past our
// memory block (the word at PSP:02h).
void InitHeap(uint16_t firstHeapSegment, uint16_t topSegment);
