/*
 * Runs the scanner protocol as one state machine behind DSM_Entry, which takes the lock, checks
 * the addressed source and hands the call to control or image. Manager holds the state, the open
 * device and the one scanned page that the transfer calls read from. The usual path is open
 * manager (3), open source (4), negotiate, enable (5), process the posted event, which scans (6),
 * transfer (7), then end the transfer, which goes back to 6 with another page or to 5. A call made
 * in the wrong state fails with TWCC_SEQERROR, and its reason waits in condition until DAT_STATUS
 * reads it.
 */
#include "twain/PkTwainDriver.h"

#include "PkSaneLibrary.h"
#include "PkSourceChooser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The protocol's states: 1-2 nothing loaded, 3 manager open, 4 source open,
// 5 source enabled, 6 a transfer is ready, 7 a transfer is under way.
struct Manager {
  // Guards every field below. DSM_Entry holds it for the whole call, scanning included, except
  // while the chooser is up.
  std::mutex lock;
  int state = 2;
  // Receives the posted source events and owns the chooser. Set when the manager opens, and
  // replaced when enabling names another window.
  HWND parent = nullptr;
  PkSaneDevice device;
  TW_IDENTITY source{};
  std::string defaultName;  // the source chosen last in this session
  size_t enumPos = 0;       // position of MSG_GETNEXT
  TW_UINT16 mech = TWSX_NATIVE;
  bool autoFeed = false;
  // Set by a failure and cleared when DAT_STATUS reads it; a successful call in between does not
  // reset it.
  TW_UINT16 condition = TWCC_SUCCESS;
  uintptr_t session = 1;    // posted events of an older enabling are ignored
  PkScannedPage page;
  bool pageReady = false;
  // Counts rows of page already handed out; the transfer is complete when it reaches page.length.
  int32_t stripRow = 0;     // next row of a memory transfer
  PkSaneDevice::Limits limits;
};

Manager& manager() {
  static auto* m = new Manager;  // lives as long as the module's export
  return *m;
}

// Caps the largest buffer setupMemXfer suggests. memXfer itself takes a bigger one.
constexpr uint32_t kMaxStripBytes = 1u << 20;

TW_UINT16 fail(Manager& m, TW_UINT16 cc) {
  m.condition = cc;
  return TWRC_FAILURE;
}

TW_UINT16 conditionOf(SANE_Status st) {
  switch (st) {
    case SANE_STATUS_NO_MEM: return TWCC_LOWMEMORY;
    case SANE_STATUS_INVAL:
    case SANE_STATUS_UNSUPPORTED: return TWCC_BADVALUE;
    default: return TWCC_OPERATIONERROR;
  }
}

// Cuts the name to 33 bytes and fills the rest with zeros, so the field is always terminated. The
// size is taken from the type, since dst is a plain pointer in here.
void copyName(TW_STR32 dst, const std::string& s) {
  memset(dst, 0, sizeof(TW_STR32));
  memcpy(dst, s.data(), std::min(s.size(), sizeof(TW_STR32) - 1));
}

std::string nameOf(const TW_STR32 s) { return std::string(s, strnlen(s, sizeof(TW_STR32))); }

// Describes the device at a position of the current listing. Id is that position plus one, so 0
// never stands for a source.
void fillIdentity(TW_IDENTITY* id, const PkSaneDeviceInfo& d, size_t index) {
  memset(id, 0, sizeof *id);
  id->Id = (TW_UINT32)index + 1;
  id->Version.MajorNum = 1;
  id->Version.Language = TWLG_ENG;
  copyName(id->Version.Info, "SANE");
  id->ProtocolMajor = 1;
  id->ProtocolMinor = 7;
  id->SupportedGroups = DG_CONTROL | DG_IMAGE;
  copyName(id->Manufacturer, d.vendor);
  copyName(id->ProductFamily, d.model);
  copyName(id->ProductName, d.name);
}

