#include "runtime/host/fake_exit_chain.h"

namespace fake {
ExitProc LinkedExitProc;

void ResetExitChain() {
  LinkedExitProc = nullptr;
  ExitChainHead = NilPtr;
}
}  // namespace fake

FarPtr ExitChainHead;
FarPtr LinkExitProc(ExitProc proc) {
  const FarPtr previous = ExitChainHead;
  fake::LinkedExitProc = proc;
  ExitChainHead = NearToFar(reinterpret_cast<const void*>(proc));
  return previous;
}
