// Text style files (".qxs"), the current form and the earlier one without
// version information: opened, and a style that opened is saved and read
// back, which must give the same record.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKTextStyle.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/style.qxs";
  pkfuzz::WriteFile(path, data, size);
  PKTextStyle style;
  try {
    KxFilePath p(path.c_str());
    style.OnOpenDocument(p);
  } catch (const KxException&) {
    return 0;
  }
  const std::string again = pkfuzz::Scratch() + "/again.qxs";
  KxFilePath a(again.c_str());
  style.OnSaveDocument(&a);
  const std::vector<uint8_t> first = pkfuzz::ReadFile(again);
  PKTextStyle reread;
  reread.OnOpenDocument(a);
  reread.OnSaveDocument(&a);
  if (pkfuzz::ReadFile(again) != first) __builtin_trap();
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// Text styles in both file forms.
void TextStyleSeeds() {
  PKTextStyle style;
  style.name = "style";
  style.fontSizes[2] = 12.5;
  const std::string path = pkfuzz::Scratch() + "/0001.qxs";
  KxFilePath p(path.c_str());
  style.OnSaveDocument(&p);
  std::vector<uint8_t> current = pkfuzz::ReadFile(path);
  Seed("fuzz_text_style", "current.qxs", current);
  // The earlier form: the section alone, sizes and gaps as whole points.
  std::vector<uint8_t> older, body;
  auto put = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto str = [](std::vector<uint8_t>& b, const char* t) {
    b.push_back(uint8_t(std::strlen(t))), b.push_back(0);
    b.insert(b.end(), t, t + std::strlen(t));
  };
  str(body, "old"), put(body, 1);
  for (int i = 0; i < 7; ++i) str(body, "Quillpage-GA");
  for (int i = 0; i < 10; ++i) put(body, 9);
  put(body, 0), str(body, "Quillpage-PGA"), put(body, 5), put(body, 0x21);
  for (int i = 0; i < 3; ++i) put(body, 0);
  for (int i = 0; i < 4; ++i) put(body, 1);
  put(body, 0xFFFF);
  put(older, uint32_t(body.size()));
  older.insert(older.end(), body.begin(), body.end());
  Seed("fuzz_text_style", "older.qxs", older);
}

}  // namespace

PK_FUZZ_SEEDS(TextStyleSeeds)