// Splits a value rounded to 1/65536 into its halves. 8.5 becomes 557056, that is Whole 8 and Frac
// 32768. Frac always counts upwards, so -0.25 becomes Whole -1 and Frac 49152, which fromFix adds
// back to -0.25.
TW_FIX32 toFix(double v) {
  int32_t f = (int32_t)std::lround(v * 65536.0);
  return TW_FIX32{(TW_INT16)(f >> 16), (TW_UINT16)(f & 0xFFFF)};
}
double fromFix(TW_FIX32 f) { return f.Whole + f.Frac / 65536.0; }

// Rows of a memory transfer are padded to a multiple of 4 bytes, while the page stores them
// unpadded: a grey row of 2550 bytes takes 2552.
uint32_t stripStride(const PkScannedPage& p) { return (p.bytesPerRow + 3u) & ~3u; }

// Posted, not sent: the caller holds the lock, and a window procedure that called the manager from
// a sent message would block on it. The session number travels in lParam for processEvent to
// compare.
void post(Manager& m, TW_UINT16 what) { PostMessageA(m.parent, PKTWAIN_WM_SOURCE_EVENT, what, (LPARAM)m.session); }

// Scans the next page; false when none came (the reason is the condition code).
bool scanPage(Manager& m) {
  m.pageReady = false;
  m.stripRow = 0;
  SANE_Status st = m.device.ScanPage(m.page, m.limits);
  if (st != SANE_STATUS_GOOD) {
    // An empty feeder or a cancelled scan is a normal end, not an error, so the condition reads as
    // success.
    m.condition = st == SANE_STATUS_NO_DOCS || st == SANE_STATUS_CANCELLED ? TWCC_SUCCESS : conditionOf(st);
    m.device.Cancel();
    return false;
  }
  m.pageReady = true;
  return true;
}

// ---- capabilities ----------------------------------------------------------

TW_UINT16 capability(Manager& m, TW_UINT16 msg, TW_CAPABILITY* cap) {
  // Reads or sets one capability through a one-value container. A set is accepted only in state 4,
  // before the source is enabled; a get works in any state with a source open.
  if (!cap) return fail(m, TWCC_BADVALUE);
  const bool set = msg == MSG_SET;
  if (!set && msg != MSG_GET && msg != MSG_GETCURRENT) return fail(m, TWCC_BADPROTOCOL);
  if (set && m.state != 4) return fail(m, TWCC_SEQERROR);
  TW_ONEVALUE in{};
  if (set) {
    // The size check keeps the copy below from reading past a block that is too small. The
    // container stays the caller's; it is only locked and unlocked here.
    if (cap->ConType != TWON_ONEVALUE || GlobalSize(cap->hContainer) < sizeof(TW_ONEVALUE))
      return fail(m, TWCC_BADVALUE);
    void* p = GlobalLock(cap->hContainer);
    if (!p) return fail(m, TWCC_BADVALUE);
    memcpy(&in, p, sizeof in);
    GlobalUnlock(cap->hContainer);
  }
  TW_ONEVALUE out{};
  PkSaneDevice& d = m.device;
  switch (cap->Cap) {
    case ICAP_XFERMECH:
      if (set) {
        if (in.ItemType != TWTY_UINT16 || (in.Item != TWSX_NATIVE && in.Item != TWSX_MEMORY))
          return fail(m, TWCC_BADVALUE);
        m.mech = (TW_UINT16)in.Item;
      }
      out = {TWTY_UINT16, m.mech};
      break;
    case ICAP_PIXELTYPE:
      // The TWPT_ values 0, 1 and 2 are the same numbers the device class uses for its pixel
      // types, so the item passes straight through. SetPixelType refuses a type the device does
      // not offer.
      if (set && (in.ItemType != TWTY_UINT16 || !d.SetPixelType((int)in.Item))) return fail(m, TWCC_BADVALUE);
      if (d.PixelType() < 0) return fail(m, TWCC_BADCAP);
      out = {TWTY_UINT16, (TW_UINT32)d.PixelType()};
      break;
    // Both axes share the device's single resolution, so setting either one changes both.
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION: {
      if (set) {
        TW_FIX32 f;
        // The 32-bit item holds the bytes of a TW_FIX32, so they are copied, not converted as a
        // number.
        memcpy(&f, &in.Item, sizeof f);
        if (in.ItemType != TWTY_FIX32 || !d.SetResolution(fromFix(f))) return fail(m, TWCC_BADVALUE);
      }
      double dpi = d.Resolution();
      if (dpi <= 0) return fail(m, TWCC_BADCAP);
      TW_FIX32 f = toFix(dpi);
      out.ItemType = TWTY_FIX32;
      memcpy(&out.Item, &f, sizeof f);
      break;
    }
    case CAP_FEEDERENABLED:
      if (!d.HasFeeder()) return fail(m, TWCC_BADCAP);
      if (set && (in.ItemType != TWTY_BOOL || !d.SetFeeder(in.Item != 0))) return fail(m, TWCC_BADVALUE);
      out = {TWTY_BOOL, d.FeederEnabled() ? 1u : 0u};
      break;
    case CAP_AUTOFEED:
      // Answers only while the feeder is the chosen paper source, so CAP_FEEDERENABLED has to be
      // set first.
      if (!d.FeederEnabled()) return fail(m, TWCC_BADCAP);
      if (set) {
        if (in.ItemType != TWTY_BOOL) return fail(m, TWCC_BADVALUE);
        m.autoFeed = in.Item != 0;
      }
      out = {TWTY_BOOL, m.autoFeed ? 1u : 0u};
      break;
    default:
      return fail(m, TWCC_BADCAP);
  }
  if (!set) {
    cap->ConType = TWON_ONEVALUE;
    // A get allocates a new container and overwrites the handle in cap; the caller frees it.
    cap->hContainer = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    void* p = cap->hContainer ? GlobalLock(cap->hContainer) : nullptr;
    if (!p) return fail(m, TWCC_LOWMEMORY);
    memcpy(p, &out, sizeof out);
    GlobalUnlock(cap->hContainer);
  }
  return TWRC_SUCCESS;
}

