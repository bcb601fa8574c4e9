/*
 * Stores an image as a grid of 256 by 256 pixel blocks whose memory comes from a paging pool when
 * a block is first locked for writing. Between Lock and Unlock a single cursor holds at most one
 * block locked in the pool, and moving it across a block edge trades one lock for the next. The
 * depth classes supply the pixel access, while this base handles blocks, locks and coordinates.
 * Each possible write gives a block a new stamp, which makes its cached levels out of date.
 * Growing and shrinking move block records within the grid without copying pixels, and the image
 * offset records the shift.
 */
#include "KxVOffscreen.h"

#include <cstring>
#include <new>

#include "KxSwapBlock.h"
#include "KxVOffscreen16Bit.h"
#include "KxVOffscreen1Bit.h"
#include "KxVOffscreen24Bit.h"
#include "KxVOffscreen2Bit.h"
#include "KxVOffscreen32Bit.h"
#include "KxVOffscreen8Bit.h"
#include "KxVirtualMemory.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"

namespace {

// Rectangles that do not meet give the empty rectangle instead of one with its edges crossed.
KxRect Intersect(const RECT& a, const RECT& b) {
  KxRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
  if (r.IsRectEmpty()) r.SetRectEmpty();
  return r;
}

// An empty side is left out, so adding a first block to an empty area does not stretch the result
// to the origin.
KxRect Union(const RECT& a, const RECT& b) {
  const KxRect ka(a);
  const KxRect kb(b);
  if (ka.IsRectEmpty()) return kb;
  if (kb.IsRectEmpty()) return ka;
  return KxRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
}

// Block counts stay far below what an int index can address.
constexpr int64_t kMaxBlocks = 1 << 20;  // keeps every block edge (c + 1) * 256 inside int

// Rounds up: 0 pixels need 0 blocks, 256 need 1 and 257 need 2. The 64-bit argument keeps the
// addition from overflowing for widths near the int limit.
int BlocksFor(int64_t pixels) { return static_cast<int>((pixels + KxVOffscreen::kBlockEdge - 1) / KxVOffscreen::kBlockEdge); }

}  // namespace

// ---- Creation and deletion ----

KxVOffscreen* KxVOffscreen::CreateOffscreen(int depth) {
  switch (depth) {
    case 1: return new KxVOffscreen1Bit();
    case 2: return new KxVOffscreen2Bit();
    case 8: return new KxVOffscreen8Bit();
    case 16: return new KxVOffscreen16Bit();
    case 24: return new KxVOffscreen24Bit();
    case 32: return new KxVOffscreen32Bit();
    // A depth without a class gives null, so callers have to test the result.
    default: return nullptr;
  }
}

void KxVOffscreen::DeleteOffscreen(KxVOffscreen* image) { delete image; }

KxVOffscreen::KxVOffscreen() = default;

KxVOffscreen::~KxVOffscreen() {
  // The pool owns the block memory, so the blocks go back while m_pool is still set. An image that
  // was never created has no pool and nothing to free.
  if (m_pool) DestroyAllBlock();
}

// Forgets the pool without freeing anything, so the blocks must be gone before this runs; Destroy
// keeps that order. The depth survives, since Initialize passes the current one back in.
void KxVOffscreen::InitializeCommon(int depth) {
  m_resolution = 0.0;
  m_offset = KxPoint(0, 0);
  m_pool = nullptr;
  m_width = m_height = 0;
  m_depth = depth;
  m_rowBytes = 0;
  m_across = m_down = 0;
  m_lockCount = 0;
  m_write = 0;
  m_clearByte = 0;
  m_clearColor = 0x00FFFFFF;
  m_clearEnabled = 1;
  m_transparency = 256;
}

void KxVOffscreen::Initialize() { InitializeCommon(m_depth); }

void KxVOffscreen::Create(KxVirtualMemory* pool, int width, int height, double resolution) {
  // A second creation must not strand the blocks of the first.
  if (m_pool) Destroy();
  m_pool = pool;
  m_resolution = resolution;
  // A negative size counts as 0. Such an image has no blocks, and GetBlockIndex answers -1 for
  // every point.
  m_width = width > 0 ? width : 0;
  m_height = height > 0 ? height : 0;
  // A block row is 256 pixels of m_depth bits, which is 32 * m_depth bytes: 32 at 1 bit, 1024 at
  // 32 bits.
  m_rowBytes = 32 * m_depth;
  m_across = BlocksFor(m_width);
  m_down = BlocksFor(m_height);
  try {
    // Too many blocks is treated like a failed allocation, so both end in Destroy and error 8. A
    // grid of 1024 by 1024 blocks is exactly at the limit and still passes.
    if (static_cast<int64_t>(m_across) * m_down > kMaxBlocks) throw std::bad_alloc();
    InitBlock();
  } catch (const std::bad_alloc&) {
    Destroy();
    kxThrowError(8);
  }
}

// Builds the cells row by row, so block (column, row) has index row * m_across + column. Cells at
// the right and bottom keep their full size even where the image ends inside them. Old record
// pointers are dropped without being freed, so the caller must have freed or saved them.
void KxVOffscreen::InitBlock() {
  m_levels.Clear();
  m_blocks.clear();
  m_blocks.reserve(static_cast<size_t>(m_across) * static_cast<size_t>(m_down));
  for (int r = 0; r < m_down; ++r) {
    for (int c = 0; c < m_across; ++c) {
      m_blocks.emplace_back(KxRect(c * kBlockEdge, r * kBlockEdge, (c + 1) * kBlockEdge, (r + 1) * kBlockEdge), nullptr);
    }
  }
}

