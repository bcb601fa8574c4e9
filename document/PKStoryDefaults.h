// The settings a new story starts from, kept by the program and stored in its
// preference file under keys beginning with "Story". Page numbering ("nombre
// on") is not stored: it starts off each time the program starts.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "PKStoryNumbering.h"

class KxPreferenceFile;

namespace PKTOOL {

struct PKNewStoryInfo;

struct PKStoryDefaults : PKStoryNumbering {
  KxString saveName;
  int32_t readingDirection = 1;  // 1 right to left, 0 left to right
  int32_t firstPageSide = 0;     // 1 right, 0 left
  int32_t pageStructure = 1;     // 1 single pages, 0 spreads
  int32_t pageCount = 1;
  // 1: deleted and cleared pages are kept as materials; 0: into the trash.
  int32_t pageBackup = 1;

  // Every field to its built-in value (the save name from the string table).
  void Reset();
  // Reads the keys in order; the first missing or unreadable one resets every
  // field, also those read before it. Never throws.
  void Load(KxPreferenceFile& file);
  // Writes the keys in the same order; an error ends the write silently.
  void Save(KxPreferenceFile& file) const;
  // The story fields of a new-story record, both ways.
  void FillNewStoryInfo(PKNewStoryInfo& info) const;
  void TakeNewStoryInfo(const PKNewStoryInfo& info);
};

}  // namespace PKTOOL