TW_UINT16 imageLayout(Manager& m, TW_UINT16 msg, TW_IMAGELAYOUT* layout) {
  // Converts between the program's inches and the device's millimetres: a right edge of 8.5
  // becomes 215.9. A set goes on into the read below, so the caller gets back the area the device
  // now reports, which may differ from the one asked for.
  if (!layout) return fail(m, TWCC_BADVALUE);
  double mm[4];
  if (msg == MSG_SET) {
    if (m.state != 4) return fail(m, TWCC_SEQERROR);
    // Walks Left, Top, Right, Bottom as an array. This relies on their order in TW_FRAME matching
    // the corner order of SetArea and Area.
    const TW_FIX32* f = &layout->Frame.Left;
    for (int k = 0; k < 4; ++k) mm[k] = fromFix(f[k]) * 25.4;
    if (!m.device.SetArea(mm)) return fail(m, TWCC_BADVALUE);
  } else if (msg != MSG_GET && msg != MSG_GETCURRENT) {
    return fail(m, TWCC_BADPROTOCOL);
  }
  if (!m.device.Area(mm)) return fail(m, TWCC_BADCAP);
  TW_FIX32* f = &layout->Frame.Left;
  for (int k = 0; k < 4; ++k) f[k] = toFix(mm[k] / 25.4);
  layout->DocumentNumber = layout->PageNumber = layout->FrameNumber = 1;
  return TWRC_SUCCESS;
}

// ---- transfers ---------------------------------------------------------------

TW_UINT16 imageInfo(Manager& m, TW_IMAGEINFO* info) {
  if (!info) return fail(m, TWCC_BADVALUE);
  // Answered only between the scan and the first transferred strip; from state 7 on it is out of
  // order.
  if (m.state != 6 || !m.pageReady) return fail(m, TWCC_SEQERROR);
  const PkScannedPage& p = m.page;
  memset(info, 0, sizeof *info);
  info->XResolution = info->YResolution = toFix(p.resolution);
  info->ImageWidth = p.width;
  info->ImageLength = p.length;
  info->SamplesPerPixel = p.pixelType == TWPT_RGB ? 3 : 1;
  for (int k = 0; k < info->SamplesPerPixel; ++k) info->BitsPerSample[k] = p.bitsPerPixel == 1 ? 1 : 8;
  info->BitsPerPixel = (TW_INT16)p.bitsPerPixel;
  info->PixelType = (TW_INT16)p.pixelType;
  info->Compression = TWCP_NONE;
  return TWRC_SUCCESS;
}