// Returns the image to its uncreated state. The blocks are freed first because Initialize clears
// the pool pointer they are freed through.
void KxVOffscreen::Destroy() {
  if (!m_pool) return;
  DestroyAllBlock();
  m_blocks.clear();
  m_levels.Clear();
  m_cursor = KxVOffscreenCursor();
  Initialize();
}

// Takes over depth, size and resolution only; no pixels are copied. The new image uses the pool
// from kxGetVirtualMemory, not m_pool, which matters for SwapBlock, as that demands the same pool
// on both sides. The caller owns the result.
KxVOffscreen* KxVOffscreen::CreateSameSizeOffscr() const {
  KxVOffscreen* image = CreateOffscreen(m_depth);
  if (!image) return nullptr;
  try {
    image->Create(kxGetVirtualMemory(), m_width, m_height, m_resolution);
  } catch (...) {
    DeleteOffscreen(image);
    throw;
  }
  return image;
}

// ---- Base versions of the depth operations ----

void KxVOffscreen::NextCursorX() { StepCursorX(1); }
// StepCursorX counts on this call to advance both m_x and the address inside a block; the base
// version moves neither.
void KxVOffscreen::NextCursorXFastest() {}
void KxVOffscreen::PrevCursorX() { StepCursorX(-1); }
void KxVOffscreen::PrevCursorXFastest() {}
uint32_t KxVOffscreen::GetColor() { return 0; }
uint8_t KxVOffscreen::Get1BitColorFast() { return 0; }
uint8_t KxVOffscreen::Get1BitColor() { return 0; }
uint8_t KxVOffscreen::Get2BitColorFast() { return 0; }
uint8_t KxVOffscreen::Get2BitColor() { return 0; }
uint8_t KxVOffscreen::Get8BitColorFast() { return 0; }
uint8_t KxVOffscreen::Get8BitColor() { return 0; }
uint32_t KxVOffscreen::Get16BitColorFast() { return 0; }
uint32_t KxVOffscreen::Get16BitColor() { return 0; }
uint32_t KxVOffscreen::Get24BitColorFast() { return 0; }
uint32_t KxVOffscreen::Get24BitColor() { return 0; }
uint32_t KxVOffscreen::Get32BitColorFast() { return 0; }
uint32_t KxVOffscreen::Get32BitColor() { return 0; }
void KxVOffscreen::SetColor(uint32_t) {}
void KxVOffscreen::Set1BitColor(uint8_t) {}
void KxVOffscreen::Set2BitColor(uint8_t) {}
void KxVOffscreen::Set8BitColor(uint8_t) {}
void KxVOffscreen::Set16BitColor(uint32_t) {}
void KxVOffscreen::Set24BitColor(uint32_t) {}
void KxVOffscreen::Set32BitColor(uint32_t) {}
uint32_t KxVOffscreen::MakeNativeColor(uint32_t) { return 0; }
uint8_t KxVOffscreen::Get8BitImageFast() { return 0; }
uint8_t KxVOffscreen::Get8BitImage() { return 0; }
uint32_t KxVOffscreen::Get24BitImageFast() { return 0; }
uint32_t KxVOffscreen::Get24BitImage() { return 0; }
uint8_t KxVOffscreen::Get8BitMaskFast() { return 0; }
uint8_t KxVOffscreen::Get8BitMask() { return 0; }
void KxVOffscreen::SetCurrentCursorAddress(int, int) {}
bool KxVOffscreen::IsPieceEmpty(const uint8_t*, const RECT&, const KxRect&) const { return false; }
int KxVOffscreen::HasContentAtCursor() { return 0; }

// ---- Access to blocks ----

uint8_t* KxVOffscreen::LockBlock(int index) {
  // The index is not checked here, so it must lie in the grid.
  KxVOffscreenBlock& cell = m_blocks[static_cast<size_t>(index)];
  KxSwapBlock* record = cell.GetSwapBlock();
  bool fresh = false;
  if (!record) {
    // Reading never creates a block.
    if (!m_write) return nullptr;
    record = m_pool->Allocate(static_cast<uint32_t>(GetBlockBytes()));
    // The cell takes the record before the lock is tried, so if the lock fails DestroyBlock can
    // still free it.
    cell.SetSwapBlock(record);
    if (m_breakAllowed) {
      // On an image that allows breaking, a new block may be dropped by the pool unless it lies in
      // the protected area.
      const bool keep = !m_protect.IsRectEmpty() && IsProtected(index);
      record->SetTemporary(keep ? 0 : 1);
      record->SetAbsoluteProtect(keep ? 1 : 0);
    }
    fresh = true;
  }
  // Memory that was neither resident nor just read back holds nothing defined: a new block,
  // a block never written out, or a temporary block whose content was dropped.
  const bool wasResident = record->IsOnMemory() && !fresh;
  int loaded = 0;
  void* address = m_pool->Lock(record, m_write, &loaded);
  if (!address) {
    // The pool's own error code is passed on; 8 stands in when it reports none.
    const int error = m_pool->GetLastLockError();
    kxThrowError(error ? error : 8);
  }
  // With m_clearEnabled at 0 the caller gets the memory as it comes and has to fill it.
  if (!wasResident && !loaded && m_clearEnabled) {
    ClearBlock(static_cast<uint8_t*>(address));
    // Clearing changes the content even under a read lock, where the touch below does not happen.
    TouchBlock(index);
  }
  // Whatever a writer does with the block from here on makes its levels out of date; so does
  // the unlock (below), for writes between a reader's look at the levels and the unlock.
  if (m_write) TouchBlock(index);
  return static_cast<uint8_t*>(address);
}

