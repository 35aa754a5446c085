// The usage monitor's state: one record, shared by SampleTick (assembly) and the C++ side.
// SampleTick reaches it through CS, so the offsets below are what it is assembled against.
#pragma once

#define MONITOR_REPORT_AT_EXIT 0
#define MONITOR_SAMPLER_INSTALLED 1
#define MONITOR_TIMER_DIVISOR 2
#define MONITOR_TICKS_PER_BIOS_TICK 4
#define MONITOR_TICK_COUNT 6
#define MONITOR_BIOS_TICK_FRACTION 8
#define MONITOR_TICK_STEP 10
#define MONITOR_SAMPLE_STACK_SEGMENT 14
#define MONITOR_STACK_START 16
#define MONITOR_STACK_LOW 18
#define MONITOR_HEAP_HIGH 20
#define MONITOR_PREV_TIMER_HANDLER 24
#define MONITOR_SAVED_EXIT_HEAD 28
#define MONITOR_TIMER_FOUND_RAISED 32
#define MONITOR_STATE_SIZE 33

#ifndef __ASSEMBLER__
#include <stddef.h>
#include <stdint.h>
#include "platform/farptr.h"

struct [[gnu::packed]] MonitorState {
  uint8_t ReportAtExit;  // MonitorExit prints the report only when set; nothing clears it
  uint8_t SamplerInstalled;
  uint16_t TimerDivisor;      // channel 0 divisor while the sampler is installed
  uint16_t TicksPerBiosTick;  // whole sampler interrupts per BIOS tick
  uint16_t TickCount;         // sampler interrupts since the last one passed on
  // The part of a BIOS timer period, in 1/65536ths, that the interrupts since the last
  // pass-on stand for: each interrupt adds TimerDivisor and a wrap passes the interrupt on,
  // so the previous handler keeps its old rate exactly instead of every TicksPerBiosTick-th.
  uint16_t BiosTickFraction;
  // TickCount and BiosTickFraction read as one dword, and what one interrupt adds to it:
  // 1 in the low word, TimerDivisor in the high word (set by InstallSampler). SampleTick counts the tick and carries
  // the fraction in a single add whose carry is the pass-on; TickCount never reaches the
  // high word because a pass-on resets it at least every 65536 / 18 interrupts.
  uint32_t TickStep;
  uint16_t SampleStackSegment;  // only samples taken on this stack count
  uint16_t StackStart;
  uint16_t StackLow;
  FarPtr HeapHigh;  // compared as one dword: segment high, offset low
  FarPtr PrevTimerHandler;
  FarPtr SavedExitHead;
  // Channel 0 already ran faster than the BIOS rate when the sampler was installed (a resident
  // copy of this program, or any other program that raised it). Its owner's handler is
  // beneath us and expects that rate, so the divisor is neither loaded nor put back, and the
  // sampler passes on all but one in 65536 interrupts.
  uint8_t TimerFoundRaised;
};
static_assert(sizeof(MonitorState) == MONITOR_STATE_SIZE);
static_assert(offsetof(MonitorState, ReportAtExit) == MONITOR_REPORT_AT_EXIT);
static_assert(offsetof(MonitorState, SamplerInstalled) == MONITOR_SAMPLER_INSTALLED);
static_assert(offsetof(MonitorState, TimerDivisor) == MONITOR_TIMER_DIVISOR);
static_assert(offsetof(MonitorState, TicksPerBiosTick) == MONITOR_TICKS_PER_BIOS_TICK);
static_assert(offsetof(MonitorState, TickCount) == MONITOR_TICK_COUNT);
static_assert(offsetof(MonitorState, BiosTickFraction) == MONITOR_BIOS_TICK_FRACTION);
static_assert(offsetof(MonitorState, TickStep) == MONITOR_TICK_STEP);
static_assert(offsetof(MonitorState, BiosTickFraction) == offsetof(MonitorState, TickCount) + 2,
              "SampleTick adds TickStep to both at once");
static_assert(offsetof(MonitorState, SampleStackSegment) == MONITOR_SAMPLE_STACK_SEGMENT);
static_assert(offsetof(MonitorState, StackStart) == MONITOR_STACK_START);
static_assert(offsetof(MonitorState, StackLow) == MONITOR_STACK_LOW);
static_assert(offsetof(MonitorState, HeapHigh) == MONITOR_HEAP_HIGH);
static_assert(offsetof(MonitorState, PrevTimerHandler) == MONITOR_PREV_TIMER_HANDLER);
static_assert(offsetof(MonitorState, SavedExitHead) == MONITOR_SAVED_EXIT_HEAD);
static_assert(offsetof(MonitorState, TimerFoundRaised) == MONITOR_TIMER_FOUND_RAISED);

extern "C" MonitorState Monitor;
#endif