TW_UINT16 setupMemXfer(Manager& m, TW_SETUPMEMXFER* setup) {
  if (!setup) return fail(m, TWCC_BADVALUE);
  if (m.state != 6 || !m.pageReady) return fail(m, TWCC_SEQERROR);
  const uint32_t stride = stripStride(m.page);
  // About 64 KiB of whole rows, but at least one row and no more than the page has. For a grey
  // page of 2550 by 3300 the stride is 2552, which gives 25 rows and a preferred size of 63800
  // bytes.
  const uint32_t rows = std::max<uint32_t>(1, std::min<uint32_t>((uint32_t)m.page.length, (64u << 10) / stride));
  // The cap rounded down to whole rows, 410 * 2552 = 1046320 in the same example, or a single row
  // when that alone exceeds the cap.
  const uint32_t maximum = std::max(stride, kMaxStripBytes / stride * stride);
  setup->MinBufSize = stride;
  setup->MaxBufSize = maximum;
  setup->Preferred = std::min(maximum, rows * stride);
  return TWRC_SUCCESS;
}

// Copies as many whole rows as fit in the caller's buffer and moves stripRow past them. With
// 63800-byte buffers the 3300-row page above takes 132 calls of 25 rows, and the last, at YOffset
// 3275, answers TWRC_XFERDONE. A further call fails with TWCC_SEQERROR.
TW_UINT16 memXfer(Manager& m, TW_IMAGEMEMXFER* x) {
  if (!x) return fail(m, TWCC_BADVALUE);
  if ((m.state != 6 && m.state != 7) || !m.pageReady || m.mech != TWSX_MEMORY) return fail(m, TWCC_SEQERROR);
  const PkScannedPage& p = m.page;
  if (m.stripRow >= p.length) return fail(m, TWCC_SEQERROR);
  const uint32_t stride = stripStride(p);
  if (!(x->Memory.Flags & TWMF_POINTER) || !x->Memory.TheMem || x->Memory.Length < stride)
    return fail(m, TWCC_BADVALUE);
  const uint32_t fit = x->Memory.Length / stride;
  const uint32_t rows = std::min<uint32_t>(fit, (uint32_t)(p.length - m.stripRow));
  uint8_t* out = static_cast<uint8_t*>(x->Memory.TheMem);
  for (uint32_t r = 0; r < rows; ++r) {
    memcpy(out + (size_t)r * stride, p.bits.data() + (size_t)(m.stripRow + r) * p.bytesPerRow, p.bytesPerRow);
    // Clears the padding so that no old buffer contents pass for image data.
    memset(out + (size_t)r * stride + p.bytesPerRow, 0, stride - p.bytesPerRow);
  }
  x->Compression = TWCP_NONE;
  x->BytesPerRow = stride;
  x->Columns = (TW_UINT32)p.width;
  x->Rows = rows;
  x->XOffset = 0;
  x->YOffset = (TW_UINT32)m.stripRow;
  x->BytesWritten = rows * stride;
  m.stripRow += (int32_t)rows;
  // State 7 holds from the first strip until endXfer, even after the last one.
  m.state = 7;
  return m.stripRow >= p.length ? TWRC_XFERDONE : TWRC_SUCCESS;
}