// Gives the block the next value of a clock shared by the whole image, so levels kept under the
// earlier stamp no longer match in GetLevelCells. On wrapping round the clock skips 0, the value
// GetBlockStamp returns for an index outside the grid.
void KxVOffscreen::TouchBlock(int index) {
  if (index < 0 || index >= static_cast<int>(m_blocks.size())) return;
  if (++m_stampClock == 0) ++m_stampClock;
  m_blocks[static_cast<size_t>(index)].SetStamp(m_stampClock);
}

uint32_t KxVOffscreen::GetBlockStamp(int index) const {
  const KxVOffscreenBlock* cell = GetBlock(index);
  return cell ? cell->GetStamp() : 0;
}

// Both changes of the flag stamp the held block. When writing is turned off this is the last
// chance to do so, because UnlockBlock stamps only while m_write is set.
void KxVOffscreen::SetWriteFlag(int write) {
  if (write != m_write && m_cursor.m_index >= 0 && m_cursor.m_base) TouchBlock(m_cursor.m_index);
  m_write = write;
}

// Works on the block the cursor holds. The result is null when no block is held, when this depth
// has no cells at the level, or when no current level is kept and make is 0.
const uint8_t* KxVOffscreen::GetLevelCells(int level, int make) {
  const int index = m_cursor.m_index;
  if (index < 0 || !m_cursor.m_base || !KxVOffscreenLevels::CellBytes(m_depth, level)) return nullptr;
  // The stamp is part of the lookup, so a level made before the latest touch is not found and is
  // built again from the pixels.
  const uint32_t stamp = GetBlockStamp(index);
  if (const uint8_t* kept = m_levels.Find(index, level, stamp)) return kept;
  if (!make) return nullptr;
  return m_levels.Make(index, level, stamp, m_depth, m_cursor.m_base, GetBlockRowBytes());
}

// Must run while m_write still has the value the block was used under, since that decides whether
// it is stamped. A block without a record is passed over, just as LockBlock took no pool lock for
// it.
void KxVOffscreen::UnlockBlock(int index) {
  if (index < 0 || index >= static_cast<int>(m_blocks.size())) return;
  if (KxSwapBlock* record = m_blocks[static_cast<size_t>(index)].GetSwapBlock()) {
    if (m_write) TouchBlock(index);
    m_pool->Unlock(record);
  }
}

// Leaves m_index as it was; callers that move off the block set it themselves.
void KxVOffscreen::ReleaseCursorBlock() {
  // The cursor holds a pool lock exactly when it has a base address.
  if (m_cursor.m_index >= 0 && m_cursor.m_base) UnlockBlock(m_cursor.m_index);
  m_cursor.m_base = nullptr;
  m_cursor.m_address = nullptr;
}

// The previous block must have been released already, because its base address is overwritten here
// and its pool lock could no longer be given back.
void KxVOffscreen::EnterBlock(int index) {
  m_cursor.m_index = index;
  m_cursor.m_base = nullptr;
  m_cursor.m_address = nullptr;
  try {
    // A null base with a valid index is a normal outcome: the block does not exist and the image
    // is only being read.
    m_cursor.m_base = LockBlock(index);
  } catch (...) {
    // Leave the cursor off every block so that no later unlock drops a lock it never took.
    m_cursor.m_index = -1;
    throw;
  }
  SetCurrentCursorAddress(m_cursor.m_x, m_cursor.m_y);
}

// ---- Image lock and cursor ----

void KxVOffscreen::Lock(int x, int y, int write) {
  // A write lock over a read lock: the block the cursor holds may be written from now on.
  if (write && !m_write && m_lockCount > 0 && m_cursor.m_index >= 0 && m_cursor.m_base) TouchBlock(m_cursor.m_index);
  // Set before any block is entered, because LockBlock looks at the flag to decide whether a
  // missing block is created. A read lock nested in a write lock leaves it set.
  if (write) m_write = 1;
  // Only the outermost lock enters a block from scratch. Nested locks move the same cursor, and
  // their Unlock does not move it back.
  if (m_lockCount++ == 0) {
    m_cursor.m_x = x;
    m_cursor.m_y = y;
    try {
      SetCurrentBlock();
    } catch (...) {
      if (--m_lockCount == 0) m_write = 0;
      throw;
    }
  } else {
    try {
      MoveCursor(x, y);
    } catch (...) {
      --m_lockCount;
      throw;
    }
  }
}

void KxVOffscreen::Unlock() {
  // An Unlock without a matching Lock is ignored, so the count cannot go below 0.
  if (m_lockCount == 0) return;
  if (--m_lockCount > 0) return;
  // The block is released before m_write is cleared, or UnlockBlock would not stamp it after a
  // write.
  ReleaseCursorBlock();
  m_cursor.m_index = -1;
  m_write = 0;
}

void KxVOffscreen::SetCurrentBlock() {
  const int index = GetBlockIndex(m_cursor.m_x, m_cursor.m_y);
  // A position outside the image is allowed. The cursor keeps its coordinates but holds no block,
  // and a later step can bring it back in.
  if (index < 0) {
    m_cursor.m_index = -1;
    m_cursor.m_base = nullptr;
    m_cursor.m_address = nullptr;
    return;
  }
  EnterBlock(index);
}

