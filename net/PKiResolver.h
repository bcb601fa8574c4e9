// Name resolution: host text and port text to socket addresses, and a socket
// address back to its numeric host text and port.
#pragma once

#include "PKiList.h"
#include "PKiString.h"

class PKiSocketAddress;

// One resolved address.
class PKiHostEntry : public PKiObject {
 public:
  PKiHostEntry(int family, int type, const void* bytes, uint32_t length);
  virtual int Family() const { return m_nFamily; }
  virtual int Type() const { return m_nType; }
  virtual const uint8_t* Bytes() const { return m_bytes; }
  virtual uint32_t Length() const { return m_nLength; }

 private:
  int m_nFamily;
  int m_nType;
  uint8_t m_bytes[128] = {};
  uint32_t m_nLength;
};

class PKiResolver : public PKiObject {
 public:
  PKiResolver();
  ~PKiResolver() override;
  // A numeric IPv4 or IPv6 address is taken as it is; a name is looked up
  // (failure records 0x81000001, -1). An empty host is any local address (for
  // binding). The port text is read as a decimal number.
  virtual int Resolve(const PKiString& host, const PKiString& port);
  // The next address, autoreleased; NULL at the end.
  virtual PKiHostEntry* Next();
  virtual int Rewind();

 private:
  PKiList* m_pList;
  uint32_t m_nNext = 0;
};

class PKiRevResolver : public PKiObject {
 public:
  explicit PKiRevResolver(const PKiSocketAddress* address);
  // The numeric host text ("10.0.0.5", "::1"); empty for an unknown family.
  virtual PKiString Host() const { return m_host; }
  virtual uint32_t Port() const { return m_nPort; }
  virtual PKiString PortText() const { return PKiString::Formatted(u"%u", m_nPort); }

 private:
  PKiString m_host;
  uint32_t m_nPort = 0;
};
