// Base of every document: identity (four-character creator and type codes,
// the program's format version), the file path or a new document's name, the
// modified counter with a one-level backup, read-only and save modes, and the
// two file operations.
//
// Opening reads the file through a KxArchiveFile and Serialize. Saving writes
// the whole document into a temporary file in the target's folder and only
// then renames it over the target, so a failed save leaves the target as it was.
//
// A document stream begins with its version information: the u32 type code
// and a u16 version (high byte major, low byte minor), in the document's byte
// order (little-endian in the base). Readers reject another type (0x2001000B)
// and a newer major version (0x2001000C). User-interface thread only.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"

class KxArchive;

class KxDocument {
public:
  // Save-mode bits.
  enum : uint16_t { kSaveAs = 1, kCopySave = 2 };

  KxDocument();  // creator 0, type 0, version 0x0100
  KxDocument(uint32_t creator, uint32_t type, uint16_t version);
  // Copies identity, path, name, counter, versions, read-only flag and save
  // mode; not the backup.
  KxDocument(const KxDocument& other);
  KxDocument& operator=(const KxDocument& other);
  virtual ~KxDocument();

  virtual uint16_t GetSerializeVersion() const;
  // Makes v the version written by the next WriteVersionInfo (an older format).
  virtual void SetSerializeVersion(uint16_t v);
  virtual void ClearSerializeVersion();
  virtual uint16_t GetSaveMode() const;
  virtual void SetSaveMode(uint16_t mode);
  virtual bool IsSaveAs() const;     // save-as or copy
  virtual bool IsCopySave() const;
  virtual bool IsReadOnly() const;   // never for a new document
  virtual void SetReadOnly(int readOnly);
  virtual bool IsNewDocument() const;
  virtual void PushBackup();
  virtual void PopBackup();
  // Byte order of the document's files (4 little-endian, 8 big-endian).
  virtual uint32_t GetEndianMode(int loading) const;
  virtual bool IsModified() const;
  virtual void InitModify();
  virtual void PushModify();
  virtual void PopModify();
  virtual int OnNewDocument();
  virtual int OnOpenDocument(KxFilePath& path);
  // null saves in place; a path saves as (or, with the copy mode set, a copy).
  virtual int OnSaveDocument(KxFilePath* newPath);
  // IDOK (1) when a path was chosen; the base shows nothing: IDCANCEL (2).
  virtual int FileOpenDialog(KxFilePath& path);
  virtual int FileSaveDialog(KxFilePath& path, int flags);
  virtual void Serialize(KxArchive& ar);
  virtual void ReadVersionInfo(KxArchive& ar);
  virtual void WriteVersionInfo(KxArchive& ar);

  uint16_t GetVersion() const { return m_version; }
  uint32_t GetCreater() const { return m_creator; }
  uint32_t GetFileType() const { return m_type; }
  bool GetDocumentFilePath(KxFilePath& path) const;
  bool GetDocumentFileName(KxString& name) const;
  void SetDocumentFilePath(const KxFilePath& path);
  bool GetNewDocumentName(KxString& name) const;
  void SetNewDocumentName(const char* name);

protected:
  virtual void CopyMembers(const KxDocument& other);

private:
  KxString m_newDocumentName;
  KxFilePath m_path;
  int32_t m_modified = 0;
  int m_readOnly = 0;
  KxString m_spare;  // kept for subclasses; unused by the base
  KxFilePath m_backupPath;
  int32_t m_backupModified = 0;
  uint16_t m_version = 0x0100;
  uint16_t m_serializeVersion = 0x0100;
  int m_serializeVersionSet = 0;
  uint16_t m_saveMode = 0;
  uint32_t m_creator = 0;
  uint32_t m_type = 0;
};