void KxVOffscreen::MoveCursorTo(int index, int x, int y) {
  // The pool lock can stay as it is when the block is unchanged and is either held, missing but
  // only being read, or outside the image.
  if (index == m_cursor.m_index && (m_cursor.m_base || !m_write || index < 0)) {
    m_cursor.m_x = x;
    m_cursor.m_y = y;
    if (index >= 0) SetCurrentCursorAddress(x, y);
    return;
  }
  // A block that a read lock found missing is entered again once the image is written:
  // its cursor holds no pool lock, so nothing is locked twice.
  ReleaseCursorBlock();
  // The coordinates are set first because EnterBlock works out the pixel address from them.
  m_cursor.m_x = x;
  m_cursor.m_y = y;
  if (index < 0) {
    m_cursor.m_index = -1;
    return;
  }
  EnterBlock(index);
}

void KxVOffscreen::MoveCursor(int x, int y) { MoveCursorTo(GetBlockIndex(x, y), x, y); }

// Skips the test against the image size, so the point must lie inside the image.
void KxVOffscreen::MoveCursorFast(int x, int y) { MoveCursorTo(GetBlockIndexFast(x, y), x, y); }

// Neither checks nor changes the block, so the point must lie in the one the cursor is on.
void KxVOffscreen::MoveCursorFastest(int x, int y) {
  SetCurrentCursorAddress(x, y);
  m_cursor.m_x = x;
  m_cursor.m_y = y;
}

void KxVOffscreen::StepCursorY(int dy) {
  const int y = m_cursor.m_y + dy;
  // Within a block one row down is m_rowBytes further on. Going from y 255 to 256 leaves the
  // block, so it is released and the one below is locked.
  if (m_cursor.m_index >= 0 && m_blocks[static_cast<size_t>(m_cursor.m_index)].IsInsideY(y)) {
    m_cursor.m_y = y;
    if (m_cursor.m_address) m_cursor.m_address += dy * m_rowBytes;
    return;
  }
  ReleaseCursorBlock();
  m_cursor.m_y = y;
  SetCurrentBlock();
}

void KxVOffscreen::StepCursorX(int dx) {
  const int x = m_cursor.m_x + dx;
  // The test is against the block and not the image: at a width of 300, a step from x 299 to 300
  // stays in the second block, which reaches to 511.
  if (m_cursor.m_index >= 0 && m_blocks[static_cast<size_t>(m_cursor.m_index)].IsInsideX(x)) {
    // A missing block has no address to move, so only m_x changes. Otherwise the depth class takes
    // the step, since at 1 or 2 bits a pixel is less than a byte.
    if (!m_cursor.m_address) {
      m_cursor.m_x = x;
    } else if (dx > 0) {
      NextCursorXFastest();
    } else {
      PrevCursorXFastest();
    }
    return;
  }
  ReleaseCursorBlock();
  m_cursor.m_x = x;
  SetCurrentBlock();
}

void KxVOffscreen::NextCursorY() { StepCursorY(1); }
void KxVOffscreen::PrevCursorY() { StepCursorY(-1); }

// Checks nothing: the cursor must hold an address and the next row must lie in the same block.
void KxVOffscreen::NextCursorYFastest() {
  ++m_cursor.m_y;
  m_cursor.m_address += m_rowBytes;
}

void KxVOffscreen::PrevCursorYFastest() {
  --m_cursor.m_y;
  m_cursor.m_address -= m_rowBytes;
}

// Returning 1 does not promise memory: for a missing block under a read lock the address is null.
// The rectangle is the full cell, which may reach past the image.
int KxVOffscreen::GetCurrentBlock(KxRect& rect, uint8_t*& address) {
  if (m_cursor.m_index < 0) return 0;
  rect = m_blocks[static_cast<size_t>(m_cursor.m_index)].GetRect();
  address = m_cursor.m_base;
  return 1;
}

// Takes four neighbouring bytes at once, in memory order; memcpy lets the address be unaligned. In
// 8-bit rows of 256 bytes the cursor must be at column 252 of the block or before, so that all
// four belong to the same row.
uint32_t KxVOffscreen::Get8BitColorOnlyQuad() {
  if (!m_cursor.m_address) return 0;
  uint32_t quad;
  std::memcpy(&quad, m_cursor.m_address, sizeof quad);
  return quad;
}

void KxVOffscreen::Set8BitColorOnlyQuad(uint32_t quad) {
  if (m_cursor.m_address) std::memcpy(m_cursor.m_address, &quad, sizeof quad);
}

uint8_t* KxVOffscreen::SetCurrentCursorAddressFake32(int x, int y) {
  if (!m_cursor.m_base || m_cursor.m_index < 0) return nullptr;
  const KxRect& rect = m_blocks[static_cast<size_t>(m_cursor.m_index)].GetRect();
  // At 32 bits a row has 1024 bytes, so point (300, 2) in the block starting at (256, 0) lies at 2
  // * 1024 + 44 * 4 = 2224.
  const long offset = static_cast<long>(y - rect.top) * m_rowBytes + static_cast<long>(x - rect.left) * 4;
  // Four bytes a pixel fit only 32-bit blocks; an address past the block is refused.
  if (offset < 0 || offset + 4 > static_cast<long>(GetBlockBytes())) return nullptr;
  return m_cursor.m_base + offset;
}

