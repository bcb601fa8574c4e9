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

class PKiResolverImpl;
class PKiRevResolverImpl;

class PKiResolver : public PKiObject {
 public:
  // Made with its implementation (PKiResolverGHBNImpl).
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
  PKiResolverImpl* m_pImpl;  // owned; NULL only when it could not be made
};

// The platform side of forward resolution.
class PKiResolverImpl : public PKiObject {
 public:
  virtual int Resolve(const PKiString& host, const PKiString& port) = 0;
  virtual PKiHostEntry* Next() = 0;
  virtual int Rewind() = 0;
};

// Resolution by the system's address lookup: the addresses in the order the
// lookup gives them, each kept as a socket address in a byte buffer. Nothing is
// cached: every resolution looks up again.
class PKiResolverGHBNImpl : public PKiResolverImpl {
 public:
  PKiResolverGHBNImpl();
  ~PKiResolverGHBNImpl() override;
  int Resolve(const PKiString& host, const PKiString& port) override;
  PKiHostEntry* Next() override;
  int Rewind() override;
  // Appends the socket address of family (AF_INET: 4 address bytes, 16-byte
  // socket address; AF_INET6: 16 bytes, 28-byte socket address, with its scope)
  // for the address bytes in network order and the port; -1 for another family
  // or length, or when it cannot be stored.
  virtual int AddAddress(int family, const void* bytes, uint32_t length, uint16_t port, uint32_t scope = 0);

 private:
  int m_nType = 1;           // stream
  PKiList* m_pList;          // PKiByteBuffer socket addresses
  PKiIterator* m_pIterator;  // over m_pList, retained; NULL before the first resolution
};

class PKiRevResolver : public PKiObject {
 public:
  // Made with its implementation (PKiRevResolverNullImpl) over the address.
  explicit PKiRevResolver(const PKiSocketAddress* address);
  ~PKiRevResolver() override;
  // The numeric host text ("10.0.0.5", "::1"); empty for an unknown family.
  virtual PKiString Host() const;
  virtual uint32_t Port() const;
  PKiString PortText() const;

 private:
  PKiRevResolverImpl* m_pImpl;  // owned; NULL only when it could not be made
};

class PKiRevResolverImpl : public PKiObject {
 public:
  virtual PKiString Host() const = 0;
  virtual uint32_t Port() const = 0;
  virtual PKiString PortText() const = 0;
};

// Looks nothing up: the numeric text of an IPv4 or IPv6 address and its port;
// for any other address the empty host and port 0.
class PKiRevResolverNullImpl : public PKiRevResolverImpl {
 public:
  explicit PKiRevResolverNullImpl(const PKiSocketAddress* address);
  PKiString Host() const override { return m_host; }
  uint32_t Port() const override { return m_nPort; }
  PKiString PortText() const override { return PKiString::Formatted(u"%d", static_cast<int>(m_nPort)); }

 private:
  PKiString m_host;
  uint32_t m_nPort = 0;
};
