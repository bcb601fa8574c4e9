// A preference file opened for reading that also notices damage: entries that
// do not fill the file exactly (a cut or overwritten file), a file that cannot
// be read, a known key stored with a value of another type, a number text that
// is no number, or a list count outside its table. Readers use the typed Get
// calls; a damaged file is set aside by its owner and the factory values used.
#pragma once

#include <cstdint>

#include "KxPreferenceFile.h"

class KxString;

namespace PKTOOL {

class PKPreferenceReader : public KxPreferenceFile {
public:
  PKPreferenceReader();
  ~PKPreferenceReader() override;

  // 1 when the file was opened; 0 when it does not exist or cannot be opened
  // (the latter also marks the reader damaged).
  int Open(const KxFilePath& path);
  bool IsDamaged() const { return m_damaged; }
  void MarkDamaged() { m_damaged = true; }
  const KxFilePath& GetPath() const { return m_openedPath; }

  // False when the key is missing; a key present with a value of another
  // size (or a text that is no number) also marks the file damaged.
  bool Get(const char* label, int32_t& value);
  bool Get(const char* label, uint32_t& value);
  bool Get(const char* label, double& value);
  bool Get(const char* label, KxString& text);
  bool Get(const char* label, KxFilePath& path);
  bool GetBlock(const char* label, int size, void* data);
  // A count: a value below 0 or above `limit` marks the file damaged and reads
  // as missing.
  bool GetCount(const char* label, int32_t& value, int32_t limit);

private:
  bool Present(const char* label) { return HasPreference(label); }

  KxFilePath m_openedPath;
  bool m_damaged = false;
};

}  // namespace PKTOOL
