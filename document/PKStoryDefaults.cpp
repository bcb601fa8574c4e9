/*
 * Holds the new-story settings and moves them between memory, the preference file and a new-story
 * record. Load works on a copy and takes it over only after the whole chain of keys was read,
 * falling back to Reset otherwise. The key names and value types must agree between Load and Save.
 * The numbering fields live in a base shared with the record, so both exchange methods assign them
 * as one block.
 */
#include "PKStoryDefaults.h"

#include "KxException.h"
#include "KxPreferenceFile.h"
#include "PKDocumentStrings.h"
#include "PKNewStoryInfo.h"

namespace PKTOOL {
namespace {

constexpr int kStringDefaultStoryName = 1001;

}  // namespace

void PKStoryDefaults::Reset() {
  *this = PKStoryDefaults();
  // Must follow the assignment above, which would otherwise overwrite the loaded name.
  LoadDocumentString(saveName, kStringDefaultStoryName);
}

void PKStoryDefaults::Load(KxPreferenceFile& file) {
  // Starting from the current values lets a field without a key, such as nombreOn, keep its value
  // through a successful load.
  PKStoryDefaults read(*this);
  int32_t i = 0;
  uint32_t u = 0;
  double d = 0.0;
  KxString text;
  // Each step reads one key in the stored order; a false answer stops the reading.
  auto number = [&](const char* key, int32_t& field) {
    if (!file.GetPreferenceFile(key, i)) return false;
    field = i;
    return true;
  };
  auto unsignedNumber = [&](const char* key, uint32_t& field) {
    if (!file.GetPreferenceFile(key, u)) return false;
    field = u;
    return true;
  };
  auto string = [&](const char* key, KxString& field) {
    if (!file.GetPreferenceFile(key, text)) return false;
    field = text;
    return true;
  };
  bool ok = false;
  try {
    // The && chain asks for no further key after the first failure. The font size is assigned
    // through a comma expression that yields true, so a stored size of 0 does not end the chain.
    ok = string("StoryName", read.saveName) && number("StoryPageEnding", read.readingDirection) &&
         number("StoryPageStart", read.firstPageSide) && number("StoryStructure", read.pageStructure) &&
         number("StoryPageCount", read.pageCount) && unsignedNumber("StoryTitlePos", read.titlePosition) &&
         unsignedNumber("StoryAuthorPos", read.authorPosition) &&
         unsignedNumber("StoryNumberPos", read.sequencePosition) &&
         unsignedNumber("StoryNombrePos", read.nombrePosition) &&
         file.GetPreferenceFile("StoryNombreFontSize", d) && ((read.nombreFontSize = d), true) &&
         string("StoryNombreFont", read.nombreFont) && string("StoryNombreLeft", read.nombrePrefix) &&
         string("StoryNombreRight", read.nombreSuffix) && number("StoryStartNumber", read.startNumber) &&
         number("StoryResetNombre", read.renumberOnChange) && number("StoryResetInfo", read.applyToAllPages) &&
         unsignedNumber("StoryResetPos", read.applyScope) && number("StoryPageBackup", read.pageBackup);
  } catch (const KxException&) {
    // An exception half way counts the same as a missing key.
    ok = false;
  }
  if (ok) {
    *this = read;
  } else {
    Reset();
  }
}

// One try block spans all the writes, so the first KxException skips the remaining keys and does
// not reach the caller.
void PKStoryDefaults::Save(KxPreferenceFile& file) const {
  try {
    file.SetPreferenceFile("StoryName", saveName.GetStr());
    file.SetPreferenceFile("StoryPageEnding", int(readingDirection));
    file.SetPreferenceFile("StoryPageStart", int(firstPageSide));
    file.SetPreferenceFile("StoryStructure", int(pageStructure));
    file.SetPreferenceFile("StoryPageCount", int(pageCount));
    file.SetPreferenceFile("StoryTitlePos", static_cast<unsigned int>(titlePosition));
    file.SetPreferenceFile("StoryAuthorPos", static_cast<unsigned int>(authorPosition));
    file.SetPreferenceFile("StoryNumberPos", static_cast<unsigned int>(sequencePosition));
    file.SetPreferenceFile("StoryNombrePos", static_cast<unsigned int>(nombrePosition));
    file.SetPreferenceFile("StoryNombreFontSize", nombreFontSize);
    file.SetPreferenceFile("StoryNombreFont", nombreFont.GetStr());
    file.SetPreferenceFile("StoryNombreLeft", nombrePrefix.GetStr());
    file.SetPreferenceFile("StoryNombreRight", nombreSuffix.GetStr());
    file.SetPreferenceFile("StoryStartNumber", int(startNumber));
    file.SetPreferenceFile("StoryResetNombre", int(renumberOnChange));
    file.SetPreferenceFile("StoryResetInfo", int(applyToAllPages));
    file.SetPreferenceFile("StoryResetPos", static_cast<unsigned int>(applyScope));
    file.SetPreferenceFile("StoryPageBackup", int(pageBackup));
  } catch (const KxException&) {
    // A preference that cannot be written keeps its old value on disk.
  }
}

void PKStoryDefaults::FillNewStoryInfo(PKNewStoryInfo& info) const {
  info.saveName = saveName;
  info.readingDirection = readingDirection;
  info.firstPageSide = firstPageSide;
  info.pageStructure = pageStructure;
  info.pageCount = pageCount;
  // Assigning through the base copies the whole numbering block, nombreOn included, so a field
  // added there needs no line here. The record's location, page info and template folder are left
  // alone.
  static_cast<PKStoryNumbering&>(info) = *this;
}

// pageBackup is not part of the exchange and keeps its value.
void PKStoryDefaults::TakeNewStoryInfo(const PKNewStoryInfo& info) {
  saveName = info.saveName;
  readingDirection = info.readingDirection;
  firstPageSide = info.firstPageSide;
  pageStructure = info.pageStructure;
  pageCount = info.pageCount;
  static_cast<PKStoryNumbering&>(*this) = info;
}

}  // namespace PKTOOL
