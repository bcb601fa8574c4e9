// The parameters of one recorded action step. A record is written into an
// action set file right after its step: a u16 version (0x0101), a u32 length
// of the rest of the record (absent in the old version 0x0100), then the
// subclass's parameters as archive sections. Each subclass calls the base
// Serialize first and, when writing, ends with PatchLength so the length
// word covers everything it wrote.
#pragma once

#include <cstdint>

class KxArchive;
class KxString;

namespace PKTOOL {

class PKCommandSettingsDataBase {
public:
  static constexpr uint16_t kVersion = 0x0101;
  static constexpr uint16_t kVersionWithoutLength = 0x0100;

  PKCommandSettingsDataBase() = default;
  virtual ~PKCommandSettingsDataBase();
  PKCommandSettingsDataBase(const PKCommandSettingsDataBase&) = delete;
  PKCommandSettingsDataBase& operator=(const PKCommandSettingsDataBase&) = delete;

  // 1 when the step cannot be replayed without its dialog (a path that is
  // gone, a choice never made).
  virtual int NeedsDialog();
  // Parameter lines shown under an expanded step.
  virtual int GetLineCount();
  virtual void Describe(KxString& out, int line);
  // Copies the parameters of a record of the same class (never the header).
  virtual void CopyFrom(const PKCommandSettingsDataBase& other);
  virtual void Serialize(KxArchive& ar);

  // Loading only: the stored version and, unless it is 0x0100, the length.
  void ReadHeader(KxArchive& ar);
  // Saving: writes the length of everything after the length word; loading:
  // nothing. Answers non-zero.
  int PatchLength(KxArchive& ar);

  uint16_t GetStoredVersion() const { return m_storedVersion; }
  uint32_t GetLength() const { return m_length; }

private:
  uint16_t m_version = kVersion;
  uint16_t m_storedVersion = kVersion;
  uint32_t m_length = 0;
  uint32_t m_lengthPosition = 0;
};

}  // namespace PKTOOL
