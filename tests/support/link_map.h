// Reads symbol addresses and section sizes out of the linker maps that dos_com writes beside
// each .COM, so that scenarios can find our handlers and data in the emulated memory.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LinkMap {
 public:
  explicit LinkMap(const std::string& program);  // "MONPROBE": reads <dosbin>/MONPROBE.map
  static LinkMap File(const std::string& path);  // a map by its path
  bool Loaded() const { return !text_.empty(); }
  // Offset in the program's segment of a global symbol.
  std::optional<uint16_t> Symbol(const std::string& name) const;
  // The same for a symbol the caller cannot do without: throws std::runtime_error naming the
  // symbol and the map when it is missing, which fails the test that asked.
  uint16_t Require(const std::string& name) const;
  // Size in bytes of an input section such as ".text.SampleTick".
  std::optional<uint16_t> SectionSize(const std::string& name) const;
  // Its address; output sections (".text", ".startup") are found the same way.
  std::optional<uint16_t> SectionAddress(const std::string& name) const;

  struct Range {
    uint32_t Begin, End;
  };
  // The code (.text input sections) whose section name or object path contains `objects`,
  // but none of `except`, in address order with adjacent ranges merged. Whole-program
  // compiling puts every compiled function in one object, so it is then found by its
  // section's name (".text.<mangled name>"); assembly keeps its own object.
  std::vector<Range> CodeOf(const std::string& objects, const std::vector<std::string>& except = {}) const;

  struct InputSection {
    std::string Name;  // ".text.SampleTick", ".bss.InputText"
    uint16_t Address, Size;
    std::string Object;  // the object file's path as the linker wrote it
  };
  // Every input section of the program the link kept (at a non-zero address; the line tables
  // are not the program's), fill excluded, in map order.
  std::vector<InputSection> InputSections() const;

  struct Place {
    uint16_t Address;
    std::string Name;
  };
  // The global symbols and the functions' own sections (".text.NAME", demangled), in address
  // order: what "symbol + offset" names an address by.
  std::vector<Place> Places() const;
  // A C++ symbol's name as written ("CounterPopup(FarPtr)"); any other name as it is.
  static std::string Demangled(const std::string& name);
  // "Name+0x1A" for the nearest place at or below `address`.
  std::string PlaceOf(uint16_t address) const;

 private:
  LinkMap() = default;
  std::optional<std::pair<uint16_t, uint16_t>> FindSection(const std::string& name) const;  // address, size
  std::string path_;
  std::string text_;
};
