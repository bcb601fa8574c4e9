/*
 * Keeps the settings of a picture conversion as a recorded step: it fills them from the program's
 * defaults, describes them as text lines, copies them and reads or writes them. The layers type
 * drives the description, through a table that gives the string ids for output use and shading.
 * Serialize uses one field sequence for both directions, so loading and saving cannot drift apart.
 * The base class handles the placement part first in both CopyFrom and Serialize.
 */
#include "PKCommandSettingsData2DRX.h"

#include <algorithm>

#include "KxArchive.h"
#include "KxString.h"
#include "PKAppHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {

// Moves one field in the archive's current direction; the type of the field decides how many bytes
// it takes, so changing a type in the info structure changes the stored format.
template <typename T>
void Value(KxArchive& ar, T& v) {
  if (ar.IsLoading()) ar >> v;
  else ar << v;
}

// A value list: its first entries up to the stored limit (none for a count
// of 0 or less); the entries beyond stay as they are.
void List(KxArchive& ar, int32_t count, int32_t* values) {
  // The clamp bounds the loop whatever the count says: 15 gives 11 entries, 4 gives 4 and -2 gives
  // none.
  const int stored = std::clamp<int32_t>(count, 0, PKCommandSettingsData2DRX::kStoredListEntries);
  for (int i = 0; i < stored; ++i) Value(ar, values[i]);
}

// The output use (draft or finished) and the shading line of each layers type.
struct LayersTypeLines {
  uint32_t use;      // 18355 draft, 18356 finished
  uint32_t shading;  // 0 none, 18358 shade tone, 18359 layered screens
};

bool LinesOf(uint32_t layersType, LayersTypeLines& out) {
  static constexpr LayersTypeLines kLines[] = {{18355, 0}, {18355, 18358}, {18356, 0}, {18356, 18358}, {18356, 18359}};
  // The type is unsigned, so this one test covers every value outside the table; 5 or more is
  // refused and out stays untouched.
  if (layersType >= sizeof kLines / sizeof kLines[0]) return false;
  out = kLines[layersType];
  return true;
}

}  // namespace

PKCommandSettingsData2DRX::PKCommandSettingsData2DRX() { pkGetAppHost()->CopyDefault2DSettings(info); }

int PKCommandSettingsData2DRX::GetLineCount() {
  LayersTypeLines lines;
  if (!LinesOf(info.LayersType, lines)) return 0;
  // Type 0 has no shading and gives 2 lines; type 4 has shading 18359 and gives 3. An unknown type
  // gives none.
  return lines.shading ? 3 : 2;
}

void PKCommandSettingsData2DRX::Describe(KxString& out, int line) {
  out.Empty();
  LayersTypeLines lines;
  if (!LinesOf(info.LayersType, lines)) return;
  if (line == 0) {
    KxString format;
    LoadCommandString(format, 18095);
    out.Format(format.GetStr(), static_cast<int>(info.Resolution));
  } else if (line == 1 || (line == 2 && lines.shading)) {
    KxString name;
    LoadCommandString(name, line == 1 ? lines.use : lines.shading);
    FormatCommandString(out, line == 1 ? 18354 : 18357, name.GetStr());
  }
}

void PKCommandSettingsData2DRX::CopyFrom(const PKCommandSettingsDataBase& other) {
  PKCommandSettingsDataImport::CopyFrom(other);
  const auto* o = dynamic_cast<const PKCommandSettingsData2DRX*>(&other);
  // A record of another class still passes through the base copy but leaves info alone; copying
  // onto itself stops here too.
  if (!o || o == this) return;
  // Assign also takes the other's image pointers, which are not settings.
  KxVOffscreen* first = info.firstImage;
  KxVOffscreen* source = info.sourceImage;
  info.Assign(o->info);
  info.firstImage = first;
  info.sourceImage = source;
}

void PKCommandSettingsData2DRX::Serialize(KxArchive& ar) {
  PKCommandSettingsDataImport::Serialize(ar);
  PK2DRXInfo& r = info;
  // The order of the fields below is the file format. A new field belongs after the existing ones,
  // behind a check of the remaining section size, so that shorter records still load.
  ar.BeginSection();
  Value(ar, r.ImageLeft);
  Value(ar, r.ImageTop);
  Value(ar, r.ImageWidth);
  Value(ar, r.ImageHeight);
  Value(ar, r.Threshold);
  Value(ar, r.Thickness);
  Value(ar, r.Shave);
  Value(ar, r.Smooth);
  Value(ar, r.ToneLine);
  Value(ar, r.DensityCount);
  Value(ar, r.ToneCount);
  Value(ar, r.FakeCount);
  Value(ar, r.Flags);
  Value(ar, r.LineWidth);
  Value(ar, r.Black);
  Value(ar, r.BlackPos);
  Value(ar, r.UseAlgorithm1);
  Value(ar, r.LineThreshold);
  Value(ar, r.LineLeft);
  Value(ar, r.LineTop);
  Value(ar, r.LineRight);
  Value(ar, r.LineBottom);
  Value(ar, r.Noise);
  Value(ar, r.LowThreshold);
  Value(ar, r.HighThreshold);
  Value(ar, r.ShadeArea);
  Value(ar, r.LayersType);
  Value(ar, r.BitCount);
  Value(ar, r.Resolution);
  // The lists come after their counts because loading needs each count to know how many entries to
  // read.
  List(ar, r.DensityCount, r.Density);
  List(ar, r.ToneCount, r.Tone);
  List(ar, r.FakeCount, r.Fake);
  if (!ar.IsLoading() || ar.GetRemainingSectionSize() > 0) {
    Value(ar, r.ResolutionIndex);
    Value(ar, r.LinkGradation);
  }
  ar.EndSection();
  PatchLength(ar);
}

}  // namespace PKTOOL
