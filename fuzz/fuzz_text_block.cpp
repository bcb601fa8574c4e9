// Text block records of text layer files: read into a block, then copied,
// edited, queried, laid out, drawn and written, so whatever a record leaves
// behind is used.
#include <cstring>
#include <string>

#include "FuzzSeeds.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxString.h"
#include "PKText.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "qzw/qzMemory.h"
#include "win32/gdi.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QZHANDLE h = qzAlloc(static_cast<uint32_t>(size + 1), 0, nullptr);
  if (!h) return 0;
  if (size) std::memcpy(qzLock(h), data, size);
  qzUnlock(h);
  KxArchiveMem in;
  in.Attach(h, static_cast<uint32_t>(size));
  in.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  PKText text;
  try {
    text.ReadRecord(in);
  } catch (const KxException&) {
    return 0;  // a refused record leaves the block empty
  }
  PKText copy(text);
  copy.ClearHalfWidthOfUsedMarks();
  KxString out;
  copy.GetText(out, 0);
  copy.LineOfOffset(copy.GetCharacterLength() / 2);
  copy.WordOfOffset(copy.GetCharacterLength());
  for (int line = 0; line < copy.GetLineCount(); ++line) copy.HasRubyOnLine(line);
  copy.SortRubies();
  // Fonts are made per letter: a long text is laid out by its first letters.
  if (copy.GetWordCount() > 48) copy.DeleteWords(copy.GetWordCount() - 48, 48);
  if (copy.GetResolution() > 1200) copy.SetResolution(1200);
  for (int i = 0; i < copy.GetWordCount(); ++i) {
    PKTextWord* word = copy.GetWord(i);
    if (!(word->GetSize() >= 0 && word->GetSize() <= 72)) word->SetSize(72);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 64;
  info.bmiHeader.biHeight = -64;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  KxRect extent;
  if (copy.Layout(dc, extent)) copy.Draw(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  if (copy.GetWordCount() > 0) copy.DeleteWords(1, 0);
  KxArchiveMem written(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  text.WriteRecord(written);
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Bytes;
using pkfuzz::Seed;

// Text block records: an empty block and one with lines, gaps, an upright run,
// outlined and styled letters and two rubies.
void TextBlockSeeds() {
  auto write = [](const std::string& name, const PKText& text) {
    KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
    text.WriteRecord(out);
    Seed("fuzz_text_block", name, Bytes(out));
  };
  PKText empty;
  write("empty", empty);
  PKText text;
  text.SetResolution(96);
  text.SetFlags(PKText::kVertical | PKText::kCentred);
  text.SetTextWithFont("ab12\r\n\r\n(c)", "Serif", 12.5);
  text.SetLineGap(1, 2.5);
  text.GetWord(2)->SetFlags(PKTextWord::kUpright);
  text.GetWord(3)->SetFlags(PKTextWord::kUpright);
  text.GetWord(3)->SetGap(1.5);
  text.GetWord(0)->SetFlags(PKTextWord::kBold | PKTextWord::kOutline2);
  PKTextRubi ruby;
  ruby.SetText("xy");
  ruby.SetSize(6);
  ruby.SetWords(0, 1);
  text.AddRuby(ruby);
  ruby.SetFlags(PKTextRubi::kFixedSpacing | PKTextRubi::kAtEnd);
  ruby.SetSpacing(1);
  ruby.SetWords(6, 8);
  text.AddRuby(ruby);
  write("lines", text);
  text.SetFlags(0);
  write("horizontal", text);
}

}  // namespace

PK_FUZZ_SEEDS(TextBlockSeeds)
