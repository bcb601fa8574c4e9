#include "PKPhotoshop.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "IKxAbort.h"
#include "IKxApp.h"
#include "IKxLayer.h"
#include "IKxOffscreen.h"
#include "KxException.h"
#include "PKFPIPixelAccess.h"
#include "PKFPIPlugIn.h"
#include "PKPackBits.h"
#include "kxCommitTempFile.h"
#include "kxThrowError.h"
#include "win32/codepage.h"

PKFPI_DEFINE_CREATE_INSTANCE(PKPhotoshop)

namespace {

constexpr PKFPIFormat kFormat = {kPKFPICanExport | kPKFPIWritesLayers, "Photoshop", "psd", PKFourCC("8BPS")};
constexpr uint32_t kCacheBytes = 512000;
constexpr int kShareRead = 1, kCreateAlways = 2, kOpenExisting = 3;
// The largest side of a version 1 file.
constexpr int32_t kMaxSide = 30000;
constexpr char kGroupEndName[] = "</Layer set>";

// Big-endian bytes built in memory: the layer records, one channel.
struct Bytes {
  std::vector<uint8_t> b;
  void u8(uint32_t v) { b.push_back(uint8_t(v)); }
  void u16(uint32_t v) { u8(v >> 8), u8(v); }
  void u32(uint32_t v) { u16(v >> 16), u16(v); }
  void tag(const char* s) { b.insert(b.end(), s, s + 4); }
  void raw(const void* p, size_t n) { b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n); }
};

void Put(KxArchive& ar, const Bytes& bytes) {
  if (!bytes.b.empty()) ar.Write(bytes.b.data(), uint32_t(bytes.b.size()));
}

void CheckAbort(const PKFPIParam* p) {
  if (p->abort && p->abort->CheckAbort()) kxThrowError(kPKFPICancelled);
}

