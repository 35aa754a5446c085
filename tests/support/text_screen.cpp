#include "text_screen.h"

std::string TextScreen::RowText(int row) const {
  std::string s;
  for (int c = 0; c < Columns; ++c) s += char(Char(row, c));
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string TextScreen::Text() const {
  std::string s;
  for (int r = 0; r < Rows && !Cells.empty(); ++r) s += RowText(r) + "\n";
  return s;
}

bool TextScreen::Contains(const std::string& text) const {
  for (int r = 0; r < Rows && !Cells.empty(); ++r)
    if (RowText(r).find(text) != std::string::npos) return true;
  return false;
}

bool TextScreen::AtPrompt() const {
  for (int r = Rows - 1; r >= 0 && !Cells.empty(); --r) {
    const std::string text = RowText(r);
    if (!text.empty()) return text.size() == 4 && text.substr(1) == ":\\>";
  }
  return false;
}
