/*
 * Gives recorded settings their default behaviour and their common header of version and length.
 * Saving writes a provisional length and remembers its position; PatchLength later returns there
 * with the real value, so it must run after the subclass has written its data.
 */
#include "PKCommandSettingsDataBase.h"

#include "KxArchive.h"
#include "KxString.h"

namespace PKTOOL {

PKCommandSettingsDataBase::~PKCommandSettingsDataBase() = default;

int PKCommandSettingsDataBase::NeedsDialog() { return 0; }

int PKCommandSettingsDataBase::GetLineCount() { return 0; }

void PKCommandSettingsDataBase::Describe(KxString& out, int) { out = "..."; }

void PKCommandSettingsDataBase::CopyFrom(const PKCommandSettingsDataBase&) {}

void PKCommandSettingsDataBase::Serialize(KxArchive& ar) {
  if (ar.IsLoading()) {
    ReadHeader(ar);
    return;
  }
  ar << m_version;
  // The position must be that of the bytes on the file, not of the cache.
  ar.DoFlush();
  m_lengthPosition = ar.GetPosition();
  ar << m_length;
}

void PKCommandSettingsDataBase::ReadHeader(KxArchive& ar) {
  if (!ar.IsLoading()) return;
  ar >> m_storedVersion;
  if (m_storedVersion != kVersionWithoutLength) ar >> m_length;
}

int PKCommandSettingsDataBase::PatchLength(KxArchive& ar) {
  if (ar.IsLoading()) return 1;
  ar.DoFlush();
  const uint32_t end = ar.GetPosition();
  ar.Seek(static_cast<int>(m_lengthPosition), 0);
  // The 4 bytes of the length word itself are not counted: a word at position 10 and an end at 30
  // give 16.
  m_length = end - m_lengthPosition - 4;
  ar << m_length;
  ar.DoFlush();
  // Back to the end, so that whatever is written next follows this record.
  ar.Seek(static_cast<int>(end), 0);
  return 1;
}

}  // namespace PKTOOL
