// Going resident: the program's size in paragraphs and the request to DOS to keep it.
#pragma once
#include <stdint.h>

// The paragraphs from the PSP up to and including the highest allocated heap block.
uint16_t ParagraphsInUse();
// Keeps `paragraphs` from the PSP on and ends with `exitCode`; returns only on failure (false).
bool StayResident(uint16_t paragraphs, uint8_t exitCode);