// Inside the current block only an address is worked out, and the cursor's own coordinates stay
// put. For a point in another block the cursor really moves, because that block has to be locked;
// this path does not check the image size.
uint8_t* KxVOffscreen::MoveCursorFake32(int x, int y) {
  if (m_cursor.m_index >= 0 && m_blocks[static_cast<size_t>(m_cursor.m_index)].IsInside(x, y)) {
    return SetCurrentCursorAddressFake32(x, y);
  }
  MoveCursorFast(x, y);
  return m_cursor.m_address;
}

int KxVOffscreen::CheckBlockLock(int index) const {
  const KxVOffscreenBlock* cell = GetBlock(index);
  return cell && cell->GetSwapBlock() ? cell->GetSwapBlock()->IsLocked() : 0;
}

// ---- Blocks ----

const KxVOffscreenBlock* KxVOffscreen::GetBlock(int index) const {
  if (index < 0 || index >= static_cast<int>(m_blocks.size())) return nullptr;
  return &m_blocks[static_cast<size_t>(index)];
}

KxSwapBlock* KxVOffscreen::GetRecord(int index) const {
  const KxVOffscreenBlock* cell = GetBlock(index);
  return cell ? cell->GetSwapBlock() : nullptr;
}

int KxVOffscreen::GetBlockCount(int* across, int* down) const {
  if (across) *across = m_across;
  if (down) *down = m_down;
  return m_across * m_down;
}

int KxVOffscreen::GetBlockIndex(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return -1;
  return GetBlockIndexFast(x, y);
}

int KxVOffscreen::GetBlockAreaIndex(const KxRect& rect, int& firstColumn, int& lastColumn, int& firstRow,
                                    int& lastRow) const {
  // When the rectangle misses the image the result is 0 and the four outputs are left unset.
  const KxRect r = Intersect(rect, GetRect());
  if (r.IsRectEmpty()) return 0;
  firstColumn = r.left >> kBlockShift;
  // The right edge is exclusive, hence the - 1: a right edge of 256 ends in column 0, one of 257
  // in column 1.
  lastColumn = (r.right - 1) >> kBlockShift;
  firstRow = r.top >> kBlockShift;
  lastRow = (r.bottom - 1) >> kBlockShift;
  return (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
}

int KxVOffscreen::GetBlockArea(const KxRect& rect, KxTArray<RECT>& out, int clip) const {
  out.SetSize(0);
  int c0, c1, r0, r1;
  if (!GetBlockAreaIndex(rect, c0, c1, r0, r1)) return 0;
  // Without clip the blocks are still cut to the image, so those at its right and bottom edges do
  // not reach past it.
  const KxRect bounds = clip ? Intersect(rect, GetRect()) : GetRect();
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      out.Add(Intersect(m_blocks[static_cast<size_t>(r * m_across + c)].GetRect(), bounds));
    }
  }
  return out.GetSize();
}

// Unlike the list version, this one never cuts to the image size: unless clip is exactly 1, the
// block's full rectangle is returned.
int KxVOffscreen::GetBlockArea(const KxRect& rect, int index, RECT* out, int clip) const {
  const KxVOffscreenBlock* cell = GetBlock(index);
  if (!cell || !out) return 0;
  const KxRect inter = Intersect(cell->GetRect(), rect);
  if (inter.IsRectEmpty()) return 0;
  *out = clip == 1 ? inter : cell->GetRect();
  return 1;
}

int KxVOffscreen::GetBlockExist(int x, int y) const { return GetBlockExist(GetBlockIndex(x, y)); }
int KxVOffscreen::GetBlockExist(int index) const { return GetRecord(index) ? 1 : 0; }

int KxVOffscreen::IsCreatedBlockByIndex(int column, int row) const {
  if (column < 0 || row < 0 || column >= m_across || row >= m_down) return 0;
  return GetBlockExist(row * m_across + column);
}

int KxVOffscreen::CheckAreaType(int x, int y) const { return CheckAreaType(GetBlockIndex(x, y)); }

// Separates a block that has no record from one that has a record the pool reports as not enabled.
int KxVOffscreen::CheckAreaType(int index) const {
  const KxSwapBlock* record = GetRecord(index);
  if (!record) return AREA_NONE;
  return record->IsEnable() ? AREA_EXIST : AREA_EMPTY;
}

int KxVOffscreen::IsBlockOnMemory(int x, int y) const { return IsBlockOnMemory(GetBlockIndex(x, y)); }

int KxVOffscreen::IsBlockOnMemory(int index) const {
  const KxSwapBlock* record = GetRecord(index);
  // A block without a record, or an index outside the grid, answers 1: there is nothing to read
  // back.
  return record ? record->IsOnMemory() : 1;
}

int KxVOffscreen::IsBlockAbsoluteProtect(int x, int y) const { return IsBlockAbsoluteProtect(GetBlockIndex(x, y)); }

int KxVOffscreen::IsBlockAbsoluteProtect(int index) const {
  const KxSwapBlock* record = GetRecord(index);
  return record ? record->IsAbsoluteProtect() : 1;
}

int KxVOffscreen::DestroyBlock(int index) {
  KxSwapBlock* record = GetRecord(index);
  if (!record) return 0;
  if (index == m_cursor.m_index) {
    // The cursor must not keep an address into memory that goes back to the pool.
    m_cursor.m_base = nullptr;
    m_cursor.m_address = nullptr;
  }
  m_pool->Free(record);
  // The cell stays in the grid, and the next write lock gives it a new record.
  m_blocks[static_cast<size_t>(index)].SetSwapBlock(nullptr);
  TouchBlock(index);
  // Levels are looked up by block index, so those of the old block must not remain for a block
  // created here later.
  m_levels.Drop(index);
  return 1;
}

