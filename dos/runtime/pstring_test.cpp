#include "runtime/pstring.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// One length byte plus 255 characters, the longest string the format can hold.
struct Buf {
  uint8_t b[256];
};
// Takes at most 255 characters: the length must fit its byte and the text must fit behind it.
Buf Make(const std::string& s) {
  Buf x{};
  x.b[0] = uint8_t(s.size());
  for (size_t i = 0; i < s.size(); ++i) x.b[1 + i] = uint8_t(s[i]);
  return x;
}
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

struct CentreCase {
  std::string in;
  uint8_t width;
  std::string out;
};

TEST(CentreText, PadsWithTheOddSpaceBehind) {
  // For "abc" to 8, (8 - 3) / 2 gives 2 spaces in front and leaves 3 behind.
  const CentreCase cases[] = {
      {"abc", 7, "  abc  "},
      {"abc", 8, "  abc   "},
      {"abc", 4, "abc "},
      {"", 3, "   "},
      {"abc", 3, "abc"},
      {"abcdef", 3, "abcdef"},
      {"x", 0, "x"},
      {std::string(42, 'm'), 76, std::string(17, ' ') + std::string(42, 'm') + std::string(17, ' ')},
      {"z", 255, std::string(127, ' ') + "z" + std::string(127, ' ')},
  };
  for (const auto& c : cases) {
    Buf src = Make(c.in), dst{};
    CentreText(dst.b, src.b, c.width);
    EXPECT_EQ(Text(dst.b), c.out) << '"' << c.in << "\" to " << int(c.width);
    // In place, the text must move back to front or it would overwrite characters still to be
    // moved.
    Buf same = Make(c.in);
    CentreText(same.b, same.b, c.width);
    EXPECT_EQ(Text(same.b), c.out) << "in place, \"" << c.in << "\" to " << int(c.width);
  }
}

TEST(RepeatChar, GivesCountCopies) {
  const struct {
    char c;
    uint8_t n;
  } cases[] = {{' ', 0}, {'*', 1}, {'\xCD', 76}, {'x', 255}};
  for (const auto& c : cases) {
    Buf dst;
    // With stale bytes in the buffer, a count of 0 passes only if the length byte is really
    // written.
    memset(dst.b, 0xAA, sizeof dst.b);
    RepeatChar(dst.b, c.c, c.n);
    EXPECT_EQ(Text(dst.b), std::string(c.n, c.c));
  }
}

TEST(NumberToText, DecimalWithoutPaddingOrPlusSign) {
  const struct {
    int32_t v;
    const char* out;
  } cases[] = {{0, "0"},
               {7, "7"},
               {10, "10"},
               {254, "254"},
               {65535, "65535"},
               {-1, "-1"},
               {-40, "-40"},
               {2147483647, "2147483647"},
               {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    Buf dst{};
    NumberToText(dst.b, c.v);
    EXPECT_EQ(Text(dst.b), c.out);
  }
}

// The run-time error message writes its figures over the zeros of its text this way.
TEST(DigitsBefore, UpperCaseDigitsEndingAtTheGivenPlace) {
  const struct {
    uint32_t v;
    uint8_t base;
    const char* out;
  } cases[] = {{0, 10, "00000000000000000000000000000000"},
               {200, 10, "00000000000000000000000000000200"},
               {0xFFFF, 16, "0000000000000000000000000000FFFF"},
               {0x0A2B, 16, "00000000000000000000000000000A2B"},
               {0xFFFFFFFF, 2, "11111111111111111111111111111111"}};
  for (const auto& c : cases) {
    char text[33] = "00000000000000000000000000000000";
    uint8_t* end = reinterpret_cast<uint8_t*>(text + 32);
    const uint8_t* first = DigitsBefore(end, c.v, c.base);
    EXPECT_EQ(std::string(text), c.out);
    const size_t written = std::string(c.out).find_first_not_of('0');
    EXPECT_EQ(end - first, c.v == 0 ? 1 : ptrdiff_t(32 - written)) << c.v;
  }
}

TEST(PStrAppend, CutsAt255) {
  Buf a = Make("ab"), b = Make("cde");
  PStrAppend(a.b, b.b);
  EXPECT_EQ(Text(a.b), "abcde");
  // Appending a string to itself works because both lengths are read first: characters 1 to 5 are
  // copied to 6 to 10.
  PStrAppend(a.b, a.b);
  EXPECT_EQ(Text(a.b), "abcdeabcde");

  // 250 + 9 exceeds 255, so only 5 characters are added.
  Buf full = Make(std::string(250, 'x')), more = Make("123456789");
  PStrAppend(full.b, more.b);
  EXPECT_EQ(Text(full.b), std::string(250, 'x') + "12345");
}

TEST(PStrCopyAndEqual, LengthAndBytesBothCount) {
  Buf a = Make("MODULE"), d{};
  PStrCopy(d.b, a.b);
  EXPECT_EQ(Text(d.b), "MODULE");
  const struct {
    const char* x;
    const char* y;
    bool eq;
  } cases[] = {{"MODULE", "MODULE", true},
               {"MODULE", "module", false},
               {"MODULE", "MODUL", false},
               {"", "", true},
               {"A", "B", false}};
  for (const auto& c : cases) {
    Buf x = Make(c.x), y = Make(c.y);
    EXPECT_EQ(PStrEqual(x.b, y.b), c.eq) << c.x << " vs " << c.y;
  }
}
}  // namespace