// A packed DIB (header, colour table, rows bottom up on 4-byte boundaries).
HGLOBAL makeDib(const PkScannedPage& p) {
  const uint32_t colors = p.bitsPerPixel == 1 ? 2 : p.bitsPerPixel == 8 ? 256 : 0;
  // Row size in whole 32-bit words: 2550 pixels take 320 bytes at 1 bit and 2552 at 8 bits.
  const uint32_t stride = ((uint32_t)p.width * p.bitsPerPixel + 31) / 32 * 4;
  const size_t header = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
  const size_t total = header + (size_t)stride * p.length;
  // GHND zeroes the block, so the row padding needs no clearing later.
  HGLOBAL h = GlobalAlloc(GHND, total);
  auto* base = h ? static_cast<uint8_t*>(GlobalLock(h)) : nullptr;
  if (!base) {
    if (h) GlobalFree(h);
    return nullptr;
  }
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof bih;
  bih.biWidth = p.width;
  bih.biHeight = p.length;
  bih.biPlanes = 1;
  bih.biBitCount = (WORD)p.bitsPerPixel;
  bih.biCompression = BI_RGB;
  bih.biSizeImage = (DWORD)((size_t)stride * p.length);
  // Dots per inch to dots per metre: 300 becomes 11811.
  bih.biXPelsPerMeter = bih.biYPelsPerMeter = (LONG)std::lround(p.resolution / 0.0254);
  bih.biClrUsed = colors;
  memcpy(base, &bih, sizeof bih);
  auto* table = reinterpret_cast<RGBQUAD*>(base + sizeof bih);
  for (uint32_t i = 0; i < colors; ++i) {
    // Two colours give black for 0 and white for 1, matching the page's line art, where set bits
    // are white; 256 give a plain grey ramp.
    BYTE v = (BYTE)(colors == 2 ? i * 255 : i);
    table[i] = RGBQUAD{v, v, v, 0};
  }
  for (int32_t r = 0; r < p.length; ++r) {
    const uint8_t* s = p.bits.data() + (size_t)r * p.bytesPerRow;
    // The page is stored top down and the DIB bottom up, so row 0 lands in the last slot.
    uint8_t* d = base + header + (size_t)(p.length - 1 - r) * stride;
    if (p.bitsPerPixel == 24) {
      // The page holds red, green, blue; a 24-bit DIB wants blue first.
      for (int32_t x = 0; x < p.width; ++x) d[3 * x] = s[3 * x + 2], d[3 * x + 1] = s[3 * x + 1], d[3 * x + 2] = s[3 * x];
    } else {
      memcpy(d, s, p.bytesPerRow);
    }
  }
  GlobalUnlock(h);
  return h;
}

// Hands over the whole page in one call; the block then belongs to the caller. When memory runs
// out the state stays 6 and the page is kept, so the call can be repeated.
TW_UINT16 nativeXfer(Manager& m, HGLOBAL* out) {
  if (!out) return fail(m, TWCC_BADVALUE);
  if (m.state != 6 || !m.pageReady || m.mech != TWSX_NATIVE) return fail(m, TWCC_SEQERROR);
  *out = makeDib(m.page);
  if (!*out) return fail(m, TWCC_LOWMEMORY);
  m.state = 7;
  return TWRC_XFERDONE;
}

// Ends the current transfer; the feeder's next page is scanned at once.
TW_UINT16 endXfer(Manager& m, TW_PENDINGXFERS* pending) {
  // Also accepted in state 6, which skips a page without transferring it. With the feeder on, the
  // next page is scanned inside this call, so it lasts as long as the scan does.
  if (!pending) return fail(m, TWCC_BADVALUE);
  if (m.state != 6 && m.state != 7) return fail(m, TWCC_SEQERROR);
  m.pageReady = false;
  m.page = PkScannedPage{};
  if (m.device.FeederEnabled() && scanPage(m)) {
    // The feeder cannot say how many sheets remain, so the count is the "unknown number" value.
    pending->Count = 0xFFFF;
    m.state = 6;
    return TWRC_SUCCESS;
  }
  // Reached without a feeder or when no further page came. The call still succeeds; the reason for
  // a failed scan stays in the condition code.
  m.device.Cancel();
  pending->Count = 0;
  m.state = 5;
  post(m, MSG_CLOSEDSREQ);  // nothing left to scan: the source is done
  return TWRC_SUCCESS;
}

TW_UINT16 resetXfers(Manager& m, TW_PENDINGXFERS* pending) {
  if (!pending) return fail(m, TWCC_BADVALUE);
  // Drops the waiting page and the rest of the job without trying the feeder again. Once a strip
  // has been taken, endXfer has to come first.
  if (m.state != 6) return fail(m, TWCC_SEQERROR);
  m.pageReady = false;
  m.page = PkScannedPage{};
  m.device.Cancel();
  pending->Count = 0;
  m.state = 5;
  post(m, MSG_CLOSEDSREQ);
  return TWRC_SUCCESS;
}

