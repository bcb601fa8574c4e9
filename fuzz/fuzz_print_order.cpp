// Print-order data built from what comes from outside: the print-shop choices
// of a preference file (read as the application reads them), the order's
// figures (sizes, resolution, counts, as a story and its settings give them),
// the comment, the page memos and the page image files. The plain form must
// hold the records and images where its header says, and enciphered,
// delivered and read back with the key taken out it must decipher to itself.
//
// Input: u16 length and the preference file, the header's figures (i32 entry
// count, binding, tone, text; f64 width, height, resolution), u8 comment length
// and the comment, then pages until the end: u8 memo length and the memo,
// u16 image length and the image bytes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "PKEncryption.h"
#include "PKOutputPreferences.h"
#include "PKPrintOrderData.h"

using namespace PKTOOL;

namespace {

struct Reader {
  const uint8_t* p;
  size_t left;
  bool Take(void* out, size_t n) {
    if (n > left) return false;
    if (n == 0) return true;
    std::memcpy(out, p, n);
    p += n, left -= n;
    return true;
  }
  std::string Text(size_t n) {
    std::string s(std::min(n, left), '\0');
    Take(s.data(), s.size());
    return s;
  }
};

std::vector<uint8_t> Decipher(std::vector<uint8_t> data) {
  PKEncryption cipher;
  cipher.SetKeyText(kPrintOrderKeyText);
  cipher.ExpandKey(0);
  for (size_t at = 0; at + 8 <= data.size(); at += 8) cipher.ProcessBlock(&data[at], &data[at]);
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  Reader in{data, size};
  uint16_t prefLength = 0;
  if (!in.Take(&prefLength, 2)) return 0;
  pkfuzz::ClearScratch();
  const std::string folder = pkfuzz::Scratch();
  const std::string prefs = folder + "/order.pff";
  const std::string pref = in.Text(prefLength);
  pkfuzz::WriteFile(prefs, reinterpret_cast<const uint8_t*>(pref.data()), pref.size());
  PKPrintOrderDefaults defaults;
  try {
    KxPreferenceFile file;
    if (file.OpenPreferenceFile(0, KxFilePath(prefs.c_str())) == 1) {
      LoadPrintOrderDefaults(file, defaults);
      file.ClosePreferenceFile();
    }
  } catch (const KxException&) {
  }

  PKPrintOrderHeader header;
  int32_t figures[4] = {};
  double sizes[3] = {};
  if (!in.Take(figures, sizeof figures) || !in.Take(sizes, sizeof sizes)) return 0;
  header.entryCount = figures[0], header.binding = figures[1];
  header.outputTone = figures[2], header.outputText = figures[3];
  header.widthCm = sizes[0], header.heightCm = sizes[1], header.resolution = sizes[2];
  header.sample = defaults.Order.Sample;
  uint8_t n = 0;
  in.Take(&n, 1);
  header.comment = in.Text(n).c_str();
  std::vector<PKPrintOrderPage> pages;
  std::vector<KxFilePath> images;
  while (in.left > 0 && pages.size() < 64) {
    PKPrintOrderPage page;
    uint8_t memo = 0;
    uint16_t length = 0;
    in.Take(&memo, 1);
    page.memo = in.Text(memo).c_str();
    in.Take(&length, 2);
    const std::string bytes = in.Text(length);
    page.length = uint32_t(bytes.size());
    const std::string image = folder + "/page" + std::to_string(pages.size());
    pkfuzz::WriteFile(image, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    pages.push_back(page);
    images.emplace_back(image.c_str());
  }

  std::vector<uint8_t> plain;
  try {
    KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    WritePrintOrderPlain(ar, header, pages, 80, 120, images);
    plain = pkfuzz::Bytes(ar);
  } catch (const KxException&) {
    return 0;
  }
  // The layout: the header's offsets (the image offset counts the 84 bytes
  // before the comment as 56), the records, then the images, nothing more.
  const uint32_t offset = PrintOrderImageOffset(header, pages);
  uint32_t imageBytes = 0;
  for (const PKPrintOrderPage& p : pages) imageBytes += p.length;
  const auto u32At = [&](size_t at) {
    return uint32_t(plain[at]) | uint32_t(plain[at + 1]) << 8 | uint32_t(plain[at + 2]) << 16 |
           uint32_t(plain[at + 3]) << 24;
  };
  if (plain.size() != size_t(offset) + 28 + imageBytes || u32At(36) != offset || u32At(40) != offset + imageBytes)
    std::abort();

  const std::string plainFile = folder + "/plain", enciphered = folder + "/enciphered", delivered = folder + "/order.vpt";
  pkfuzz::WriteFile(plainFile, plain);
  EncipherPrintOrderFile(KxFilePath(plainFile.c_str()), KxFilePath(enciphered.c_str()));
  WriteDeliveredPrintOrder(KxFilePath(enciphered.c_str()), KxFilePath(delivered.c_str()));
  KxString key;
  std::vector<uint8_t> back = Decipher(ReadDeliveredPrintOrder(KxFilePath(delivered.c_str()), &key));
  if (back.size() < plain.size() || std::memcmp(back.data(), plain.data(), plain.size()) != 0) std::abort();
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

void PrintOrderSeeds() {
  pkfuzz::ClearScratch();
  const std::string prefs = pkfuzz::Scratch() + "/order.pff";
  {
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, KxFilePath(prefs.c_str()));
    PKPrintOrderDefaults defaults;
    defaults.Order.Sample = 1;
    defaults.Order.BaseFileName = "book";
    defaults.Order.FileType = "png";
    StorePrintOrderDefaults(file, defaults);
    file.ClosePreferenceFile();
  }
  const std::vector<uint8_t> pref = pkfuzz::ReadFile(prefs);
  for (int pagesCount : {0, 2}) {
    std::vector<uint8_t> seed = {uint8_t(pref.size()), uint8_t(pref.size() >> 8)};
    seed.insert(seed.end(), pref.begin(), pref.end());
    const int32_t figures[4] = {pagesCount, 0, 1, 1};
    const double sizes[3] = {18.2, 25.7, 600.0};
    const uint8_t* f = reinterpret_cast<const uint8_t*>(figures);
    const uint8_t* s = reinterpret_cast<const uint8_t*>(sizes);
    seed.insert(seed.end(), f, f + sizeof figures);
    seed.insert(seed.end(), s, s + sizeof sizes);
    const std::string comment = "rush order";
    seed.push_back(uint8_t(comment.size()));
    seed.insert(seed.end(), comment.begin(), comment.end());
    for (int i = 0; i < pagesCount; ++i) {
      const std::string memo = "page " + std::to_string(i + 1);
      seed.push_back(uint8_t(memo.size()));
      seed.insert(seed.end(), memo.begin(), memo.end());
      seed.push_back(12), seed.push_back(0);
      for (int b = 0; b < 12; ++b) seed.push_back(uint8_t(b * 17 + i));
    }
    pkfuzz::Seed("fuzz_print_order", "order-" + std::to_string(pagesCount), seed);
  }
}

}  // namespace

PK_FUZZ_SEEDS(PrintOrderSeeds)
