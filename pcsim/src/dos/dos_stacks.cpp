// DOS's own stacks. A call switches to one of them on entry, chosen by its function number
// and by the critical-error mode, and keeps it for as long as it is unfinished: while it waits
// for a key (issuing 28h meanwhile) or while its critical-error handler runs. Another call on
// that stack in the meantime overwrites the waiting call's frames, and DOS is lost the moment
// the waiting call goes on. This is why an idle-time handler may call only what does not use
// the console stack, and a critical-error handler only the console functions.
#include <cstdio>

#include "dos/dos.h"

namespace pcsim {

DosStack Dos::StackFor(uint8_t fn) const {
  bool dos3 = cfg.dosMajor >= 3;
  if (fn == 0x30 || (dos3 && (fn == 0x33 || fn == 0x50 || fn == 0x51 || fn == 0x59 || fn == 0x62)))
    return DosStack::Caller;
  bool console = (fn >= 0x01 && fn <= 0x0C) || (!dos3 && (fn == 0x50 || fn == 0x51));
  if (!console) return DosStack::Disk;
  return Rb(Lin(kDosDataSegment, critErrOff)) ? DosStack::CritError : DosStack::Console;
}

// T_DOS_ENTER: the call takes its stack from whatever unfinished call holds it.
void Dos::EnterStack(uint8_t fn) {
  enteredStack = StackFor(fn);
  if (enteredStack == DosStack::Caller) return;
  if (enteredStack == DosStack::Disk) CritErrByte() = 0;
  for (DosCall& c : calls)
    if (c.stack == enteredStack && c.overwrittenBy < 0) c.overwrittenBy = fn;
}

void Dos::OpenCall(DosCall c) {
  c.stack = enteredStack;
  calls.push_back(c);
}

bool Dos::Lost() {
  if (calls.empty() || calls.back().overwrittenBy < 0) return false;
  static const char* const kNames[] = {"caller's", "console", "critical-error", "disk"};
  const DosCall& c = calls.back();
  char text[128];
  std::snprintf(text, sizeof text, "DOS lost: call %02Xh went on over its %s stack, which call %02Xh overwrote",
                c.function, kNames[int(c.stack)], c.overwrittenBy);
  Refuse(text);
  return true;
}

}  // namespace pcsim
