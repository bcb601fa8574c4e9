// The program's one kind of framework process: the filter's data folder (the user's
// filter settings folder with "pkw" and the filter's short name as a sub-folder, made on
// demand), its small files there, its title from the string resources, and a few host
// services. A command makes one on entry to its run and destroys it last.
#pragma once

#include "PKFPFiltering.h"

class PKWFPFilterProcess : public PKFPFilterProcess {
 public:
  PKWFPFilterProcess(const char* shortName, uint32_t filterId, int kind, int iconId, int descriptionId, int titleId);

  int GetDataFolder(char* buffer, int size) override;
  int FileExists(const char* name) override;
  void DeleteFile(const char* name) override;
  // Through a temporary file renamed over the target: a failed write leaves the old file.
  int WriteFile(const PKFPParam& block, const char* name) override;
  int ReadFile(PKFPParam& block, const char* name) override;
  int ReadProgramFile(PKFPParam& block, const char* extension) override;
  HBITMAP LoadIcon() override;
  uint32_t GetTime() override;
  int ShowMessage(const char* text, const char* caption) override;

 private:
  static int ReadPath(PKFPParam& block, const char* path);
  int PathOf(const char* name, char* out, int size);
  int m_iconId;
};