// Exchanges a block between two images by trading records, without copying pixels. Either side may
// have none, so a block can also simply move across. The result is 0, with nothing changed, unless
// pool, depth, size and grid match and neither image is locked.
int KxVOffscreen::SwapBlock(KxVOffscreen& other, int index) {
  if (&other == this || m_pool != other.m_pool || m_depth != other.m_depth || m_width != other.m_width ||
      m_height != other.m_height || m_across != other.m_across || m_down != other.m_down)
    return 0;
  if (index < 0 || index >= static_cast<int>(m_blocks.size())) return 0;
  if (m_lockCount || other.m_lockCount || m_breakAllowed || other.m_breakAllowed) return 0;
  KxSwapBlock* mine = GetRecord(index);
  KxSwapBlock* theirs = other.GetRecord(index);
  for (const KxSwapBlock* record : {mine, theirs})
    if (record && (record->IsLocked() || record->IsTemporary() || record->IsAbsoluteProtect())) return 0;
  // Neither cursor may stay on the block it gives away (unlocked, it holds no pool lock).
  for (KxVOffscreen* image : {this, &other})
    if (image->m_cursor.m_index == index) {
      image->m_cursor.m_index = -1;
      image->m_cursor.m_base = nullptr;
      image->m_cursor.m_address = nullptr;
    }
  m_blocks[static_cast<size_t>(index)].SetSwapBlock(theirs);
  other.m_blocks[static_cast<size_t>(index)].SetSwapBlock(mine);
  for (KxVOffscreen* image : {this, &other}) {
    image->TouchBlock(index);
    image->m_levels.Drop(index);
  }
  return 1;
}

int KxVOffscreen::DestroyBlock(int x, int y) {
  const int index = GetBlockIndex(x, y);
  return index < 0 ? 0 : DestroyBlock(index);
}

int KxVOffscreen::DestroyBlockByIndex(int column, int row) {
  if (column < 0 || row < 0 || column >= m_across || row >= m_down) return 0;
  return DestroyBlock(row * m_across + column);
}

void KxVOffscreen::DestroyAllBlock() {
  for (int i = 0; i < static_cast<int>(m_blocks.size()); ++i) DestroyBlock(i);
}

// The records stay in their cells, so the blocks still exist afterwards and LockBlock asks the
// pool for their memory again.
void KxVOffscreen::UnloadAllBlock() {
  for (const KxVOffscreenBlock& cell : m_blocks) {
    KxSwapBlock* record = cell.GetSwapBlock();
    if (record && record->IsOnMemory()) m_pool->Purge(record);
  }
}

uint64_t KxVOffscreen::GetUsedMemory(int residentOnly) const {
  uint64_t total = 0;
  for (const KxVOffscreenBlock& cell : m_blocks) {
    const KxSwapBlock* record = cell.GetSwapBlock();
    if (record && (!residentOnly || record->IsOnMemory())) total += record->GetSize();
  }
  return total;
}

// ---- Protection from paging ----

int KxVOffscreen::IsProtected(int index) const {
  if (m_across <= 0 || m_down <= 0 || index < 0) return 0;
  // Testing one corner is enough because the protected area starts on block edges: SetProtectArea
  // rounds outwards and SetProtectBlockArea adds whole cells.
  const POINT corner{(index % m_across) * kBlockEdge, (index / m_across) * kBlockEdge};
  return m_protect.PtInRect(corner) ? 1 : 0;
}

void KxVOffscreen::ClearProtectArea() {
  m_protect.SetRectEmpty();
  for (const KxVOffscreenBlock& cell : m_blocks) {
    KxSwapBlock* record = cell.GetSwapBlock();
    if (!record) continue;
    // Only an image that allows breaking may have its pixels dropped by the pool.
    if (m_breakAllowed) record->SetTemporary(1);
    record->SetAbsoluteProtect(0);
  }
}

void KxVOffscreen::SetProtectArea(const KxRect& rect) {
  ClearProtectArea();
  const KxRect r = Intersect(rect, GetRect());
  if (rect.IsRectEmpty() || r.IsRectEmpty()) return;
  // Rounds outwards to whole blocks: 100 to 300 becomes 0 to 512. Records that exist are marked
  // below; on an image that allows breaking, blocks created later get their marks in LockBlock.
  m_protect = KxRect((r.left / kBlockEdge) * kBlockEdge, (r.top / kBlockEdge) * kBlockEdge,
                     ((r.right - 1) / kBlockEdge + 1) * kBlockEdge, ((r.bottom - 1) / kBlockEdge + 1) * kBlockEdge);
  for (int i = 0; i < static_cast<int>(m_blocks.size()); ++i) {
    KxSwapBlock* record = m_blocks[static_cast<size_t>(i)].GetSwapBlock();
    if (record && IsProtected(i)) {
      record->SetTemporary(0);
      record->SetAbsoluteProtect(1);
    }
  }
}

