// Applying a command on its own: a session of the test's, no screen and no keys. What the
// commands do to the text is covered through EditString; here it is the step each returns,
// which the editor loop acts on, and the commands that take the starting string back.
#include "lineinput/edit_commands.h"

#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {
uint8_t WorkArea[256];  // the working copy of the session under test
EditSession SessionWith(const char* text, uint8_t pos) {
  EditSession s{};
  s.Work = WorkArea;
  s.MaxLen = 20;
  s.Work[0] = uint8_t(strlen(text));
  memcpy(s.Work + 1, text, s.Work[0]);
  s.Pos = pos;
  s.InsertMode = true;
  s.CursorAtEnd = true;
  return s;
}
std::string Text(const EditSession& s) { return std::string(reinterpret_cast<const char*>(s.Work + 1), s.Work[0]); }
constexpr uint8_t Start[] = {5, 's', 't', 'a', 'r', 't'};
}  // namespace

TEST(ApplyEditCommand, ReturnsTheStepTheLoopTakes) {
  struct Case {
    EditCommand Command;
    EditStep Step;
  } cases[] = {
      {CmdChar, EditStep::Continue},
      {CmdLeft, EditStep::Continue},
      {CmdDeleteLine, EditStep::Continue},
      {CmdNone, EditStep::Continue},
      {EditCommand(30), EditStep::Continue},  // beyond the editor's commands: ignored
      {CmdAccept, EditStep::Accept},
      {CmdUser0, EditStep::Accept},
      {CmdUser9, EditStep::Accept},
      {CmdCancel, EditStep::Cancel},
      {CmdHelp, EditStep::Help},
      {CmdToggleInsert, EditStep::ToggleInsert},
  };
  for (const Case& c : cases) {
    EditSession s = SessionWith("abc", 2);
    EXPECT_EQ(ApplyEditCommand(s, c.Command, 'x', Start), c.Step) << int(c.Command);
  }
}

TEST(ApplyEditCommand, LeavesSideEffectsToTheLoop) {
  // Help and the insert toggle change nothing in the session: the loop calls the hook and
  // switches the mode, cursor shape and BIOS bit itself.
  for (EditCommand c : {CmdHelp, CmdToggleInsert}) {
    EditSession s = SessionWith("abc", 2);
    ApplyEditCommand(s, c, 'x', Start);
    EXPECT_EQ(Text(s), "abc");
    EXPECT_EQ(s.Pos, 2);
    EXPECT_TRUE(s.InsertMode);
  }
}

TEST(ApplyEditCommand, CancelAndRestoreTakeTheStartingStringBack) {
  for (EditCommand c : {CmdCancel, CmdRestore}) {
    EditSession s = SessionWith("edited", 3);
    ApplyEditCommand(s, c, 0, Start);
    EXPECT_EQ(Text(s), "start");
    EXPECT_EQ(s.Pos, 6);  // behind the end, as CursorAtEnd asks
  }
  EditSession s = SessionWith("edited", 3);
  s.MaxLen = 3;
  s.CursorAtEnd = false;
  ApplyEditCommand(s, CmdRestore, 0, Start);
  EXPECT_EQ(Text(s), "sta");
  EXPECT_EQ(s.Pos, 1);
}

TEST(ApplyEditCommand, EntersTheKeyItIsGiven) {
  EditSession s = SessionWith("ac", 2);
  EXPECT_EQ(ApplyEditCommand(s, CmdChar, 0x3062, Start), EditStep::Continue);  // 'b', scan 30h
  EXPECT_EQ(Text(s), "abc");
  EXPECT_EQ(s.Pos, 3);
}