TW_UINT16 processEvent(Manager& m, TW_EVENT* ev) {
  if (!ev) return fail(m, TWCC_BADVALUE);
  ev->TWMessage = MSG_NULL;
  const MSG* msg = static_cast<const MSG*>(ev->pEvent);
  // Events from an earlier enabling are turned away by their session number. Enabling raises it
  // from 1 to 2 and posts with 2; disabling raises it to 3, so a message still in the queue no
  // longer matches.
  if (!msg || msg->message != PKTWAIN_WM_SOURCE_EVENT || (uintptr_t)msg->lParam != m.session || m.state < 5)
    return TWRC_NOTDSEVENT;
  if (msg->wParam == MSG_XFERREADY) {
    if (m.state != 5) return TWRC_DSEVENT;  // already transferring
    // The scan runs here, inside the program's own message loop. If it fails, the state stays 5,
    // from which the program can disable the source.
    if (scanPage(m)) {
      m.state = 6;
      ev->TWMessage = MSG_XFERREADY;
    } else {
      ev->TWMessage = MSG_CLOSEDSREQ;
    }
  } else {
    ev->TWMessage = (TW_UINT16)msg->wParam;
  }
  return TWRC_DSEVENT;
}

// ---- identities --------------------------------------------------------------

TW_UINT16 identity(Manager& m, TW_UINT16 msg, TW_IDENTITY* id) {
  if (!id) return fail(m, TWCC_BADVALUE);
  if (m.state < 3) return fail(m, TWCC_SEQERROR);
  // Handled before the listing below, since closing needs no device search. The source must have
  // been disabled first.
  if (msg == MSG_CLOSEDS) {
    if (m.state != 4) return fail(m, TWCC_SEQERROR);
    m.device.Close();
    m.pageReady = false;
    m.state = 3;
    return TWRC_SUCCESS;
  }
  // Listed afresh on every call, so positions and Ids follow the devices present at that moment.
  const std::vector<PkSaneDeviceInfo> list = PkSaneDevice::List();
  auto find = [&](const std::string& name) -> size_t {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].name == name) return i;
    return list.size();
  };
  // The default is the source last picked in the chooser, or the first in the list when that one
  // is not found.
  size_t def = find(m.defaultName);
  if (def == list.size()) def = 0;
  switch (msg) {
    case MSG_GETDEFAULT:
      if (list.empty()) return fail(m, TWCC_NODS);
      fillIdentity(id, list[def], def);
      return TWRC_SUCCESS;
    case MSG_GETFIRST:
      // Rewinds and then shares the code of MSG_GETNEXT; an empty list gives TWRC_ENDOFLIST at
      // once.
      m.enumPos = 0;
      [[fallthrough]];
    case MSG_GETNEXT:
      if (m.enumPos >= list.size()) return TWRC_ENDOFLIST;
      fillIdentity(id, list[m.enumPos], m.enumPos);
      ++m.enumPos;
      return TWRC_SUCCESS;
    case MSG_OPENDS: {
      if (m.state != 3) return fail(m, TWCC_MAXCONNECTIONS);
      const std::string want = nameOf(id->ProductName);
      // The product name decides, not the Id; an empty name opens the default.
      size_t i = want.empty() ? def : find(want);
      if (i >= list.size()) return fail(m, TWCC_NODS);
      if (m.device.Open(list[i].name) != SANE_STATUS_GOOD) return fail(m, TWCC_OPERATIONERROR);
      fillIdentity(id, list[i], i);
      // DSM_Entry compares the Id of this copy with the one in later calls. The transfer mechanism
      // and automatic feeding start from their defaults with each opened source.
      m.source = *id;
      m.mech = TWSX_NATIVE;
      m.autoFeed = false;
      m.state = 4;
      return TWRC_SUCCESS;
    }
    default:
      return fail(m, TWCC_BADPROTOCOL);
  }
}