// Protects only the block under the rectangle's top left corner and adds it to the area already
// protected. The area is a single bounding rectangle, so adding blocks (0, 0) and (1, 1) also
// covers the two between them for IsProtected.
void KxVOffscreen::SetProtectBlockArea(const KxRect& rect) {
  if (rect.IsRectEmpty()) return;
  const int index = GetBlockIndex(rect.left, rect.top);
  if (index < 0) return;
  if (KxSwapBlock* record = GetRecord(index)) {
    record->SetTemporary(0);
    record->SetAbsoluteProtect(1);
  }
  m_protect = Union(m_protect, m_blocks[static_cast<size_t>(index)].GetRect());
}

// ---- Growing and shrinking ----

void KxVOffscreen::RebuildGrid(int across, int down, int columnShift, int rowShift, int keepFirstColumn,
                               int keepFirstRow) {
  // Records of the old cells (row i, column j) move to (i + rowShift, j + columnShift); old
  // cells outside the kept range have been emptied by the caller.
  std::vector<KxSwapBlock*> records(m_blocks.size(), nullptr);
  // The pointers are saved first because InitBlock empties the cells. It also empties the levels,
  // which are kept by index and would now belong to other blocks.
  for (size_t i = 0; i < m_blocks.size(); ++i) records[i] = m_blocks[i].GetSwapBlock();
  const int oldAcross = m_across;
  const int oldDown = m_down;
  const int oldCursor = m_cursor.m_index;
  m_across = across;
  m_down = down;
  InitBlock();
  m_cursor.m_index = -1;
  for (int r = keepFirstRow; r < oldDown; ++r) {
    for (int c = keepFirstColumn; c < oldAcross; ++c) {
      const int nr = r + rowShift;
      const int nc = c + columnShift;
      if (nr < 0 || nc < 0 || nr >= down || nc >= across) continue;
      // Dropping the left column of a grid 3 across moves the block at row 1, column 1 from index
      // 4 to index 1 * 2 + 0 = 2.
      const int oldIndex = r * oldAcross + c;
      m_blocks[static_cast<size_t>(nr * across + nc)].SetSwapBlock(records[static_cast<size_t>(oldIndex)]);
      // The cursor follows its block and keeps its addresses, since only the table changed and not
      // the pixel memory.
      if (oldIndex == oldCursor) m_cursor.m_index = nr * across + nc;
    }
  }
  if (m_cursor.m_index < 0) {
    m_cursor.m_base = nullptr;
    m_cursor.m_address = nullptr;
  }
}

int KxVOffscreen::AllocateRect(const KxRect& rect, KxRect* out) {
  if (rect.left >= 0 && rect.top >= 0 && rect.right <= m_width && rect.bottom <= m_height) {
    if (out) *out = KxRect(0, 0, m_width, m_height);
    return 1;
  }
  // Growth to the left and above is in whole blocks, so that existing blocks stay aligned: a left
  // edge of -10 adds one column, and the old pixel 0 moves to 256.
  const int cl = rect.left < 0 ? BlocksFor(-static_cast<int64_t>(rect.left)) : 0;
  const int rt = rect.top < 0 ? BlocksFor(-static_cast<int64_t>(rect.top)) : 0;
  const int64_t sx = static_cast<int64_t>(kBlockEdge) * cl;
  const int64_t sy = static_cast<int64_t>(kBlockEdge) * rt;
  int cr = 0;
  int rb = 0;
  int64_t width = m_width;
  int64_t height = m_height;
  if (rect.right > m_width) {
    // The last column may have room left: growing from width 300 to 500 needs no new block, as the
    // second one reaches 512.
    cr = BlocksFor(rect.right) - m_across;
    if (cr < 0) cr = 0;
    width = rect.right;
  }
  if (rect.bottom > m_height) {
    rb = BlocksFor(rect.bottom) - m_down;
    if (rb < 0) rb = 0;
    height = rect.bottom;
  }
  width += sx;
  height += sy;
  try {
    // An image too large to address is refused like one without memory for its table.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        static_cast<int64_t>(m_across + cl + cr) * (m_down + rt + rb) > kMaxBlocks) {
      throw std::bad_alloc();
    }
    if (cl + cr != 0 || rt + rb != 0) RebuildGrid(m_across + cl + cr, m_down + rt + rb, cl, rt, 0, 0);
  } catch (const std::bad_alloc&) {
    // A failure here costs the whole image, not just the growth; the caller gets 0 and an
    // uncreated image.
    Destroy();
    return 0;
  }
  m_width = static_cast<int>(width);
  m_height = static_cast<int>(height);
  const int dx = static_cast<int>(sx);
  const int dy = static_cast<int>(sy);
  // The old pixel 0 now sits at dx, so the offset drops by dx. The sum x + offset, which
  // ConvertPointX works with, stays the same for every old pixel.
  m_offset = KxPoint(m_offset.x - dx, m_offset.y - dy);
  m_cursor.m_x += dx;
  m_cursor.m_y += dy;
  if (!m_protect.IsRectEmpty()) {
    m_protect.OffsetRect(dx, dy);
    m_protect = Intersect(m_protect, GetRect());
  }
  if (out) *out = KxRect(dx, dy, dx + m_width, dy + m_height);
  return 1;
}

