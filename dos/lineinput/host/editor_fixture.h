// Drives EditString against the fake platform and records what the user would see each time
// the editor waits for a key.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lineinput/edit_session.h"
#include "lineinput/line_editor.h"
#include "lineinput/host/fake_platform.h"

struct Snap {
  int Pos, FieldOffset, Length, FieldWidth;
  int CursorX, CursorY;
  uint16_t Shape;
  uint8_t Shift;
  bool BreakCheck;
  std::string Work;  // the characters, without the padding
};

class EditorTest : public ::testing::Test {
 protected:
  static constexpr uint8_t PromptAttr = 0x1F, StringAttr = 0x71, CtrlAttr = 0x74;
  static constexpr uint8_t OtherShiftBits = 0x22;  // Left Shift and Num Lock held

  void SetUp() override;
  void TearDown() override;

  struct Call {
    std::string Start;
    std::vector<uint16_t> Keys;
    uint8_t MaxLen = 254;
    std::string Prompt = "";
    uint8_t Row = 5, Col = 3;
    uint8_t SAttr = StringAttr, CAttr = CtrlAttr;
  };
  // Runs the edit; the result is in Result/Escaped and every wait is in Snaps.
  void RunEdit(const Call& c);

  std::string Result;
  bool Escaped = false;
  std::vector<Snap> Snaps;
  std::function<void()> AlsoOnKey;  // runs at every wait, after the snapshot
  static const EditOptionBytes Defaults;
};

std::vector<uint16_t> Repeat(uint16_t key, int n);
std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b);