// The name as UTF-16 units, from the system code page.
std::u16string Utf16(const char* name) {
  const std::string utf8 = pkAnsiToUtf8(name);
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t c = uint8_t(utf8[i]);
    uint32_t cp = c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) cp = c & (0x3F >> extra);
    ++i;
    for (; extra > 0 && i < utf8.size(); --extra, ++i) cp = (cp << 6) | (uint8_t(utf8[i]) & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

// At most max bytes of name, never half a double-byte character.
size_t CutName(const char* name, size_t max) {
  size_t n = 0;
  while (name[n]) {
    const size_t step = IsDBCSLeadByte(BYTE(name[n])) && name[n + 1] ? 2 : 1;
    if (n + step > max) break;
    n += step;
  }
  return n;
}

// One layer record: its rectangle, channels, blend, opacity and flags, then its
// extra data (no mask, the blending ranges, the name, the Unicode name and the
// group section markers).
void PutLayerRecord(Bytes& records, const PKPhotoshop::_LAYERINFO& l, int width, int height) {
  const bool marker = l.groupStart || l.groupEnd;
  const bool hasRect = l.left < l.right && l.top < l.bottom;
  if (marker) {
    records.u32(0), records.u32(0), records.u32(0), records.u32(0);
  } else if (hasRect) {
    records.u32(uint32_t(l.top)), records.u32(uint32_t(l.left)), records.u32(uint32_t(l.bottom)),
        records.u32(uint32_t(l.right));
  } else {
    records.u32(0), records.u32(0), records.u32(uint32_t(height)), records.u32(uint32_t(width));
  }
  records.u16(uint32_t(l.channelCount));
  static constexpr int16_t kColourIds[4] = {-1, 0, 1, 2};
  for (int c = 0; c < l.channelCount; ++c) records.u16(uint16_t(kColourIds[c])), records.u32(l.channelLengths[c]);
  records.tag("8BIM");
  records.tag(l.differenceBlend ? "diff" : "norm");
  // Flags: bit 1 hides the layer (or, on a group's opening record, the group).
  records.u8(uint32_t(l.opacity)), records.u8(0), records.u8(l.hidden ? 2 : 0), records.u8(0);

  Bytes extra;
  extra.u32(0);  // no layer mask
  extra.u32(40);
  for (int i = 0; i < 10; ++i) extra.u32(0x0000FFFFu);
  // The name: its length plus one, the bytes and a zero, padded to a multiple of 4.
  const size_t n = CutName(l.name, 254);
  extra.u8(uint32_t(n + 1));
  extra.raw(l.name, n);
  extra.u8(0);
  for (size_t field = n + 2; field % 4; ++field) extra.u8(0);
  const std::u16string units = Utf16(std::string(l.name, n).c_str());
  extra.tag("8BIM"), extra.tag("luni");
  extra.u32(uint32_t(2 * units.size() + 6));
  extra.u32(uint32_t(units.size()));
  for (char16_t u : units) extra.u16(u);
  extra.u16(0);
  if (l.groupEnd) {
    extra.tag("8BIM"), extra.tag("lsct"), extra.u32(4), extra.u32(3);
  } else if (l.groupStart) {
    extra.tag("8BIM"), extra.tag("lsct"), extra.u32(12), extra.u32(l.groupOpen ? 1 : 2);
    extra.tag("8BIM"), extra.tag("pass");
  }
  records.u32(uint32_t(extra.b.size()));
  records.raw(extra.b.data(), extra.b.size());
}

// The file header, the (empty) colour mode data and the resolution resource;
// the layer section's lengths follow it.
Bytes FileHead(int planes, int width, int height, bool bitmap, bool colour, double resolution) {
  Bytes head;
  head.tag("8BPS");
  head.u16(1);
  for (int i = 0; i < 6; ++i) head.u8(0);
  head.u16(uint32_t(planes));
  head.u32(uint32_t(height)), head.u32(uint32_t(width));
  head.u16(bitmap ? 1 : 8);
  head.u16(colour ? 3 : bitmap ? 0 : 1);
  head.u32(0);  // colour mode data
  const uint32_t dpi = uint32_t(std::clamp(resolution, 0.0, 65535.0));
  head.u32(28);
  head.tag("8BIM"), head.u16(1005), head.u16(0), head.u32(16);
  for (int axis = 0; axis < 2; ++axis) head.u16(dpi), head.u16(0), head.u16(1), head.u16(2);
  return head;
}

// The composite: the block's image, or blank planes. Every row's count comes
// before the rows, so each plane is packed twice: once to count, once to write.
void PutComposite(KxArchive& ar, PKFPIParam* p, int planes, bool bitmap, bool colour) {
  const int width = p->width, height = p->height;
  const int32_t composite = PKFPIExtendedField(p, &PKFPIParam::composite);
  IKxOffscreen* image = composite && p->layer ? p->layer->GetImage() : nullptr;
  const uint32_t rowBytes = bitmap ? uint32_t(width + 7) / 8 : uint32_t(width);
  const int imagePlanes = image ? planes : 0;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * 4);
  std::vector<uint8_t> row(rowBytes);
  std::vector<uint8_t> packed;
  auto planeRow = [&](int plane, int y) {
    std::fill(row.begin(), row.end(), 0);
    if (plane >= imagePlanes) return;
    if (bitmap) {
      image->ReadPixels(0, y, width, kPKPixels1Bit, pixels.data());
      for (int x = 0; x < width; ++x)
        if (pixels[size_t(x)] == 1) row[size_t(x) >> 3] |= uint8_t(0x80 >> (x & 7));
    } else if (colour) {
      image->ReadPixels(0, y, width, kPKPixels24Bit, pixels.data());
      static constexpr int kRgb[3] = {2, 1, 0};  // red, green, blue of blue-green-red triples
      for (int x = 0; x < width; ++x) row[size_t(x)] = pixels[size_t(x) * 3 + size_t(kRgb[plane])];
    } else {
      image->ReadPixels(0, y, width, kPKPixels24Bit, pixels.data());
      for (int x = 0; x < width; ++x) {
        const uint8_t* px = &pixels[size_t(x) * 3];
        row[size_t(x)] = uint8_t((px[2] + 4 * px[1] + 2 * px[0]) / 7);
      }
    }
  };
  struct Access {
    IKxOffscreen* image;
    ~Access() {
      if (image) image->EndAccess();
    }
  } access{nullptr};
  if (image) {
    if (!image->IsValid() || !image->BeginAccess(0)) kxThrowError(kPKFPIPlugInFailed);
    access.image = image;
  }
  Bytes counts;
  for (int plane = 0; plane < planes; ++plane)
    for (int y = 0; y < height; ++y) {
      planeRow(plane, y);
      packed.clear();
      counts.u16(pkpsd::PackRow(row.data(), rowBytes, packed));
    }
  Put(ar, counts);
  for (int plane = 0; plane < planes; ++plane)
    for (int y = 0; y < height; ++y) {
      planeRow(plane, y);
      packed.clear();
      pkpsd::PackRow(row.data(), rowBytes, packed);
      ar.Write(packed.data(), uint32_t(packed.size()));
      CheckAbort(p);
    }
}

