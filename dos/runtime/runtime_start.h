// The run time's own start-up steps, called from the entry code in this order.
#pragma once
#include <stdint.h>

void SaveRuntimeVectors();
// Takes the top of the heap from the word at PSP:02h and empties the heap.
void InitHeap(uint16_t firstHeapSegment, uint16_t topSegment);
