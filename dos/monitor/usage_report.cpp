// The two figures and the report printed at the end of the program.
#include "monitor/monitor.h"
#include "monitor/monitor_state.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "runtime/pstring.h"
#include "runtime/runtime.h"

void GetUsage(uint16_t& stackBytes, int32_t& heapBytes) {
  // SampleTick may move the marks at any moment while installed; take them in one piece.
  const uint16_t flags = SaveFlagsAndDisable();
  const uint16_t stackLow = Monitor.StackLow;
  const FarPtr heapHigh = Monitor.HeapHigh;
  RestoreFlags(flags);
  stackBytes = uint16_t(Monitor.StackStart - stackLow);
  heapBytes = int32_t(uint32_t(uint16_t(heapHigh.Segment - HeapOrigin.Segment)) * 16 +
                      uint16_t(heapHigh.Offset - HeapOrigin.Offset));
}

namespace {
void WriteFigure(const char* prefix, int32_t bytes) {
  uint8_t digits[12];
  NumberToText(digits, bytes);
  WriteCStr(prefix);
  WriteStr(digits);
  WriteCStr(" bytes.");
  WriteLn();
}
}  // namespace

void ReportUsage() {
  uint16_t stackBytes;
  int32_t heapBytes;
  GetUsage(stackBytes, heapBytes);
  WriteFigure("Stack usage: ", stackBytes);
  WriteFigure("Heap usage:  ", heapBytes);
}
