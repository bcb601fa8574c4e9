/*
 * Settings records are written to real files in a scratch folder, read back, and compared field by
 * field. The helpers write and read raw keys through KxPreferenceFile, so a file can be damaged on
 * purpose or inspected without going through the record under test. Later tests follow the variant
 * that a flagged record gets on a read, and the class the factory picks for a kind number. Every
 * test that touches files makes its own scratch folder, so none depends on what another left
 * behind.
 */
#include "PKToolParam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "KxPreferenceFile.h"
#include "PkScratchFolder.h"
#include "PKBrushParam.h"
#include "PKToolParamFactory.h"
#include "PKToolVariant.h"

using namespace PKTOOL;

namespace {

KxFilePath PathOf(const std::string& s) { return KxFilePath(s.c_str()); }

// A settings file with the header keys, leaving out the one named.
void WriteHeaderKeys(const std::string& path, const char* kindName, const char* leaveOut = "") {
  KxPreferenceFile w;
  w.OpenPreferenceFile(1, PathOf(path));
  // A key is skipped when its name equals leaveOut exactly, so one call drops at most one of the
  // four.
  if (strcmp(leaveOut, "Version") != 0) w.SetPreferenceFile("Version", "9.9.9 anything");
  if (strcmp(leaveOut, "Create") != 0) w.SetPreferenceFile("Create", "user");
  if (strcmp(leaveOut, "KindName") != 0) w.SetPreferenceFile("KindName", kindName);
  if (strcmp(leaveOut, "InnerName") != 0) w.SetPreferenceFile("InnerName", "My setting");
  w.ClosePreferenceFile();
}

std::string Text(const KxString& s) { return s.GetStr(); }

std::string ReadText(const std::string& path, const char* key) {
  KxPreferenceFile r;
  // This text survives a failed open, so a file that can't be opened shows up as a clear mismatch
  // in the caller's comparison.
  KxString text = "<missing>";
  if (r.OpenPreferenceFile(0, PathOf(path))) r.GetPreferenceFile(key, text);
  return Text(text);
}

}  // namespace

TEST(PKToolParam, HeaderRoundTrip) {
  pktest::ScratchFolder scratch("toolparam");
  const std::string path = scratch.File("Toollayermove.tpf");

  PKToolParam written;
  // The defaults are pinned first; both are then changed, so the read below can't pass on default
  // values.
  EXPECT_EQ(Text(written.GetOrigin()), "preset");
  EXPECT_EQ(Text(written.GetSettingName()), "default");
  written.SetToolKind(24);
  written.SetOrigin("user");
  written.SetSettingName("Move it");
  const KxFilePath target = PathOf(path);
  ASSERT_TRUE(written.WriteToFile(&target));
  EXPECT_EQ(std::string(written.GetSettingsPath()), path);
  EXPECT_EQ(ReadText(path, "Version"), "1.0.0");
  // Kind 24 is stored by name, and the second record has to turn that name back into 24.
  EXPECT_EQ(ReadText(path, "KindName"), "layermove");

  PKToolParam read;
  ASSERT_TRUE(read.ReadFromFile(target));
  EXPECT_EQ(read.GetToolKind(), 24);
  EXPECT_EQ(Text(read.GetOrigin()), "user");
  EXPECT_EQ(Text(read.GetSettingName()), "Move it");
  EXPECT_EQ(read.GetVariant(), nullptr);  // no variant flag, no variant

  // Written again to the remembered path; the "itp" twin sits beside it.
  read.SetSettingName("Renamed");
  // This record was never given a path to write to; it reuses the one that ReadFromFile
  // remembered.
  ASSERT_TRUE(read.WriteToFile());
  EXPECT_EQ(ReadText(path, "InnerName"), "Renamed");
  KxFilePath itp;
  read.GetItpFilePath(itp);
  // The twin keeps the folder and base name, and just the extension changes.
  EXPECT_EQ(std::string(itp), scratch.File("Toollayermove.itp"));

  // Kind names are matched without regard to case; any version text is taken.
  WriteHeaderKeys(path, "PEN");
  ASSERT_TRUE(read.ReadFromFile(target));
  EXPECT_EQ(read.GetToolKind(), 15);
}

TEST(PKToolParam, MissingHeaderKeysAndUnknownKindsFailTheRead) {
  pktest::ScratchFolder scratch("toolparam");
  struct Case {
    const char* kindName;
    const char* leaveOut;
  } cases[] = {{"pen", "Version"}, {"pen", "Create"}, {"pen", "KindName"}, {"pen", "InnerName"},
               {"brush", ""},      {"", ""}};
  int n = 0;
  for (const Case& c : cases) {
    // Numbered names (0.tpf, 1.tpf and so on) give each case a fresh file, so a key left by an
    // earlier case can't stand in for the missing one.
    const std::string path = scratch.File(std::to_string(n++) + ".tpf");
    WriteHeaderKeys(path, c.kindName, c.leaveOut);
    PKBrushParam param(15);
    param.Reset();
    // 3.0 differs from the 0.5 expected after the read, which proves that a failed read resets the
    // values instead of keeping the old ones.
    param.general.brushSize = KxLength(3.0, KxLength::kUnitMillimeter);
    EXPECT_FALSE(param.ReadFromFile(PathOf(path))) << c.kindName << " " << c.leaveOut;
    EXPECT_EQ(param.general.brushSize.GetData(), 0.5) << "values are reset";
  }
  // An unknown kind name leaves kind 0 behind.
  const std::string path = scratch.File("Toolpen.tpf");
  WriteHeaderKeys(path, "brush");
  PKToolParam param;
  // Starting from 15 shows that the 0 below comes from the failed read.
  param.SetToolKind(15);
  EXPECT_FALSE(param.ReadFromFile(PathOf(path)));
  EXPECT_EQ(param.GetToolKind(), 0);
  // The header alone names kind 0 as "none", which is a kind.
  WriteHeaderKeys(path, "NONE");
  // Kind 0 can follow a good read or a failed one, so callers must go by the return value, not the
  // kind.
  EXPECT_TRUE(param.ReadFromFile(PathOf(path)));
  EXPECT_FALSE(param.ReadFromFile(PathOf(scratch.File("missing.tpf"))));
}

