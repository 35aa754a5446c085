// The usage monitor: samples the deepest stack and the highest heap from the timer interrupt
// and reports both when the program ends through the exit chain.
#pragma once
#include <stdint.h>
#include "platform/farptr.h"
#include "platform/pc_ports.h"
#include "monitor/timer_chain.h"

// The rate-to-divisor constant: the timer's input clock with its low byte dropped, 1192960.
inline constexpr uint32_t TimerInputDivided = TIMER_INPUT_HZ & ~0xFFu;
static_assert(TimerInputDivided == 0x123400);
inline constexpr uint16_t SampleRate = 1024;  // interrupts per second while installed

extern "C" void InitUsageMonitor();
// Interrupts per second; a rate whose divisor would not fit 16 bits (below 19) is ignored.
void SetSampleRate(uint16_t rate);
void InstallSampler();
void RemoveSampler();
// Loads timer channel 0; 0 stands for 65536, the BIOS rate. Leaves interrupts enabled.
void SetTimerDivisor(uint16_t divisor);
void GetUsage(uint16_t& stackBytes, int32_t& heapBytes);
void ReportUsage();
void MonitorExit();

// The interrupt 08h handler (sample_tick.S); not callable from C++.
extern "C" void SampleTick();
