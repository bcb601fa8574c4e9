// The parameter record of a tool: its settings, their defaults, copying, and
// reading and writing them as labelled values of a tool settings file. Every
// record writes the header keys "Version", "Create", "KindName" and
// "InnerName" first, then the values of its class, then extra keys (the brush
// curves). Subclasses add their values; CreateToolParam makes the record of
// a tool kind. User-interface thread only.
#pragma once

#include <cstdint>
#include <span>

#include "KxFilePath.h"
#include "KxString.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKToolVariant;
template <class Owner>
struct PKParamField;

class PKToolParam {
public:
  // Flags bit 0: the record keeps a tool variant (made anew after every read).
  enum : uint32_t { kFlagVariant = 0x1 };

  PKToolParam();
  virtual ~PKToolParam();
  PKToolParam(const PKToolParam&) = delete;
  PKToolParam& operator=(const PKToolParam&) = delete;

  // The base fields: flags, settings path, origin text, setting name and tool
  // kind; with the variant flag a duplicate of the source's variant.
  virtual void CopyFrom(const PKToolParam& source);
  // Every value to its default. Base: nothing.
  virtual void Reset();
  // The class's value keys; 0 fails the read. Base: nothing, 1.
  virtual int ReadValues(KxPreferenceFile& file);
  virtual void WriteValues(KxPreferenceFile& file);
  // The four header keys; reading fails on a missing key or a kind name that
  // names no kind. Writing swallows its errors.
  virtual int ReadHeader(KxPreferenceFile& file);
  virtual void WriteHeader(KxPreferenceFile& file);
  // Keys stored after the values. Base: nothing, 1.
  virtual int ReadExtra(KxPreferenceFile& file);
  virtual void WriteExtra(KxPreferenceFile& file);
  // Replaces the variant with a new one attached to the settings file's folder.
  virtual int AfterRead();
  virtual int AfterWrite();

  // Reset, then header, values and extra keys from the file; on any failure
  // the record is reset again and the answer is false. With the variant flag
  // the record has a new variant afterwards, read or not.
  bool ReadFromFile(const KxFilePath& path);
  // Writes the record to path (which becomes the settings path) or, with
  // null, to the remembered settings path; false when a write failed.
  bool WriteToFile(const KxFilePath* path = nullptr);
  // The settings path with the extension "itp".
  void GetItpFilePath(KxFilePath& out) const;

  uint32_t GetFlags() const { return m_flags; }
  PKToolVariant* GetVariant() const { return m_variant; }
  const KxFilePath& GetSettingsPath() const { return m_settingsPath; }
  void SetSettingsPath(const KxFilePath& path) { m_settingsPath = path; }
  const KxString& GetOrigin() const { return m_origin; }
  void SetOrigin(const char* origin) { m_origin = origin; }
  int32_t GetToolKind() const { return m_toolKind; }
  void SetToolKind(int32_t kind) { m_toolKind = kind; }
  const KxString& GetSettingName() const { return m_settingName; }
  void SetSettingName(const char* name) { m_settingName = name; }

protected:
  // The header keys in file order.
  static std::span<const PKParamField<PKToolParam>> HeaderFields();

  uint32_t m_flags = 0;                 // bit 0 variant; higher bits per class
  PKToolVariant* m_variant = nullptr;   // owned; null until the first read with bit 0
  KxFilePath m_settingsPath;            // the file last read or written
  KxString m_origin;                    // "Create"
  int32_t m_toolKind = 0;
  KxString m_settingName;               // "InnerName"
};

}  // namespace PKTOOL