// The chooser, the named source (else the default) chosen at the start. The
// manager's lock is let go while the dialog runs: the window procedures its
// modal loop dispatches to may call the manager.
TW_UINT16 userSelect(Manager& m, std::unique_lock<std::mutex>& lock, TW_IDENTITY* id) {
  if (!id) return fail(m, TWCC_BADVALUE);
  if (m.state < 3) return fail(m, TWCC_SEQERROR);
  const std::vector<PkSaneDeviceInfo> list = PkSaneDevice::List();
  if (list.empty()) return fail(m, TWCC_NODS);
  auto find = [&](const std::string& name) -> size_t {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].name == name) return i;
    return list.size();
  };
  // Falls back from the named source to the session's default, then to the first in the list.
  size_t start = find(nameOf(id->ProductName));
  if (start == list.size()) start = find(m.defaultName);
  if (start == list.size()) start = 0;
  std::vector<std::string> names;
  for (const PkSaneDeviceInfo& d : list) names.push_back(d.name);
  // Copied while the lock is still held, as another call may change parent once it is released.
  const HWND owner = m.parent;
  lock.unlock();
  const int chosen = PkChooseSource(owner, names, start);
  lock.lock();
  if (chosen < 0) return TWRC_CANCEL;
  // The index fits because names was built from this same local list, whatever is plugged in
  // meanwhile. A cancelled dialog leaves both id and the default as they were.
  fillIdentity(id, list[(size_t)chosen], (size_t)chosen);
  m.defaultName = list[(size_t)chosen].name;
  return TWRC_SUCCESS;
}

TW_UINT16 control(Manager& m, pTW_IDENTITY origin, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  // The first switch serves the manager itself and works without an open source; everything after
  // it needs state 4 or higher.
  switch (dat) {
    case DAT_PARENT:
      if (msg == MSG_OPENDSM) {
        if (m.state >= 3) return fail(m, TWCC_SEQERROR);
        if (!PkSaneLibrary::Start()) return fail(m, TWCC_BUMMER);
        m.parent = data ? *static_cast<HWND*>(data) : nullptr;
        // Gives a program that has no Id yet a nonzero one. DSM_Entry has already refused a null
        // origin.
        if (origin->Id == 0) origin->Id = 1;
        m.state = 3;
        return TWRC_SUCCESS;
      }
      if (msg == MSG_CLOSEDSM) {
        // An open source must be closed before the manager can be.
        if (m.state != 3) return fail(m, TWCC_SEQERROR);
        // SANE stays started (PkSaneLibrary::Start).
        m.state = 2;
        return TWRC_SUCCESS;
      }
      return fail(m, TWCC_BADPROTOCOL);
    case DAT_IDENTITY:
      return identity(m, msg, static_cast<TW_IDENTITY*>(data));
    case DAT_STATUS: {
      if (!data || msg != MSG_GET) return fail(m, TWCC_BADVALUE);
      auto* s = static_cast<TW_STATUS*>(data);
      s->ConditionCode = m.condition;
      s->Reserved = 0;
      m.condition = TWCC_SUCCESS;
      return TWRC_SUCCESS;
    }
    default:
      break;
  }
  if (m.state < 4) return fail(m, TWCC_SEQERROR);
  switch (dat) {
    case DAT_CAPABILITY:
      return capability(m, msg, static_cast<TW_CAPABILITY*>(data));
    case DAT_USERINTERFACE: {
      auto* ui = static_cast<TW_USERINTERFACE*>(data);
      if (msg == MSG_ENABLEDS) {
        if (!ui) return fail(m, TWCC_BADVALUE);
        if (m.state != 4) return fail(m, TWCC_SEQERROR);
        if (ui->hParent) m.parent = ui->hParent;
        // Raised before posting, so that the event carries the new number and leftovers from
        // before do not.
        ++m.session;
        m.state = 5;
        post(m, MSG_XFERREADY);
        return TWRC_SUCCESS;
      }
      if (msg == MSG_DISABLEDS) {
        // Refused while a page is waiting or moving: endXfer or resetXfers must first bring the
        // state back to 5.
        if (m.state != 5) return fail(m, TWCC_SEQERROR);
        ++m.session;
        m.device.Cancel();
        m.pageReady = false;
        m.state = 4;
        return TWRC_SUCCESS;
      }
      return fail(m, TWCC_BADPROTOCOL);
    }
    case DAT_EVENT:
      if (msg != MSG_PROCESSEVENT) return fail(m, TWCC_BADPROTOCOL);
      return processEvent(m, static_cast<TW_EVENT*>(data));
    case DAT_PENDINGXFERS:
      if (msg == MSG_ENDXFER) return endXfer(m, static_cast<TW_PENDINGXFERS*>(data));
      if (msg == MSG_RESET) return resetXfers(m, static_cast<TW_PENDINGXFERS*>(data));
      if (msg == MSG_GET) {
        if (!data) return fail(m, TWCC_BADVALUE);
        // Counts only the page held now, not sheets that may still lie in the feeder.
        static_cast<TW_PENDINGXFERS*>(data)->Count = m.pageReady ? 1 : 0;
        return TWRC_SUCCESS;
      }
      return fail(m, TWCC_BADPROTOCOL);
    case DAT_SETUPMEMXFER:
      if (msg != MSG_GET) return fail(m, TWCC_BADPROTOCOL);
      return setupMemXfer(m, static_cast<TW_SETUPMEMXFER*>(data));
    default:
      return fail(m, TWCC_BADPROTOCOL);
  }
}

