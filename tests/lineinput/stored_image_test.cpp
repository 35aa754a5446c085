// The key assignment must be findable in the shipped program file: the marker, then the
// table area, byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The area is 151 bytes; what the assignment does not use is zero.
constexpr std::array<uint8_t, 151> ExpectedArea = {
    3,    0x00, 0x00, 4,    3,    0x00, 0x3B, 19,   3,    0x00, 0x47, 6,    3,    0x00, 0x4B, 8,    3,    0x00,
    0x4D, 9,    3,    0x00, 0x4F, 7,    3,    0x00, 0x52, 18,   3,    0x00, 0x53, 13,   3,    0x00, 0x73, 10,
    3,    0x00, 0x74, 11,   3,    0x00, 0x75, 14,   3,    0x00, 0x77, 15,   2,    0x01, 10,   2,    0x04, 9,
    2,    0x06, 11,   2,    0x07, 13,   2,    0x08, 12,   2,    0x0D, 3,    2,    0x10, 2,    2,    0x12, 5,
    2,    0x13, 8,    2,    0x14, 17,   2,    0x18, 16,   2,    0x19, 16,   2,    0x1B, 4,    2,    0x7F, 12,
    3,    0x11, 0x04, 7,    3,    0x11, 0x0C, 5,    3,    0x11, 0x13, 6,    3,    0x11, 0x19, 14,   0};

TEST(StoredImage, MarkerIsFollowedByTheTableArea) {
  std::ifstream f(TALLEX_COM_PATH, std::ios::binary);
  // Binary mode matters: the offsets and the comparison below need the file's bytes untranslated.
  ASSERT_TRUE(f) << "cannot open " << TALLEX_COM_PATH;
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());

  // The first byte, 10h, is 16, the length of the text after it, so the marker is 17 bytes. It is
  // joined on separately because 'e' is a hex digit and "\x10e" would read as one escape.
  const std::string marker = std::string(1, '\x10') + "editor key array";
  std::vector<size_t> found;
  // Adding on the left avoids unsigned wraparound: an image shorter than the marker gives no pass.
  for (size_t i = 0; i + marker.size() <= image.size(); ++i)
    if (std::equal(marker.begin(), marker.end(), image.begin() + long(i))) found.push_back(i);
  // Fatal, since found[0] is read next.
  ASSERT_EQ(found.size(), 1u) << "the marker must occur exactly once";

  // A marker at offset 1000 puts the area at 1017 to 1167.
  size_t area = found[0] + marker.size();
  ASSERT_LE(area + ExpectedArea.size(), image.size());
  const std::vector<uint8_t> stored(image.begin() + long(area), image.begin() + long(area + ExpectedArea.size()));
  // The zero tail is compared too, so a stray byte behind the last entry fails.
  EXPECT_EQ(stored, std::vector<uint8_t>(ExpectedArea.begin(), ExpectedArea.end()));
}

}  // namespace
