// The manual's sections are kept once, in docs/manual/, as a small part of Markdown: headings
// (## and ###), paragraphs, lists (- and 1.), code blocks indented by four spaces, tables of
// | cells | and image lines. This program turns them into the plain-text manual a DOS user
// reads (code page 437, CR LF line ends, at most 79 columns) and keeps the copies of sections
// that the Markdown documents carry in step with them.
//
//   manual_text text OUT TITLE SECTION.md...   writes the plain-text manual
//   manual_text check DIR DOCUMENT.md...       exits 1 if a copied section differs from DIR's
//   manual_text update DIR DOCUMENT.md...      writes DIR's sections into the copies
//
// A copy in a document is the section file's lines between "<!-- manual: NAME.md -->" and
// "<!-- manual end -->".
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t Width = 78;       // leaves a column spare on a 79-column limit
constexpr size_t MaxColumns = 79;  // what fits an 80-column screen without wrapping

using Lines = std::vector<std::string>;

[[noreturn]] void Fail(const std::string& why) {
  fprintf(stderr, "manual_text: %s\n", why.c_str());
  exit(2);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// "- " or a number and ". ": the length of the marker, 0 when the line starts no list item.
size_t ListMarker(const std::string& s) {
  if (StartsWith(s, "- ")) return 2;
  size_t digits = s.find_first_not_of("0123456789");
  return digits > 0 && digits != std::string::npos && s.compare(digits, 2, ". ") == 0 ? digits + 2 : 0;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Markdown's marks inside a line: `code` (taken as it stands), **bold**, [text](address) and
// \| in table cells.
std::string Inline(const std::string& s) {
  std::string out;
  bool code = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '`') {
      code = !code;
      continue;
    }
    if (code) {
      out += s[i];
    } else if (s.compare(i, 2, "**") == 0) {
      ++i;
    } else if (s[i] == '\\' && i + 1 < s.size()) {
      out += s[++i];
    } else if (size_t close, end; s[i] == '[' && (close = s.find("](", i)) != std::string::npos &&
                                  (end = s.find(')', close)) != std::string::npos) {
      out += Inline(s.substr(i + 1, close - i - 1));
      i = end;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Column width of UTF-8 text: one per character, as each becomes one byte of code page 437.
size_t Columns(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Words filled into lines of `width`, the first after `first`, the rest after `rest`. A run of
// two or more spaces is part of a word: the system's own texts hold some.
Lines Fill(const std::string& text, size_t width, const std::string& first, const std::string& rest) {
  Lines words;
  std::string word;
  for (size_t i = 0; i <= text.size(); ++i) {
    bool single = i == text.size() ||
                  (text[i] == ' ' && (i + 1 == text.size() || text[i + 1] != ' ') && (i == 0 || text[i - 1] != ' '));
    if (!single) {
      word += text[i];
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  Lines out;
  std::string line = first;
  bool empty = true;
  for (auto& w : words) {
    if (!empty && Columns(line) + 1 + Columns(w) > width) {
      out.push_back(line);
      line = rest;
      empty = true;
    }
    line += (empty ? "" : " ") + w;
    empty = false;
  }
  if (!empty) out.push_back(line);
  return out;
}

Lines Cells(const std::string& row) {
  Lines cells;
  std::string cell;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += "\\|";
      ++i;
    } else if (row[i] == '|') {
      cells.push_back(Inline(Trim(cell)));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

// A table with every column but the last as wide as its widest cell and the last one filled
// into what is left, each row's continuation lines under the last column.
void RenderTable(const Lines& rows, Lines& out) {
  std::vector<Lines> table;
  for (const auto& row : rows)
    if (row.find_first_not_of("|-: ") != std::string::npos) table.push_back(Cells(row));
  size_t columns = table.front().size();
  std::vector<size_t> widths(columns, 0);
  for (const auto& row : table) {
    if (row.size() != columns) Fail("table row with another number of cells: " + rows[0]);
    for (size_t c = 0; c + 1 < columns; ++c) widths[c] = std::max(widths[c], Columns(row[c]));
  }
  size_t lastAt = 2;
  for (size_t c = 0; c + 1 < columns; ++c) lastAt += widths[c] + 2;
  if (lastAt + 20 > Width) Fail("table too wide: " + rows[0]);
  for (size_t r = 0; r < table.size(); ++r) {
    std::string lead = "  ";
    for (size_t c = 0; c + 1 < columns; ++c)
      lead += table[r][c] + std::string(widths[c] - Columns(table[r][c]) + 2, ' ');
    Lines filled = Fill(table[r].back(), Width, lead, std::string(lastAt, ' '));
    if (filled.empty()) filled.push_back(lead);
    out.insert(out.end(), filled.begin(), filled.end());
    if (r == 0) {
      std::string rule = "  ";
      for (size_t c = 0; c + 1 < columns; ++c) rule += std::string(widths[c], '-') + "  ";
      out.push_back(rule + std::string(Width - lastAt, '-'));
    }
  }
}

void RenderList(const Lines& block, Lines& out) {
  std::string item;
  std::string marker;
  auto flush = [&] {
    if (!item.empty()) {
      Lines filled = Fill(item, Width, "  " + marker, std::string(2 + marker.size(), ' '));
      out.insert(out.end(), filled.begin(), filled.end());
    }
    item.clear();
  };
  for (const auto& line : block) {
    if (size_t length = ListMarker(line)) {
      flush();
      marker = line.substr(0, length);
      item = Inline(line.substr(length));
    } else {
      item += ' ' + Inline(Trim(line));
    }
  }
  flush();
}

void RenderHeading(const std::string& text, char rule, Lines& out) {
  if (!out.empty()) out.push_back("");
  out.push_back(text);
  out.push_back(std::string(Columns(text), rule));
}

void RenderSection(const Lines& lines, Lines& out) {
  size_t i = 0;
  while (i < lines.size()) {
    const std::string& line = lines[i];
    if (Trim(line).empty()) {
      ++i;
      continue;
    }
    if (StartsWith(line, "## ") || StartsWith(line, "### ")) {
      bool major = StartsWith(line, "## ");
      RenderHeading(Inline(line.substr(major ? 3 : 4)), major ? '=' : '-', out);
      ++i;
      continue;
    }
    Lines block;
    if (StartsWith(line, "    ")) {
      // A code block runs on over empty lines while its lines stay indented.
      while (i < lines.size() && (StartsWith(lines[i], "    ") || Trim(lines[i]).empty())) {
        block.push_back(lines[i++]);
      }
      while (!block.empty() && Trim(block.back()).empty()) block.pop_back();
    } else {
      while (i < lines.size() && !Trim(lines[i]).empty()) block.push_back(lines[i++]);
    }
    out.push_back("");
    if (StartsWith(line, "    ")) {
      for (const auto& b : block) out.push_back(Trim(b).empty() ? "" : b);
    } else if (StartsWith(line, "|")) {
      RenderTable(block, out);
    } else if (StartsWith(line, "![")) {
      out.pop_back();  // a picture has no place in a text file
    } else if (ListMarker(line)) {
      RenderList(block, out);
    } else {
      std::string text;
      for (const auto& b : block) text += ' ' + Inline(Trim(b));
      Lines filled = Fill(text, Width, "", "");
      out.insert(out.end(), filled.begin(), filled.end());
    }
  }
}

// The characters beyond ASCII that the manual may use, with their code page 437 bytes.
struct Glyph {
  char32_t Unicode;
  unsigned char Byte;
};
constexpr Glyph Cp437[] = {
    {U'Ç', 0x80}, {U'ü', 0x81}, {U'é', 0x82}, {U'â', 0x83}, {U'ä', 0x84}, {U'à', 0x85}, {U'ç', 0x87}, {U'ê', 0x88},
    {U'ë', 0x89}, {U'è', 0x8A}, {U'ï', 0x8B}, {U'î', 0x8C}, {U'Ä', 0x8E}, {U'É', 0x90}, {U'ô', 0x93}, {U'ö', 0x94},
    {U'û', 0x96}, {U'ù', 0x97}, {U'Ö', 0x99}, {U'Ü', 0x9A}, {U'£', 0x9C}, {U'á', 0xA0}, {U'í', 0xA1}, {U'ó', 0xA2},
    {U'ú', 0xA3}, {U'ñ', 0xA4}, {U'«', 0xAE}, {U'»', 0xAF}, {U'░', 0xB0}, {U'▒', 0xB1}, {U'▓', 0xB2}, {U'│', 0xB3},
    {U'┤', 0xB4}, {U'║', 0xBA}, {U'╗', 0xBB}, {U'╝', 0xBC}, {U'┐', 0xBF}, {U'└', 0xC0}, {U'┴', 0xC1}, {U'┬', 0xC2},
    {U'├', 0xC3}, {U'─', 0xC4}, {U'┼', 0xC5}, {U'╚', 0xC8}, {U'╔', 0xC9}, {U'═', 0xCD}, {U'┘', 0xD9}, {U'┌', 0xDA},
    {U'█', 0xDB}, {U'ß', 0xE1}, {U'±', 0xF1}, {U'÷', 0xF6}, {U'°', 0xF8}, {U'·', 0xFA}, {U'²', 0xFD}, {U'■', 0xFE},
};

std::string ToCp437(const std::string& utf8, size_t lineNumber) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = utf8[i];
    if (c < 0x80) {
      out += char(c);
      ++i;
      continue;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t u = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) u = u << 6 | (utf8[i + k] & 0x3F);
    i += extra + 1;
    bool found = false;
    for (const auto& g : Cp437)
      if (g.Unicode == u) {
        out += char(g.Byte);
        found = true;
      }
    if (!found) Fail("line " + std::to_string(lineNumber) + ": a character code page 437 lacks");
  }
  return out;
}

int WriteText(const std::string& path, const std::string& title, const Lines& sections) {
  Lines out;
  out.push_back(title);
  out.push_back(std::string(Columns(title), '='));
  for (const auto& section : sections) RenderSection(SplitLines(ReadFile(section)), out);
  std::string text;
  for (size_t n = 0; n < out.size(); ++n) {
    out[n].erase(out[n].find_last_not_of(' ') + 1);
    if (Columns(out[n]) > MaxColumns) Fail("line too long: " + out[n]);
    text += ToCp437(out[n], n + 1) + "\r\n";
  }
  std::ofstream file(path, std::ios::binary);
  file << text;
  return file ? 0 : 2;
}

// Checks or renews every copied section of the documents; returns how many were out of step.
int SyncDocuments(const std::string& dir, const Lines& documents, bool update) {
  const std::string begin = "<!-- manual: ", end = "<!-- manual end -->";
  int stale = 0;
  for (const auto& doc : documents) {
    Lines lines = SplitLines(ReadFile(doc)), renewed;
    for (size_t i = 0; i < lines.size(); ++i) {
      renewed.push_back(lines[i]);
      if (!StartsWith(lines[i], begin)) continue;
      std::string name = lines[i].substr(begin.size());
      name = Trim(name.substr(0, name.find(" -->")));
      Lines source = SplitLines(ReadFile(dir + "/" + name)), copy;
      while (!source.empty() && Trim(source.back()).empty()) source.pop_back();
      for (++i; i < lines.size() && lines[i] != end; ++i) copy.push_back(lines[i]);
      if (i == lines.size()) Fail(doc + ": no end line after the copy of " + name);
      if (copy != source) {
        ++stale;
        fprintf(stderr, "%s: the copy of %s differs from %s/%s%s\n", doc.c_str(), name.c_str(), dir.c_str(),
                name.c_str(), update ? "; renewed" : "");
      }
      renewed.insert(renewed.end(), source.begin(), source.end());
      renewed.push_back(end);
    }
    if (update && stale) {
      std::ofstream file(doc, std::ios::binary);
      for (const auto& l : renewed) file << l << "\n";
    }
  }
  return stale;
}

}  // namespace

int main(int argc, char** argv) {
  Lines args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "text") return WriteText(args[1], args[2], Lines(args.begin() + 3, args.end()));
  if (args.size() >= 3 && (args[0] == "check" || args[0] == "update")) {
    bool update = args[0] == "update";
    int stale = SyncDocuments(args[1], Lines(args.begin() + 2, args.end()), update);
    if (stale && !update) fprintf(stderr, "edit docs/manual/ and run: cmake --build build --target manual_copies\n");
    return stale && !update ? 1 : 0;
  }
  fprintf(stderr,
          "usage: manual_text text OUT TITLE SECTION.md...\n"
          "       manual_text check|update DIR DOCUMENT.md...\n");
  return 2;
}
