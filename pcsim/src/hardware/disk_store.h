// The sectors behind the BIOS disk service: drive A: (a 1.44 MB diskette) and one small hard
// disk, drive 80h. Kept sparse: a sector never written reads as zeros.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

namespace pcsim {

struct DiskGeometry {
  uint16_t cylinders;
  uint8_t heads;
  uint8_t sectors;  // per track, numbered from 1
};

inline constexpr uint32_t SectorCount(DiskGeometry g) { return uint32_t(g.cylinders) * g.heads * g.sectors; }

inline constexpr DiskGeometry kDisketteGeometry{80, 2, 18};
// 40 x 4 x 17 sectors of 512 bytes: 1.3 MB, a disk small enough to keep whole.
inline constexpr DiskGeometry kHardDiskGeometry{40, 4, 17};

class DiskStore {
 public:
  explicit DiskStore(DiskGeometry g) : geometry(g) {}
  // False when the address lies outside the disk (the BIOS's "sector not found").
  bool Read(uint16_t cylinder, uint8_t head, uint8_t sector, uint8_t* out) const;
  bool Write(uint16_t cylinder, uint8_t head, uint8_t sector, const uint8_t* in);
  // By logical block number, for the host (files put on a disk before a run, read after it).
  void ReadLba(uint32_t lba, uint8_t* out) const;
  void WriteLba(uint32_t lba, const uint8_t* in);

  DiskGeometry geometry;

 private:
  bool Lba(uint16_t cylinder, uint8_t head, uint8_t sector, uint32_t& lba) const;
  std::unordered_map<uint32_t, std::array<uint8_t, 512>> sectors_;
};

}  // namespace pcsim
