/*
 * Turns a grid of character cells into trimmed strings, on which the search and the prompt test
 * are built.
 */
#include "text_screen.h"

std::string TextScreen::RowText(int row) const {
  std::string s;
  for (int c = 0; c < Columns; ++c) s += char(Char(row, c));
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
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

std::string TextScreen::LastRowText() const {
  for (int r = Rows - 1; r >= 0 && !Cells.empty(); --r)
    if (std::string text = RowText(r); !text.empty()) return text;
  return "";
}

bool TextScreen::AtPrompt() const {
  const std::string text = LastRowText();
  return text.size() == 4 && text.substr(1) == ":\\>";
}
