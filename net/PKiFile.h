// Local files and the stream over them. Names are UCS-2 strings; they reach
// the system as UTF-8, the encoding of Linux file names.
#pragma once

#include "PKiStream.h"
#include "PKiString.h"

class PKiFile : public PKiObject {
 public:
  // Creates the file for reading and writing, or empties it; failure records 0x80020002.
  virtual int Create(const PKiString& name) = 0;
  // Opens or creates it and moves to its end; failure records 0x80020003.
  virtual int OpenAppend(const PKiString& name) = 0;
  // Opens an existing file for reading and writing; failure records 0x80020001.
  virtual int Open(const PKiString& name) = 0;
  virtual int Close() = 0;
  // The count, with 0x10001 at the end of the file; -1 when not open or for bad arguments.
  virtual int Read(void* dst, uint32_t n, uint32_t* count) = 0;
  // 0x80000002 is recorded for bad arguments, 0x80020004 for a failed write.
  virtual int Write(const void* src, uint32_t n, uint32_t* count) = 0;
  virtual uint64_t Size() const = 0;
  // A file stream over this file inside a 1024-byte buffered stream, both autoreleased.
  virtual PKiStream* OpenStream();
};

class PKiLocalFile : public PKiFile {
 public:
  ~PKiLocalFile() override;
  int Create(const PKiString& name) override;
  int OpenAppend(const PKiString& name) override;
  int Open(const PKiString& name) override;
  // Opens an existing file for reading only (a read-only file can be sent); failure records 0x80020001.
  int OpenRead(const PKiString& name);
  int Close() override;
  int Read(void* dst, uint32_t n, uint32_t* count) override;
  int Write(const void* src, uint32_t n, uint32_t* count) override;
  uint64_t Size() const override;
  // Seconds since 1970-01-01 00:00 UTC; 0 when not open. Linux keeps no
  // creation time in the calls used here: the status change time stands in.
  virtual uint32_t CreationTime() const;
  virtual uint32_t AccessTime() const;
  virtual uint32_t WriteTime() const;

 private:
  int OpenWith(const PKiString& name, int flags, uint32_t code);
  int m_fd = -1;
};

class PKiFileStream : public PKiStream {
 public:
  explicit PKiFileStream(PKiFile* file) : m_file(PKiRef<PKiFile>::Share(file)) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int flags) override;
  int Write(const void* src, uint32_t n, uint32_t* count, int flags) override;
  int Close() override;

 private:
  PKiRef<PKiFile> m_file;
};