// One component of a 32-bit pixel as ReadPixels gives it (blue, green, red, alpha).
enum : int { kBlue = 0, kGreen = 1, kRed = 2, kAlpha = 3 };

}  // namespace

PKPhotoshop::PKPhotoshop() : PKFPIObjectBase(kFormat) {}

PKPhotoshop::~PKPhotoshop() { RemoveLayerData(); }

void PKPhotoshop::RemoveLayerData() noexcept {
  if (m_layerDataPath.IsEmpty()) return;
  try {
    m_layerData.FileClose();
  } catch (...) {
  }
  kxRemoveTempFile(m_layerDataPath);
  m_layerDataPath.Empty();
}

int32_t PKPhotoshop::ExportWrite(PKFPIParam* p) {
  return Guard([&] {
    AddLayer(p);
    return 0;
  });
}

int32_t PKPhotoshop::ExportEnd(PKFPIParam* p) {
  return Guard([&] {
    WriteFile(p);
    return 0;
  });
}

void PKPhotoshop::AddLayer(PKFPIParam* p) {
  if (m_layerDataPath.IsEmpty()) {
    // The layers' channels wait beside the target until the file is written,
    // in a temporary of their own that the file's save never commits; what an
    // earlier export cut short left there goes first.
    const KxFilePath target = kxResolveSaveTarget(KxFilePath(p->path));
    kxRemoveStaleTempFiles(target);
    kxMakeTempFile(m_layerDataPath, target, "kxd");
    m_layerData.Init(KxArchive::kSaving | KxArchive::kBigEndian, kCacheBytes);
    m_layerData.FileCreate(m_layerDataPath, p->app ? p->app->GetCreatorCode() : 0, PKFourCC("8BPS"),
                           KxFile::kWrite, 0, kCreateAlways, 0);
  }
  if (p->layerCount <= 0) return;

  auto info = std::make_unique<_LAYERINFO>();
  info->differenceBlend = PKFPIExtendedField(p, &PKFPIParam::differenceBlend);
  info->groupStart = PKFPIExtendedField(p, &PKFPIParam::groupStart);
  info->groupEnd = PKFPIExtendedField(p, &PKFPIParam::groupEnd);
  info->groupOpen = PKFPIExtendedField(p, &PKFPIParam::groupOpen);
  info->hidden = PKFPIHiddenField(p);
  info->channelCount = p->depth == 24 || p->depth == 32 ? 4 : 2;
  if (info->groupEnd) {
    std::strcpy(info->name, kGroupEndName);
  } else if (p->layer) {
    RECT r{};
    p->layer->GetRect(&r);
    info->left = r.left, info->top = r.top, info->right = r.right, info->bottom = r.bottom;
    p->layer->GetName(info->name, sizeof info->name);
    info->name[sizeof info->name - 1] = 0;
    info->opacity = std::clamp(p->layer->GetOpacity(), 0, 255);
  }

  if (info->groupStart || info->groupEnd) {
    // Group markers carry no pixels: each channel is an empty raw one.
    for (int c = 0; c < info->channelCount; ++c) {
      m_layerData << static_cast<unsigned short>(0);
      info->channelLengths[c] = 2;
    }
    m_layers.push_back(std::move(info));
    return;
  }

  PKFPIPixelAccess image(p, 0);
  const int width = image->GetWidth(), height = image->GetHeight();
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) kxThrowError(kPKFPIFormatNotSupported);
  static constexpr int kColour[4] = {kAlpha, kRed, kGreen, kBlue};
  static constexpr int kGrey[2] = {kAlpha, kRed};
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * 4);
  std::vector<uint8_t> row(static_cast<size_t>(width));
  std::vector<uint8_t> packed;
  Bytes counts;
  for (int c = 0; c < info->channelCount; ++c) {
    const int component = info->channelCount == 4 ? kColour[c] : kGrey[c];
    packed.clear();
    counts.b.clear();
    for (int y = 0; y < height; ++y) {
      image->ReadPixels(0, y, width, kPKPixels32Bit, pixels.data());
      for (int x = 0; x < width; ++x) row[size_t(x)] = pixels[size_t(x) * 4 + size_t(component)];
      counts.u16(pkpsd::PackRow(row.data(), uint32_t(width), packed));
      CheckAbort(p);
    }
    m_layerData << static_cast<unsigned short>(1);
    Put(m_layerData, counts);
    if (!packed.empty()) m_layerData.Write(packed.data(), uint32_t(packed.size()));
    uint32_t length = uint32_t(2 + counts.b.size() + packed.size());
    // Every channel ends on an even offset: readers that step over a pad byte after an
    // odd channel (PIL among them) find the next channel where it is. The byte lies
    // past the rows' counts, so readers that go by the counts never see it.
    if (length % 2) {
      m_layerData << static_cast<unsigned char>(0);
      ++length;
    }
    info->channelLengths[c] = length;
  }
  m_layers.push_back(std::move(info));
}

