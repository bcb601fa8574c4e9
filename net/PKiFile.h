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

// The platform side of a local file: ten operations in the order create,
// open for append, open, close, read, write, size and the three file times.
class PKiLocalFileImpl : public PKiObject {
 public:
  virtual int Create(const PKiString& name) = 0;
  virtual int OpenAppend(const PKiString& name) = 0;
  virtual int Open(const PKiString& name) = 0;
  virtual int Close() = 0;
  virtual int Read(void* dst, uint32_t n, uint32_t* count) = 0;
  virtual int Write(const void* src, uint32_t n, uint32_t* count) = 0;
  virtual uint64_t Size() const = 0;
  virtual uint32_t CreationTime() const = 0;
  virtual uint32_t AccessTime() const = 0;
  virtual uint32_t WriteTime() const = 0;
  // Opens an existing file for reading only; failure records 0x80020001.
  virtual int OpenRead(const PKiString& name) = 0;
};

// A local file over a POSIX descriptor (none while closed). Names reach the
// system as UTF-8. Destroying it closes the file.
class PKiLocalFileWinImpl : public PKiLocalFileImpl {
 public:
  ~PKiLocalFileWinImpl() override;
  int Create(const PKiString& name) override;
  int OpenAppend(const PKiString& name) override;
  int Open(const PKiString& name) override;
  int Close() override;
  int Read(void* dst, uint32_t n, uint32_t* count) override;
  int Write(const void* src, uint32_t n, uint32_t* count) override;
  uint64_t Size() const override;
  // Seconds since 1970-01-01 00:00 UTC; 0 when not open. The creation time is
  // the file's birth time where the file system keeps one, else its status
  // change time.
  uint32_t CreationTime() const override;
  uint32_t AccessTime() const override;
  uint32_t WriteTime() const override;
  int OpenRead(const PKiString& name) override;

 private:
  int OpenWith(const PKiString& name, int flags, uint32_t code);
  int m_fd = -1;
};

// A local file: the abstract file over its platform implementation, made with it.
class PKiLocalFile : public PKiFile {
 public:
  PKiLocalFile();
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
  // Seconds since 1970-01-01 00:00 UTC; 0 when not open.
  virtual uint32_t CreationTime() const;
  virtual uint32_t AccessTime() const;
  virtual uint32_t WriteTime() const;

 private:
  PKiLocalFileImpl* m_pImpl;  // owned; NULL only when it could not be made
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
