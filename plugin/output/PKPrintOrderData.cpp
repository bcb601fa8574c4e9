#include "PKPrintOrderData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFile.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "KxZLib.h"
#include "PKEncryption.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKLayerArray.h"
#include "PKOutputSupport.h"
#include "PKPageDocument.h"
#include "PKPageExport.h"
#include "PKPageInfo.h"
#include "PKPageOutput.h"
#include "PKPagePrint.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"

namespace PKTOOL {

const char kPrintOrderKeyText[9] = "7C1E4A92";

namespace {

constexpr int kBeforeExport = 2026;
constexpr int kOnePage = 1515;
constexpr int kTimeLeft = 1516;
constexpr uint32_t kArchiveCache = 512000;
constexpr uint32_t kCreator = 0;
constexpr int kKeyGroups = 8;
constexpr int kKeyGroupBytes = 10;

constexpr int kCannotMakeFile = 82;  // the system's "cannot make the file"

HWND Owner() { return HWND(pkGetExportHost()->GetMainWindow()); }

void MakeTempFile(KxFilePath& path) {
  if (!path.MakeTempPath("NCP", 0)) kxThrowError(kCannotMakeFile);
}

// A temporary file in the program's temporary folder, removed with this object
// unless kept.
struct TempFile {
  KxFilePath path;
  TempFile() { MakeTempFile(path); }
  ~TempFile() {
    if (!path.IsEmpty()) std::remove(static_cast<const char*>(path));
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

void CreateForWriting(KxFile& file, const KxFilePath& path) {
  file.Create(path, kCreator, 0, KxFile::kWrite, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

uint32_t FileLength(const KxFilePath& path) {
  KxFile file;
  file.Open(path, KxFile::kRead);
  const uint64_t length = file.GetLength();
  file.Close();
  if (length > 0xFFFFFFFFu) kxThrowError(KXERR_INVALID_PARAMETER);
  return uint32_t(length);
}

uint32_t TextBytes(const KxString& text) {
  return uint32_t(std::min(text.GetLength(), kPrintOrderMaxTextBytes));
}

// "%.2f" in a field of 8 bytes: at most 7 characters, the rest zero.
void WriteLengthText(KxArchive& ar, double centimetres) {
  char field[8] = {};
  std::snprintf(field, sizeof field, "%.2f", centimetres);
  ar.Write(field, sizeof field);
}

}  // namespace

// ---- The data file ----

uint32_t PrintOrderImageOffset(const PKPrintOrderHeader& header, const std::vector<PKPrintOrderPage>& pages) {
  // The header section is counted as 20 bytes and the settings section as 36 + T.
  uint32_t offset = 20 + 36 + TextBytes(header.comment);
  for (const PKPrintOrderPage& p : pages) offset += 24 + TextBytes(p.memo);
  return offset;
}

void WritePrintOrderPlain(KxArchive& ar, const PKPrintOrderHeader& header, const std::vector<PKPrintOrderPage>& pages,
                          uint32_t width, uint32_t height, const std::vector<KxFilePath>& images) {
  if (pages.size() > 0xFFFFu) kxThrowError(KXERR_INVALID_PARAMETER);
  static const char kIdentifier[] = "PK00000000";
  ar << uint32_t(10);
  ar.Write(kIdentifier, 10);
  char code[16] = {};
  std::snprintf(code, sizeof code, "1101%s%04d", "6809", std::clamp(header.entryCount, 0, 9999));
  ar << uint32_t(12);
  ar.Write(code, 12);

  const uint32_t imageOffset = PrintOrderImageOffset(header, pages);
  uint32_t end = imageOffset;
  for (const PKPrintOrderPage& p : pages) end += p.length;
  ar << kPrintOrderMagic << uint16_t(256) << imageOffset << end << uint32_t(0);

  const uint32_t commentBytes = TextBytes(header.comment);
  const uint8_t unbound = header.binding == 0 ? 1 : 0;
  ar << uint16_t(256) << uint32_t(36 + commentBytes) << uint16_t(pages.size());
  ar << uint8_t(0) << unbound << unbound << uint8_t(header.outputTone) << uint8_t(header.outputText);
  WriteLengthText(ar, header.widthCm);
  WriteLengthText(ar, header.heightCm);
  // Truncated to a whole number of dots per inch; a figure beyond the field
  // (or none at all) is held at the field's ends.
  const double dpi = header.resolution > 0.0 ? std::min(header.resolution, 4294967295.0) : 0.0;
  ar << uint8_t(header.sample) << uint32_t(dpi);
  ar << uint16_t(commentBytes);
  ar.Write(header.comment.GetStr(), commentBytes);

  for (const PKPrintOrderPage& p : pages) {
    const uint32_t memoBytes = TextBytes(p.memo);
    ar << uint16_t(256) << uint32_t(24 + memoBytes) << p.length << uint16_t(p.length > 0 ? 1 : 0) << uint16_t(2)
       << width << height << uint16_t(memoBytes);
    ar.Write(p.memo.GetStr(), memoBytes);
  }

  std::vector<uint8_t> buffer;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (pages[i].length == 0 || i >= images.size()) continue;
    buffer.resize(pages[i].length);
    KxFile file;
    file.Open(images[i], KxFile::kRead);
    file.Read(buffer.data(), pages[i].length);  // a short read throws
    file.Close();
    ar.Write(buffer.data(), pages[i].length);
  }
}

void EncipherPrintOrderFile(const KxFilePath& plain, const KxFilePath& enciphered) {
  PKEncryption cipher;
  cipher.SetKeyText(kPrintOrderKeyText);
  cipher.ExpandKey(1);
  KxFile in, out;
  in.Open(plain, KxFile::kRead);
  CreateForWriting(out, enciphered);
  uint64_t left = in.GetLength();
  std::vector<uint8_t> chunk(64 * 1024);
  while (left > 0) {
    const uint32_t n = uint32_t(std::min<uint64_t>(left, chunk.size()));
    in.Read(chunk.data(), n);
    left -= n;
    const uint32_t padded = (n + 7) & ~7u;
    std::fill(chunk.begin() + n, chunk.begin() + padded, uint8_t(0));
    for (uint32_t at = 0; at < padded; at += 8) cipher.ProcessBlock(&chunk[at], &chunk[at]);
    out.Write(chunk.data(), padded);
  }
  out.Close();
  in.Close();
}

void WriteDeliveredPrintOrder(const KxFilePath& enciphered, const KxFilePath& target) {
  KxFile in;
  in.Open(enciphered, KxFile::kRead);
  const uint64_t length = in.GetLength();
  if (length > 0xFFFFFFFFu) kxThrowError(KXERR_INVALID_PARAMETER);
  std::vector<uint8_t> data(static_cast<size_t>(length));
  if (!data.empty()) in.Read(data.data(), uint32_t(data.size()));
  in.Close();

  std::vector<uint8_t> delivered;
  delivered.reserve(data.size() + kKeyGroups);
  size_t at = 0;
  for (int g = 0; g < kKeyGroups; ++g) {
    const size_t n = std::min<size_t>(kKeyGroupBytes, data.size() - at);
    delivered.insert(delivered.end(), data.begin() + long(at), data.begin() + long(at + n));
    at += n;
    delivered.push_back(uint8_t(kPrintOrderKeyText[g]));
  }
  delivered.insert(delivered.end(), data.begin() + long(at), data.end());

  KxArchiveFile ar(KxArchive::kSaving | KxArchive::kLittleEndian, kArchiveCache);
  ar.FileCreate(target, kCreator, 0, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  ar.Write(delivered.data(), uint32_t(delivered.size()));
  ar.DoFlush();
  ar.FileClose();
}

std::vector<uint8_t> ReadDeliveredPrintOrder(const KxFilePath& delivered, KxString* key) {
  KxFile in;
  in.Open(delivered, KxFile::kRead);
  std::vector<uint8_t> data(static_cast<size_t>(in.GetLength()));
  if (!data.empty()) in.Read(data.data(), uint32_t(data.size()));
  in.Close();
  std::vector<uint8_t> out;
  std::string keyText;
  size_t at = 0;
  for (int g = 0; g < kKeyGroups && at < data.size(); ++g) {
    const size_t n = std::min<size_t>(kKeyGroupBytes, data.size() - at);
    out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    at += n;
    if (at < data.size()) keyText += char(data[at++]);
  }
  out.insert(out.end(), data.begin() + long(at), data.end());
  if (key) *key = keyText.c_str();
  return out;
}

// ---- Page bitmaps ----

std::vector<uint8_t> PackPrintOrderBitmap(KxVOffscreen& target, int width, int height) {
  if (width <= 0 || height <= 0 || target.GetBitCount() != 1) kxThrowError(KXERR_INVALID_PARAMETER);
  const size_t rowBytes = size_t((width + 31) / 32) * 4;
  std::vector<uint8_t> bitmap(rowBytes * size_t(height), 0xFF);  // paper, padding included
  KxTArray<RECT> blocks;
  target.GetBlockArea(KxRect(0, 0, width, height), blocks, 1);
  for (int k = 0; k < blocks.GetCount(); ++k) {
    const RECT b = blocks[k];
    if (target.CheckAreaType(b.left, b.top) != KxVOffscreen::AREA_EXIST) continue;  // no pixels: paper
    const int bytes = (b.right - b.left + 7) / 8;
    target.Lock(b.left, b.top, 0);
    for (int y = b.top; y < b.bottom; ++y) {
      target.MoveCursor(b.left, y);
      const uint8_t* row = target.GetCurrentAddress();
      if (!row) continue;
      uint8_t* out = &bitmap[size_t(y) * rowBytes + size_t(b.left / 8)];
      for (int i = 0; i < bytes; ++i) out[i] = uint8_t(~row[i]);
      const int tail = (b.right - b.left) % 8;
      if (tail) out[bytes - 1] |= uint8_t(0xFFu >> tail);  // past the image's edge: paper
    }
    target.Unlock();
    target.DestroyBlock(b.left, b.top);
  }
  return bitmap;
}

// ---- Sizes ----

PKPrintOrderGeometry ComputePrintOrderGeometry(const PKStoryDocument& story, const PKOutputSettings& settings) {
  const PKPageInfo& info = story.GetPageInfo();
  const double r0 = info.GetBaseResolution();
  const double ro = settings.DstResolution;
  const int fw = info.GetEffectiveFinishWidth().GetAsPixel(r0);
  const int fh = info.GetEffectiveFinishHeight().GetAsPixel(r0);
  const int ow = settings.Width.GetAsPixel(ro);
  const int oh = settings.Height.GetAsPixel(ro);
  if (fw <= 0 || fh <= 0 || ow <= 0 || oh <= 0 || r0 <= 0.0) kxThrowError(KXERR_INVALID_PARAMETER);
  PKPrintOrderGeometry g;
  g.scale = std::min(double(ow) / fw, double(oh) / fh) * 100.0;
  g.margin = KxLength(5.0, KxLength::kUnitMillimeter).GetAsPixel(ro);
  g.width = ow + 2 * g.margin;
  g.height = oh + 2 * g.margin;
  g.resolution = r0 * g.scale * 0.01;
  g.pageWidth = int(info.GetPageWidth().GetAsPixel(r0) * g.scale * 0.01);
  g.pageHeight = int(info.GetPageHeight().GetAsPixel(r0) * g.scale * 0.01);
  return g;
}

// ---- Writing ----

int WritePrintOrderFile(PKStoryDocument* story, PKOutputSettings& settings, const PKPrintOrderSettings& order,
                        int width, int height, std::vector<KxFilePath>& pageImages) {
  if (!story) kxThrowError(KXERR_INVALID_PARAMETER);
  PKExportHost* host = pkGetExportHost();
  std::vector<PKPrintOrderPage> pages(pageImages.size());
  for (size_t k = 0; k < pageImages.size(); ++k) {
    pages[k].length = FileLength(pageImages[k]);  // a page never written fails here
    const int index = story->GetPageIndexBySide(int(k));
    if (PKStoryLayer* entry = index >= 0 ? story->GetEntry(index) : nullptr) pages[k].memo = entry->GetSubmissionMemo();
  }
  PKPrintOrderHeader header;
  header.entryCount = story->GetEntryCount();
  header.binding = story->GetReadingDirection();
  header.outputTone = settings.Details.OutputTone;
  header.outputText = settings.Details.OutputText;
  header.widthCm = settings.Width.GetAs(KxLength::kUnitCentimeter);
  header.heightCm = settings.Height.GetAs(KxLength::kUnitCentimeter);
  header.sample = order.Sample;
  header.resolution = settings.DstResolution;
  header.comment = order.Comment;

  TempFile plain;
  {
    KxArchiveFile ar(KxArchive::kSaving | KxArchive::kLittleEndian, kArchiveCache);
    ar.FileCreate(plain.path, kCreator, 0, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    WritePrintOrderPlain(ar, header, pages, uint32_t(width), uint32_t(height), pageImages);
    ar.DoFlush();
    ar.FileClose();
  }
  TempFile enciphered;
  EncipherPrintOrderFile(plain.path, enciphered.path);

  KxFilePath target;
  if (host->ChoosePrintOrderFile(target) != 1 || target.IsEmpty()) {
    if (host->IsPlayingActions()) kxThrowError(kUserAbortCode);
    return 0;
  }
  WriteDeliveredPrintOrder(enciphered.path, target);
  return 1;
}

int WritePrintOrderPackage(PKStoryDocument* story, PKOutputSettings& settings, const PKPrintOrderSettings& order,
                           std::vector<KxFilePath>& pageImages) {
  if (!story) kxThrowError(KXERR_INVALID_PARAMETER);
  PKExportHost* host = pkGetExportHost();
  // 1. Sizes; the renderer reads the scale from the settings.
  const PKPrintOrderGeometry g = ComputePrintOrderGeometry(*story, settings);
  settings.Zoom = g.scale;
  const double z = g.scale;
  // 2.
  KxVirtualMemory* pool = RequireOutputPool();
  // 3.
  const int count = int(pageImages.size());
  const int storyPages = story->GetPageCount();
  StoryProgressWindow progress(Owner());
  int remaining = storyPages;
  uint32_t elapsed = 0;
  LoadedStoryPage loaded;
  OutputImagePtr target;
  try {
    for (int i = 1; i <= count; ++i) {
      progress.SetRange(count);
      progress.SetPageLine(FormatProgramString(kOnePage, i));
      progress.SetStatus(kBeforeExport);
      if (!target) target = NewOutputImage(1, pool, g.width, g.height, g.resolution);
      const int index = story->GetPageIndexBySide(i - 1);
      PKStoryLayer* entry = index >= 0 ? story->GetEntry(index) : nullptr;
      if (!entry) continue;
      if (entry->IsExtra()) {
        // An extra page is an empty image file.
        KxFilePath empty;
        MakeTempFile(empty);
        pageImages[size_t(i - 1)] = empty;
        target.reset();
        progress.ResetPhase();
        progress.StepPages();
        continue;
      }
      if (!entry->HasPageFile()) story->UpdateAllPages();
      const uint32_t start = GetTickCount();
      if (!LoadStoryPage(story, i, loaded)) {
        target.reset();
        continue;
      }
      PKPageDocument* page = loaded.page;
      const PKPageInfo& info = *page->GetPageInfo();
      const bool single = !info.IsSpread();

      PKPageOutputContext context;
      const int side = single ? 0 : story->GetPageSide(i);
      info.GetPixelRectsWithMargin(z, side, &context.leftUsed, &context.leftSource, &context.rightUsed,
                                   &context.rightSource);
      if (context.leftUsed != context.rightUsed) {
        // One part: centred in the image; a part larger than the image is cut
        // around its centre.
        KxRect& source = context.leftUsed ? context.leftSource : context.rightSource;
        KxRect& destination = context.leftUsed ? context.leftDestination : context.rightDestination;
        const int dx = (source.Width() - g.width) / 2, dy = (source.Height() - g.height) / 2;
        destination = KxRect(0, 0, g.width, g.height);
        if (dx <= 0) {
          destination.left = -dx;
        } else {
          source.left += dx;
          source.right = source.left + g.width;
        }
        if (dy <= 0) {
          destination.top = -dy;
        } else {
          source.top += dy;
          source.bottom = source.top + g.height;
        }
      }
      context.settings = &settings;
      KxVOffscreen* targetImage = target.get();
      context.target = &targetImage;
      context.layers = &page->GetLayers();
      context.page = page;
      context.storyProgress = progress.Get();
      context.outputPage = side;
      context.width = g.width;
      context.height = g.height;
      context.pageWidth = int(info.GetPageWidth().GetAsPixel(info.GetBaseResolution()) * z * 0.01);
      context.pageHeight = int(info.GetPageHeight().GetAsPixel(info.GetBaseResolution()) * z * 0.01);
      if (RenderPageImage(context) == 1) {
        if (host->IsPlayingActions()) kxThrowError(kUserAbortCode);
        return 0;
      }

      // 9. Images for checking.
      if (order.CheckOther == 1) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d.", i);
        KxString name = order.BaseFileName;
        name += number;
        name += order.FileType;
        KxFilePath path(order.Folder);
        path += name;
        PKFPIManager* formats = host->GetFileFormats();
        PKFPIModule* module = formats ? formats->FindModuleForFile(path, 0) : nullptr;
        if (!module) kxThrowError(kPKFPINoPlugIn, KXALERT_FROM_CODE);
        if (!module->Export(target.get(), path, settings.DstResolution, 1)) return 0;  // the plug-in cancelled
      }

      // 10. The other side of a spread keeps its page loaded.
      if (single || i == count || !StoryPageHasFile(story, i + 1, loaded.file)) loaded = LoadedStoryPage();

      // 11, 12.
      std::vector<uint8_t> bitmap = PackPrintOrderBitmap(*target, g.width, g.height);
      target.reset();
      KxFilePath file;
      MakeTempFile(file);
      pageImages[size_t(i - 1)] = file;
      {
        KxArchiveFile ar(KxArchive::kSaving | KxArchive::kLittleEndian, kArchiveCache);
        ar.FileCreate(file, kCreator, 0, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
        KxZLib zlib;
        uint32_t written = 0;
        zlib.Compress(ar, bitmap.data(), uint32_t(bitmap.size()), &written);
        ar.DoFlush();
        ar.FileClose();
      }

      // 13. Time left over the story's own pages.
      if (--remaining > 0) {
        elapsed += GetTickCount() - start;
        const uint32_t done = uint32_t(std::max(1, storyPages - remaining));
        const uint32_t minutes = std::max<uint32_t>(1, uint32_t(remaining) * (elapsed / done) / 60000u);
        progress.SetEstimate(FormatProgramString(kTimeLeft, int(minutes)));
      }
      progress.ResetPhase();
      progress.StepPages();
    }
  } catch (const KxException& e) {
    if (IsQuietExportEnd(e.GetErrorCode())) return 0;
    throw;
  }
  progress.EndPages();
  host->Wait(1000);
  progress.Close();
  return WritePrintOrderFile(story, settings, order, g.width, g.height, pageImages);
}

}  // namespace PKTOOL
