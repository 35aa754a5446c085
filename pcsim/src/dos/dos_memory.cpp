// DOS memory blocks: the MCB chain from kFirstMcb ('M' blocks, one 'Z' at the end), first-fit
// allocation, freeing and resizing as functions 48h, 49h and 4Ah do them.
#include "dos/dos.h"

namespace pcsim {

namespace {
// The block functions return one of these, or 0 for success.
constexpr int kErrChainBroken = 7, kErrNoMemory = 8, kErrBadBlock = 9;
}

// Walks the chain from the first header up to and including the 'Z' block. A header with any other
// type byte ends the walk quietly, so a broken chain yields the blocks before the break. The guard
// ends a chain that loops back on itself.
std::vector<Mcb> Dos::ReadMcbs() const {
  std::vector<Mcb> out;
  uint16_t seg = kFirstMcb;
  for (int guard = 0; guard < 4096; ++guard) {
    uint32_t a = Lin(seg, 0);
    char type = char(Rb(a));
    if (type != 'M' && type != 'Z') break;
    Mcb m;
    m.segment = seg;
    m.type = type;
    m.owner = Rw(a + 1);
    m.size = Rw(a + 3);
    for (int i = 0; i < 8; ++i) {
      char c = char(Rb(a + 8 + i));
      if (!c) break;
      m.name.push_back(c);
    }
    out.push_back(m);
    if (type == 'Z') break;
    // Sizes leave out the header's own paragraph, hence the extra 1.
    seg = uint16_t(seg + m.size + 1);
  }
  return out;
}

// The name is cleared only for a free block, so resizing an owned one keeps its name.
static void WriteMcb(std::vector<uint8_t>& mem, uint16_t seg, char type, uint16_t owner, uint16_t size) {
  uint32_t a = uint32_t(seg) << 4;
  mem[a] = uint8_t(type);
  mem[a + 1] = uint8_t(owner);
  mem[a + 2] = uint8_t(owner >> 8);
  mem[a + 3] = uint8_t(size);
  mem[a + 4] = uint8_t(size >> 8);
  if (owner == 0) std::memset(&mem[a + 8], 0, 8);
}

void Dos::SetMcbName(uint16_t blockSeg, const std::string& name) {
  uint32_t a = Lin(uint16_t(blockSeg - 1), 8);
  for (int i = 0; i < 8; ++i) Wb(a + i, i < int(name.size()) ? uint8_t(name[i]) : 0);
}

void Dos::MergeFree() {
  uint16_t seg = kFirstMcb;
  for (int guard = 0; guard < 4096; ++guard) {
    uint32_t a = Lin(seg, 0);
    char type = char(Rb(a));
    if (type != 'M') return;
    uint16_t owner = Rw(a + 1), size = Rw(a + 3);
    uint16_t next = uint16_t(seg + size + 1);
    uint32_t b = Lin(next, 0);
    char ntype = char(Rb(b));
    // The joined block takes the second one's type, so swallowing the 'Z' block makes this one the
    // new end. The header between them becomes usable space: free blocks of 10 and 20 paragraphs
    // give 31. The walk then stays on this header to join further free neighbours.
    if (owner == 0 && Rw(b + 1) == 0 && (ntype == 'M' || ntype == 'Z')) {
      WriteMcb(mem, seg, ntype, 0, uint16_t(size + 1 + Rw(b + 3)));
      continue;
    }
    seg = next;
  }
}

// On kErrNoMemory, `largest` holds the biggest free block. On success it covers only the free
// blocks passed over as too small.
int Dos::AllocBlock(uint16_t paras, uint16_t owner, uint16_t& segOut, uint16_t& largest) {
  MergeFree();
  largest = 0;
  uint16_t seg = kFirstMcb;
  for (int guard = 0; guard < 4096; ++guard) {
    uint32_t a = Lin(seg, 0);
    char type = char(Rb(a));
    if (type != 'M' && type != 'Z') return kErrChainBroken;
    uint16_t own = Rw(a + 1), size = Rw(a + 3);
    if (own == 0) {
      if (size >= paras) {
        if (size > paras) {
          // The remainder needs a header of its own: taking 40 from 100 paragraphs puts it at seg
          // + 41 with 59. It inherits the old type, so it must be written before `type` becomes
          // 'M'.
          WriteMcb(mem, uint16_t(seg + paras + 1), type, 0, uint16_t(size - paras - 1));
          type = 'M';
        }
        WriteMcb(mem, seg, type, owner, paras);
        segOut = uint16_t(seg + 1);
        return 0;
      }
      largest = std::max(largest, size);
    }
    if (type == 'Z') return kErrNoMemory;
    seg = uint16_t(seg + size + 1);
  }
  return kErrChainBroken;
}

int Dos::FreeBlock(uint16_t seg) {
  uint32_t a = Lin(uint16_t(seg - 1), 0);
  char type = char(Rb(a));
  if (type != 'M' && type != 'Z') return kErrBadBlock;
  // Neighbours are joined later, by MergeFree.
  Ww(a + 1, 0);
  return 0;
}

int Dos::ResizeBlock(uint16_t seg, uint16_t paras, uint16_t& largest) {
  uint16_t m = uint16_t(seg - 1);
  uint32_t a = Lin(m, 0);
  char type = char(Rb(a));
  if (type != 'M' && type != 'Z') return kErrBadBlock;
  uint16_t owner = Rw(a + 1);
  // Take in the free blocks that follow, then cut to size.
  uint16_t size = Rw(a + 3);
  while (type == 'M') {
    uint16_t next = uint16_t(m + size + 1);
    uint32_t b = Lin(next, 0);
    char ntype = char(Rb(b));
    if ((ntype != 'M' && ntype != 'Z') || Rw(b + 1) != 0) break;
    size = uint16_t(size + 1 + Rw(b + 3));
    type = ntype;
  }
  if (paras > size) {
    // A failed request still leaves the block grown over the free space behind it, and `largest`
    // reports that size.
    WriteMcb(mem, m, type, owner, size);
    largest = size;
    return kErrNoMemory;
  }
  if (size > paras) {
    WriteMcb(mem, uint16_t(m + paras + 1), type, 0, uint16_t(size - paras - 1));
    type = 'M';
  }
  WriteMcb(mem, m, type, owner, paras);
  return 0;
}

void Dos::FreeOwnedBy(uint16_t psp) {
  for (const Mcb& m : ReadMcbs())
    if (m.owner == psp) Ww(Lin(m.segment, 1), 0);
  MergeFree();
}

}  // namespace pcsim