TW_UINT16 image(Manager& m, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (m.state < 4) return fail(m, TWCC_SEQERROR);
  switch (dat) {
    case DAT_IMAGELAYOUT:
      return imageLayout(m, msg, static_cast<TW_IMAGELAYOUT*>(data));
    case DAT_IMAGEINFO:
      if (msg != MSG_GET) return fail(m, TWCC_BADPROTOCOL);
      return imageInfo(m, static_cast<TW_IMAGEINFO*>(data));
    case DAT_IMAGEMEMXFER:
      if (msg != MSG_GET) return fail(m, TWCC_BADPROTOCOL);
      return memXfer(m, static_cast<TW_IMAGEMEMXFER*>(data));
    case DAT_IMAGENATIVEXFER:
      if (msg != MSG_GET) return fail(m, TWCC_BADPROTOCOL);
      return nativeXfer(m, static_cast<HGLOBAL*>(data));
    default:  // no palettes: every page is line art, grey or RGB
      return fail(m, TWCC_BADPROTOCOL);
  }
}

}  // namespace

TW_UINT16 WINAPI PkTwainDriver::DSM_Entry(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 group, TW_UINT16 dat,
                                          TW_UINT16 msg, TW_MEMREF data) {
  Manager& m = manager();
  std::unique_lock<std::mutex> lock(m.lock);
  if (!origin) return fail(m, TWCC_BADVALUE);
  // Taken out before the general dispatch because userSelect needs the lock object itself, to
  // release it while the dialog runs.
  if (group == DG_CONTROL && dat == DAT_IDENTITY && msg == MSG_USERSELECT)
    return userSelect(m, lock, static_cast<TW_IDENTITY*>(data));
  // Calls to the source must name the open one.
  const bool toSource = !(group == DG_CONTROL && (dat == DAT_PARENT || dat == DAT_IDENTITY || dat == DAT_STATUS));
  // Checked before any data is touched, so a stale or foreign identity cannot reach the open
  // device.
  if (toSource && (!dest || m.state < 4 || dest->Id != m.source.Id)) return fail(m, TWCC_BADPROTOCOL);
  if (group == DG_CONTROL) return control(m, origin, dat, msg, data);
  if (group == DG_IMAGE) return image(m, dat, msg, data);
  return fail(m, TWCC_BADPROTOCOL);
}

void PkTwainDriver::Install() {
  // Repeated or concurrent calls register the module a single time. The table is static, so it
  // stays valid after the call returns.
  static std::once_flag once;
  std::call_once(once, [] {
    static const PkModuleExport exports[] = {
        {"DSM_Entry", 1, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&PkTwainDriver::DSM_Entry))},
    };
    pkRegisterSystemModule("TWAIN_32", exports, 1);
  });
}

// Takes effect from the next scanned page; a scan already running holds the lock, so this call
// waits for it.
void PkTwainDriver::SetLimits(const PkSaneDevice::Limits& limits) {
  std::lock_guard<std::mutex> g(manager().lock);
  manager().limits = limits;
}

int PkTwainDriver::State() {
  std::lock_guard<std::mutex> g(manager().lock);
  return manager().state;
}
