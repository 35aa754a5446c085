// TALLEX's main body: banner, the refusals, registration, the pop-up on Alt + Left Shift + L,
// and going resident.
#include "app/counter_popup.h"
#include "app/program_texts.h"
#include "platform/machine.h"
#include "screen/screen.h"
#include "popup/going_resident.h"
#include "popup/popup_table.h"
#include "popup/module_registry.h"
#include "runtime/memory_layout.h"
#include "runtime/runtime.h"
#include "platform/startup.h"

namespace {
STARTUP_DATA constexpr PLiteral CrLf{"\r\n"};  // written as text, apart from the line ends
STARTUP_DATA constexpr PLiteral OpenParen{" ("};
STARTUP_DATA constexpr PLiteral CloseParen{")"};
STARTUP_DATA constexpr PLiteral SidekickText{"I can't load, problem with Sidekick!!"};
STARTUP_DATA constexpr PLiteral AlreadyText{" already installed!  Aborting. . ."};
STARTUP_DATA constexpr PLiteral LoadedText{" Loaded, press \"<Alt> + <LeftShift> + <L>\" to activate."};
STARTUP_DATA constexpr PLiteral EllipsisText{"..."};

// The heap room kept when going resident: the pop-up's 1,600-byte screen save and spare.
#define RESIDENT_HEAP_PARAGRAPHS 384
RUNTIME_KEEPS_HEAP(RESIDENT_HEAP_PARAGRAPHS);
constexpr uint16_t ResidentHeapParagraphs = RESIDENT_HEAP_PARAGRAPHS;
// The pop-up runs on our start-up stack below the point where it is defined. Between
// PopupsOn and the keep call the main body still runs on that stack, and a hot key may start
// the pop-up then; its frames must not land on ours. Those last calls reach about 200 bytes
// deeper; the rest is room for the frames of the interrupt that starts the pop-up.
constexpr uint16_t MainBodyStackReserve = 512;

STARTUP_CODE [[gnu::noinline]] void ShowMessage(const uint8_t* text) {
  WriteLn();
  WriteStr(text);
  WriteLn();
  WriteLn();
}

// The banner's first lines as written: nullptr stands for the end of a line.
STARTUP_DATA constinit const uint8_t* const BannerHead[] = {CrLf.Bytes(),
                                                            BannerIndent.Bytes(),
                                                            ProgramName.Bytes(),
                                                            OpenParen.Bytes(),
                                                            VersionText.Bytes(),
                                                            CloseParen.Bytes(),
                                                            TitleText.Bytes(),
                                                            nullptr,
                                                            BannerIndent.Bytes(),
                                                            RightsLine.Bytes(),
                                                            CrLf.Bytes(),
                                                            nullptr,
                                                            nullptr};

STARTUP_CODE void ShowBanner() {
  for (const uint8_t* text : BannerHead) {
    if (text)
      WriteStr(text);
    else
      WriteLn();
  }
  // Lines 2, 5 and 6 of the notice are followed by an empty line.
  const uint8_t* line = NoticeLines.Bytes;
  for (int i = 1; i <= NoticeLineCount; ++i, line = NextText(line)) {
    WriteStr(BannerIndent.Bytes());
    WriteStr(line);
    if (i == 2 || i >= 5) WriteStr(CrLf.Bytes());
    WriteLn();
  }
}

// A message made of several texts, cut at 255 characters. Out of line, so that its buffer
// never sits in the main body's frame, above the stack the pop-up is given.
STARTUP_CODE [[gnu::noinline]] void ShowJoined(const uint8_t* a, const uint8_t* b, const uint8_t* c) {
  PString<255> text;
  PStrCopy(text.Bytes(), a);
  PStrAppend(text.Bytes(), b);
  if (c) PStrAppend(text.Bytes(), c);
  ShowMessage(text.Bytes());
}
}  // namespace

STARTUP_CODE void ProgramMain() {
  SetHighIntensity();
  ShowBanner();
  SetLowIntensity();
  ResetDialogState(&FirstTime);

  if (SidekickProblem) {
    ShowMessage(SidekickText.Bytes());
    Halt(1);
  }
  if (ModuleInstalled(ProgramName.Bytes())) {
    ShowJoined(ProgramName.Bytes(), AlreadyText.Bytes(), nullptr);
    Halt(1);
  }
  RegisterModule(NearToFar(&ProgramName), NilPtr);

  FarPtr stackTop = MakeFar(CurrentStackSegment(), uint16_t(CurrentStackPointer() - MainBodyStackReserve));
  if (DefinePopup(ProgramHotKey, CounterPopup, stackTop, true)) {
    WriteStr(ProgramName.Bytes());
    WriteStr(LoadedText.Bytes());
    WriteLn();
    PopupsOn();
    StayResident(uint16_t(ParagraphsInUse() + ResidentHeapParagraphs), 0);
  }
  // The pop-up could not be defined or DOS would not keep the program: a refusal like the others.
  ShowJoined(LoadFailText.Bytes(), ProgramName.Bytes(), EllipsisText.Bytes());
  Halt(1);
}
