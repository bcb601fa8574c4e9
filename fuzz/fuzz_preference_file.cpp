// Preference files: the input is opened for reading and every kind of value
// is looked up under the labels the seeds use; then it is opened for writing
// with one new entry, which merges the old entries into the new file.
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxRecords.h"
#include "KxString.h"

// Stores the input as a scratch file and opens it twice, with mode 0 to read and then mode 1 to
// write. The two passes share only the path: each has its own KxPreferenceFile and its own try
// block, so an exception while reading does not skip the write. The seed is a file holding one
// entry of each kind, saved under the labels that the reading pass looks up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/prefs.pref";
  pkfuzz::WriteFile(path, data, size);
  const KxFilePath p(path.c_str());
  try {
    KxPreferenceFile pref;
    if (pref.OpenPreferenceFile(0, p)) {
      short s = 0;
      unsigned short us = 0;
      int i = 0;
      unsigned int ui = 0;
      long l = 0;
      unsigned long ul = 0;
      _QZNUMBER number{};
      KxString text;
      char buffer[16];
      uint8_t block[64];
      double d = 0;
      tagQZRGBCOLOR16 colour{};
      // Every label is asked for as every kind, so most look-ups request a kind other than the one
      // the seed stored. No seed sets "x", which makes it a missing label there.
      for (const char* label : {"s", "us", "i", "ui", "l", "ul", "n", "t", "b", "d", "c", "x"}) {
        pref.GetPreferenceFile(label, s);
        pref.GetPreferenceFile(label, us);
        pref.GetPreferenceFile(label, i);
        pref.GetPreferenceFile(label, ui);
        pref.GetPreferenceFile(label, l);
        pref.GetPreferenceFile(label, ul);
        pref.GetPreferenceFile(label, number);
        pref.GetPreferenceFile(label, text);
        pref.GetPreferenceFile(label, buffer, sizeof buffer);
        pref.GetPreferenceFile(label, sizeof block, block);
        pref.GetPreferenceFile(label, d);
        pref.GetPreferenceFile(label, colour);
      }
      pref.ClosePreferenceFile();
    }
  } catch (const KxException&) {
  }
  try {
    KxPreferenceFile pref;
    if (pref.OpenPreferenceFile(1, p)) {
      // In a file grown from the seed, "i" already holds -70000, so the new entry meets an old one
      // with the same label.
      pref.SetPreferenceFile("i", 7);
      pref.ClosePreferenceFile();
    }
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

void PreferenceSeeds() {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/prefs.pref";
  {
    // The inner block ends this object's life before the file is read back for the seed.
    KxPreferenceFile pref;
    pref.OpenPreferenceFile(1, KxFilePath(path.c_str()));
    // The argument's type selects the overload, hence the casts and suffixes; a bare -3 would be
    // stored as an int.
    pref.SetPreferenceFile("s", static_cast<short>(-3));
    pref.SetPreferenceFile("us", static_cast<unsigned short>(7));
    pref.SetPreferenceFile("i", -70000);
    // 70000 does not fit in 16 bits: cut to an unsigned short it would become 4464.
    pref.SetPreferenceFile("ui", 70000u);
    pref.SetPreferenceFile("l", 12L);
    pref.SetPreferenceFile("ul", 13UL);
    _QZNUMBER number{};
    pref.SetPreferenceFile("n", number);
    pref.SetPreferenceFile("t", "text");
    const uint8_t block[5] = {1, 2, 3, 4, 5};
    pref.SetPreferenceFile("b", 5, static_cast<const void*>(block));
    pref.SetPreferenceFile("d", 2.5);
    pref.SetPreferenceFile("c", tagQZRGBCOLOR16{1, 2, 3, 4});
    pref.ClosePreferenceFile();
  }
  Seed("fuzz_preference_file", "all-kinds", pkfuzz::ReadFile(path));
}

}  // namespace

PK_FUZZ_SEEDS(PreferenceSeeds)
