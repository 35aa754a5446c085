/*
 * Checks a cylinder, head and sector address, turns it into a block number and looks that up in a
 * map holding only the sectors that were written.
 */
#include "hardware/disk_store.h"

#include <cstring>

namespace pcsim {

bool DiskStore::Lba(uint16_t cylinder, uint8_t head, uint8_t sector, uint32_t& lba) const {
  if (cylinder >= geometry.cylinders || head >= geometry.heads || sector < 1 || sector > geometry.sectors) return false;
  // On the diskette, cylinder 1, head 0, sector 1 gives (1 * 2 + 0) * 18 + 0 = 36.
  lba = (uint32_t(cylinder) * geometry.heads + head) * geometry.sectors + (sector - 1u);
  return true;
}

bool DiskStore::Read(uint16_t cylinder, uint8_t head, uint8_t sector, uint8_t* out) const {
  uint32_t lba;
  if (!Lba(cylinder, head, sector, lba)) return false;
  ReadLba(lba, out);
  return true;
}

bool DiskStore::Write(uint16_t cylinder, uint8_t head, uint8_t sector, const uint8_t* in) {
  uint32_t lba;
  if (!Lba(cylinder, head, sector, lba)) return false;
  WriteLba(lba, in);
  return true;
}

void DiskStore::ReadLba(uint32_t lba, uint8_t* out) const {
  auto it = sectors_.find(lba);
  if (it == sectors_.end())
    std::memset(out, 0, 512);
  else
    std::memcpy(out, it->second.data(), 512);
}

// The index operator creates the sector on its first write.
void DiskStore::WriteLba(uint32_t lba, const uint8_t* in) { std::memcpy(sectors_[lba].data(), in, 512); }

}  // namespace pcsim