TEST(PKToolParam, WriteFailuresAreReported) {
  pktest::ScratchFolder scratch("toolparam");
  PKToolParam param;
  param.SetToolKind(24);
  EXPECT_FALSE(param.WriteToFile());  // no path yet
  // The parent folders don't exist, and a write must fail without creating them.
  const KxFilePath nowhere = PathOf(scratch.File("no/such/folder/Tool.tpf"));
  EXPECT_FALSE(param.WriteToFile(&nowhere));
  EXPECT_FALSE(scratch.Exists("no"));
}

TEST(PKToolParam, VariantAfterEveryReadAndOnCopy) {
  pktest::ScratchFolder scratch("toolvariant");
  const std::string path = scratch.File("001.tpf");
  // The icon shares the base name 001 with the settings file but has an upper-case extension;
  // 002.jpg is there to catch a lookup that takes just any picture.
  std::ofstream(scratch.File("001.JPG")) << "icon";
  std::ofstream(scratch.File("002.jpg")) << "other icon";

  PKBrushParam pen(15);
  pen.Reset();
  const KxFilePath target = PathOf(path);
  ASSERT_TRUE(pen.WriteToFile(&target));
  EXPECT_EQ(pen.GetVariant(), nullptr);  // writing makes none

  ASSERT_TRUE(pen.ReadFromFile(PathOf(path)));
  PKToolVariant* variant = pen.GetVariant();
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(variant->GetRecord(), &pen);
  EXPECT_EQ(std::string(variant->GetFolder()), scratch.Path());
  EXPECT_EQ(std::string(variant->GetIconPath()), scratch.File("001.JPG"));
  EXPECT_TRUE(variant->HasIconFile());

  // A failed read makes a new variant too.
  EXPECT_FALSE(pen.ReadFromFile(PathOf(scratch.File("009.tpf"))));
  // The variant is fetched again because the pointer taken after the first read no longer stands
  // for the current one.
  ASSERT_NE(pen.GetVariant(), nullptr);
  EXPECT_TRUE(pen.GetVariant()->GetIconPath().IsEmpty());
  EXPECT_EQ(std::string(pen.GetVariant()->GetFolder()), scratch.Path());

  // A copy duplicates the source's variant and points it at itself.
  ASSERT_TRUE(pen.ReadFromFile(PathOf(path)));
  PKBrushParam copy(15);
  copy.Copy(pen);
  ASSERT_NE(copy.GetVariant(), nullptr);
  EXPECT_NE(copy.GetVariant(), pen.GetVariant());
  EXPECT_EQ(copy.GetVariant()->GetRecord(), &copy);
  EXPECT_EQ(std::string(copy.GetVariant()->GetIconPath()), scratch.File("001.JPG"));
  // The remembered path is copied as well, so both records now name the same file.
  EXPECT_EQ(std::string(copy.GetSettingsPath()), path);

  // A record without the flag never has one.
  PKToolParam plain;
  // The file is rewritten, but its icon still lies beside it, so the null variant below isn't due
  // to a missing icon.
  WriteHeaderKeys(path, "pen");
  plain.ReadFromFile(PathOf(path));
  EXPECT_EQ(plain.GetVariant(), nullptr);
}

TEST(PKToolParam, FactoryChoosesTheClassByOptionKind) {
  for (int kind : {15, 16, 17, 18, 19}) {
    // The raw pointer from the factory is owned by the caller and is deleted at the end of each
    // pass.
    std::unique_ptr<PKToolParam> param(CreateToolParam(kind));
    ASSERT_NE(param, nullptr);
    auto* brush = dynamic_cast<PKBrushParam*>(param.get());
    ASSERT_NE(brush, nullptr) << kind;
    EXPECT_EQ(param->GetToolKind(), kind);
    EXPECT_EQ(param->GetFlags() & PKToolParam::kFlagVariant, 1u);
  }
  // Kinds outside the brush group, 0 included, still get a record that carries their number, not a
  // null pointer.
  for (int kind : {0, 37, 46, 56}) {
    std::unique_ptr<PKToolParam> param(CreateToolParam(kind));
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->GetToolKind(), kind);
    EXPECT_EQ(dynamic_cast<PKBrushParam*>(param.get()), nullptr);
  }
}
