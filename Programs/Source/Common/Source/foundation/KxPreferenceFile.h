// Labelled settings in a small binary file of type 'WPF ': a plain sequence of
// entries (label as an archive string, u16 value size S, S value bytes), every
// number big-endian, with no header, count or end marker.
//
// Opened for reading, any label can be looked up in any order; a missing label
// or a value of another size answers false and leaves the caller's value alone.
// Opened for writing, the entries set since opening replace the entries of the
// same labels in the existing file, and every other entry of the file is kept
// after them in its old order. The file is replaced in one step through a
// temporary file in its folder. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "KxArchiveFile.h"
#include "KxArchiveMem.h"
#include "KxFilePath.h"

class KxString;
struct _QZNUMBER;
struct tagQZRGBCOLOR16;

class KxPreferenceFile {
public:
  enum : uint32_t { kFileType = 0x57504620 };  // 'WPF '

  KxPreferenceFile();
  // Closes, so a file opened for writing is written at the latest here (a
  // failure at this point cannot be reported and loses the new entries).
  virtual ~KxPreferenceFile();
  KxPreferenceFile(const KxPreferenceFile&) = delete;
  KxPreferenceFile& operator=(const KxPreferenceFile&) = delete;

  // mode 1: for writing (always 1). Any other mode: for reading; 0 when the
  // file does not exist. An open file is closed first.
  int OpenPreferenceFile(int mode, const KxFilePath& path);
  bool IsValid() const { return !m_path.IsEmpty(); }
  // Writes the file when it was opened for writing; throws the file errors.
  void ClosePreferenceFile();

  // Setters append one entry (four for a colour). Values must fit the format:
  // a label and a size of 1 to 32767 bytes; anything else, or a setter while
  // not open for writing, throws 0x20010008 and adds nothing.
  void SetPreferenceFile(const char* label, short value);
  void SetPreferenceFile(const char* label, unsigned short value);
  void SetPreferenceFile(const char* label, int value);
  void SetPreferenceFile(const char* label, unsigned int value);
  void SetPreferenceFile(const char* label, long value);
  void SetPreferenceFile(const char* label, unsigned long value);
  // An empty or null text is stored as a single blank.
  void SetPreferenceFile(const char* label, const char* text);
  void SetPreferenceFile(const char* label, int size, const void* data);
  // A size and a character pointer are a data block too (not a number with a format).
  void SetPreferenceFile(const char* label, int size, const char* data) {
    SetPreferenceFile(label, size, static_cast<const void*>(data));
  }
  void SetPreferenceFile(const char* label, const _QZNUMBER& value);
  // Stored as text printed with a printf format for one double (default
  // "%4.1lf"); a format with any other conversion throws 0x20010008.
  void SetPreferenceFile(const char* label, double value, const char* format = nullptr);
  // Four u16 entries: label + "_A", "_R", "_G", "_B".
  void SetPreferenceFile(const char* label, const tagQZRGBCOLOR16& value);

  bool GetPreferenceFile(const char* label, short& value);
  bool GetPreferenceFile(const char* label, unsigned short& value);
  bool GetPreferenceFile(const char* label, int& value);
  bool GetPreferenceFile(const char* label, unsigned int& value);
  bool GetPreferenceFile(const char* label, long& value);
  bool GetPreferenceFile(const char* label, unsigned long& value);
  bool GetPreferenceFile(const char* label, _QZNUMBER& value);
  // A stored single blank reads back as the empty text.
  bool GetPreferenceFile(const char* label, KxString& text);
  // The text, cut to size - 1 bytes (never inside a double-byte character) and
  // always terminated; a stored blank stays a blank.
  bool GetPreferenceFile(const char* label, char* buffer, int size);
  bool GetPreferenceFile(const char* label, int size, void* data);
  bool GetPreferenceFile(const char* label, double& value);
  // Changes the colour only when all four entries are there.
  bool GetPreferenceFile(const char* label, tagQZRGBCOLOR16& value);

  // Whether the file read holds the label, with a value of any size.
  bool HasPreference(const char* label);
  // Whether the file read is entries end to end; false for a file cut or
  // overwritten inside an entry or that could not be read whole.
  bool IsWhole();

private:
  // Finds the label's entry in the loaded file; on success the value is read
  // into `value` (at most `limit` bytes) and its stored size returned.
  bool SearchLabel(const char* label, uint32_t& size, void* value, uint32_t limit);
  // The stored bytes of a label's value, at most kMaxValueSize + 1 of them.
  bool SearchText(const char* label, std::string& stored);
  void LoadPref();
  bool SearchSet(const char* label, void* value, uint32_t size);
  void AppendEntry(const char* label, const void* value, uint32_t size);
  void Reset();

  KxArchiveMem m_newEntries;  // saving, big-endian, while open for writing
  KxArchiveFile m_file;       // loading, big-endian, while open for reading
  int32_t m_mode = 0;         // 0 reading, 2 writing a new file, 3 merging
  KxFilePath m_path;
  uint32_t m_loaded = 0;
  bool m_whole = true;  // the loaded file is entries end to end
  KxArchiveMem m_entries;  // the whole file, for lookups
  // Where each label's value lies in m_entries (offset, size), the first entry
  // of a label winning; made with m_entries, so that reading a file's few
  // hundred settings does not walk it once per setting.
  std::unordered_map<std::string, std::pair<uint32_t, uint32_t>> m_index;
};