int KxVOffscreen::DeallocateBlock(DEALLOCATE_BLOCK_TYPE type) {
  const bool column = type == DEALLOCATE_LEFT || type == DEALLOCATE_RIGHT;
  const bool row = type == DEALLOCATE_TOP || type == DEALLOCATE_BOTTOM;
  // The last remaining column or row is never removed.
  if ((!column && !row) || (column && m_across < 2) || (row && m_down < 2)) return 0;
  // Free the edge's blocks (the cursor's block among them loses its address).
  for (int i = 0; i < (column ? m_down : m_across); ++i) {
    int index = 0;
    switch (type) {
      case DEALLOCATE_LEFT: index = i * m_across; break;
      case DEALLOCATE_TOP: index = i; break;
      case DEALLOCATE_RIGHT: index = i * m_across + m_across - 1; break;
      case DEALLOCATE_BOTTOM: index = (m_down - 1) * m_across + i; break;
    }
    if (index == m_cursor.m_index) {
      // Gives the pool lock back before DestroyBlock frees the record.
      ReleaseCursorBlock();
      m_cursor.m_index = -1;
    }
    DestroyBlock(index);
  }
  try {
    switch (type) {
      // Keeps the cells from column 1 on and moves them one to the left. The right and bottom
      // cases need no shift, as RebuildGrid leaves out cells beyond the smaller grid.
      case DEALLOCATE_LEFT: RebuildGrid(m_across - 1, m_down, -1, 0, 1, 0); break;
      case DEALLOCATE_TOP: RebuildGrid(m_across, m_down - 1, 0, -1, 0, 1); break;
      case DEALLOCATE_RIGHT: RebuildGrid(m_across - 1, m_down, 0, 0, 0, 0); break;
      case DEALLOCATE_BOTTOM: RebuildGrid(m_across, m_down - 1, 0, 0, 0, 0); break;
    }
  } catch (const std::bad_alloc&) {
    Destroy();
    return 0;
  }
  switch (type) {
    case DEALLOCATE_LEFT:
      m_width -= kBlockEdge;
      m_offset.x += kBlockEdge;
      m_cursor.m_x -= kBlockEdge;
      if (!m_protect.IsRectEmpty()) m_protect.OffsetRect(-kBlockEdge, 0);
      break;
    case DEALLOCATE_TOP:
      m_height -= kBlockEdge;
      m_offset.y += kBlockEdge;
      m_cursor.m_y -= kBlockEdge;
      if (!m_protect.IsRectEmpty()) m_protect.OffsetRect(0, -kBlockEdge);
      break;
    // The last column may be only partly used, so the width follows from the grid: 600 pixels in 3
    // columns become 512, not 344.
    case DEALLOCATE_RIGHT: m_width = m_across * kBlockEdge; break;
    case DEALLOCATE_BOTTOM: m_height = m_down * kBlockEdge; break;
  }
  if (!m_protect.IsRectEmpty()) m_protect = Intersect(m_protect, GetRect());
  return 1;
}

// Removes the whole blocks outside the rectangle and reports in shift how far the remaining pixels
// moved. A result of 0 can come after some edges are already gone; shift then counts the left and
// top blocks removed so far.
int KxVOffscreen::DeallocateRect(KxRect rect, KxPoint& shift) {
  shift = KxPoint(0, 0);
  const int left = rect.left >= kBlockEdge ? rect.left / kBlockEdge : 0;
  for (int i = 0; i < left; ++i) {
    if (!DeallocateBlock(DEALLOCATE_LEFT)) return 0;
    // The rectangle moves along with the pixels, so the right and bottom sums below compare
    // positions in the same coordinates.
    rect.OffsetRect(-kBlockEdge, 0);
    shift.x += kBlockEdge;
  }
  const int top = rect.top >= kBlockEdge ? rect.top / kBlockEdge : 0;
  for (int i = 0; i < top; ++i) {
    if (!DeallocateBlock(DEALLOCATE_TOP)) return 0;
    rect.OffsetRect(0, -kBlockEdge);
    shift.y += kBlockEdge;
  }
  // Width 1000 with a right edge of 300 leaves 700 pixels over, so 2 columns go: the width falls
  // to 768, then to 512, and still covers the rectangle.
  const int right = m_width - rect.right >= kBlockEdge ? (m_width - rect.right) / kBlockEdge : 0;
  for (int i = 0; i < right; ++i) {
    if (!DeallocateBlock(DEALLOCATE_RIGHT)) return 0;
  }
  const int bottom = m_height - rect.bottom >= kBlockEdge ? (m_height - rect.bottom) / kBlockEdge : 0;
  for (int i = 0; i < bottom; ++i) {
    if (!DeallocateBlock(DEALLOCATE_BOTTOM)) return 0;
  }
  return 1;
}

// ---- Coordinates ----

int KxVOffscreen::ConvertPointX(const KxVOffscreen* other, int x) const {
  // An image without a resolution maps one to one.
  const double scale = other->m_resolution > 0 && m_resolution > 0 ? other->m_resolution / m_resolution : 1.0;
  // Adding the other image's offset undoes the shifts from its growing and shrinking, and
  // subtracting this image's offset applies its own. With resolutions 2 (other) and 1 (this) and
  // offsets -256 and 0, x 266 gives (266 - 256) * 2 - 0 = 20.
  return qzDouble2Int((x + other->m_offset.x) * scale) - m_offset.x;
}

int KxVOffscreen::ConvertPointY(const KxVOffscreen* other, int y) const {
  const double scale = other->m_resolution > 0 && m_resolution > 0 ? other->m_resolution / m_resolution : 1.0;
  return qzDouble2Int((y + other->m_offset.y) * scale) - m_offset.y;
}

void KxVOffscreen::ConvertPoint(KxPoint& out, const KxVOffscreen* other, KxPoint p) const {
  out = KxPoint(ConvertPointX(other, p.x), ConvertPointY(other, p.y));
}