void PKPhotoshop::WriteFile(PKFPIParam* p) {
  ArchiveScope scope(*this);
  KxArchiveFile& ar = scope.archive;

  const int32_t composite = PKFPIExtendedField(p, &PKFPIParam::composite);
  const bool colour = p->depth == 24 || p->depth == 32;
  const bool bitmap = p->depth == 1 && composite;
  const int width = p->width, height = p->height;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) kxThrowError(kPKFPIFormatNotSupported);
  const int planes = colour ? (composite ? 3 : 4) : (composite ? 1 : 2);

  // The layer records, whole, so that every length is known before writing.
  Bytes records;
  for (const auto& layer : m_layers) PutLayerRecord(records, *layer, width, height);
  uint64_t channelBytes = 0;
  for (const auto& l : m_layers)
    for (int c = 0; c < l->channelCount; ++c) channelBytes += l->channelLengths[c];
  uint64_t info = m_layers.empty() ? 0 : 2 + records.b.size() + channelBytes;
  const bool pad = info % 2 != 0;
  if (pad) ++info;
  if (info + 8 > 0x7FFFFFFFu) kxThrowError(kPKFPIFormatNotSupported);

  OpenArchive(ar, p, 0);
  Bytes head = FileHead(planes, width, height, bitmap, colour, p->resolution);
  head.u32(uint32_t(info + 8));
  head.u32(uint32_t(info));
  if (!m_layers.empty()) head.u16(uint32_t(m_layers.size()));
  Put(ar, head);
  Put(ar, records);
  CopyLayerData(ar, channelBytes);
  Bytes tail;
  if (pad) tail.u8(0);
  tail.u32(0);  // global layer mask information
  tail.u16(1);  // the composite is packed
  Put(ar, tail);
  PutComposite(ar, p, planes, bitmap, colour);
  scope.Close();
}

void PKPhotoshop::CopyLayerData(KxArchive& ar, uint64_t channelBytes) {
  if (m_layerDataPath.IsEmpty()) return;
  m_layerData.DoFlush();
  m_layerData.FileClose();
  KxArchiveFile data(KxArchive::kLoading | KxArchive::kBigEndian, kCacheBytes);
  data.FileOpen(m_layerDataPath, KxFile::kRead, kShareRead, kOpenExisting, 0);
  if (data.GetLength() != channelBytes) kxThrowError(kPKFPIPlugInFailed);
  std::vector<uint8_t> chunk(1 << 20);
  for (uint64_t left = channelBytes; left > 0;) {
    const uint32_t n = uint32_t(std::min<uint64_t>(left, chunk.size()));
    data.Read(chunk.data(), n);
    ar.Write(chunk.data(), n);
    left -= n;
  }
  data.FileClose();
  RemoveLayerData();
}
