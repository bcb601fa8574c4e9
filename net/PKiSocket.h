// TCP sockets over POSIX, IPv4 and IPv6. Every connect, accept, receive and
// send has a time-out (PKiSetDefaultTimeouts, or per socket); running out of
// time records 0x81010006 and fails. Sends never raise SIGPIPE.
#pragma once

#include "PKiStream.h"
#include "PKiString.h"

class PKiHostEntry;

// A socket address: its own copy of the system's bytes and their length.
class PKiSocketAddress : public PKiObject {
 public:
  PKiSocketAddress(const void* bytes, uint32_t length);
  virtual const uint8_t* Bytes() const { return m_bytes; }
  virtual uint32_t Length() const { return m_nLength; }
  int Family() const;

 private:
  uint8_t m_bytes[128] = {};
  uint32_t m_nLength = 0;
};

// Time-outs in milliseconds of the sockets made from now on; 0 waits without limit.
struct PKiTimeouts {
  int connectMs = 30000;
  int ioMs = 60000;
};
void PKiSetDefaultTimeouts(const PKiTimeouts& timeouts);
PKiTimeouts PKiDefaultTimeouts();

class PKiSocket : public PKiObject {
 public:
  enum { kNormal = 0, kNone = 1 };
  // kNone makes a socket without implementation: every operation fails with -1.
  explicit PKiSocket(int mode = kNormal);
  ~PKiSocket() override;

  virtual int Connect(const PKiString& host, int port);
  // Resolves and tries every address in turn; none connects: 0x81010001 (or
  // 0x81010006 when one ran out of time), -1.
  virtual int ConnectTo(const PKiString& host, const PKiString& port);
  // direction: 0 receiving, 1 sending, 2 both. A socket that is not connected is closed (0).
  virtual int Shutdown(int direction);
  virtual int Close();
  virtual int Receive(void* dst, uint32_t n, uint32_t* count, int flags);
  virtual int Send(const void* src, uint32_t n, uint32_t* count, int flags);
  // A socket stream in a 1024-byte buffered stream, both autoreleased.
  virtual PKiStream* OpenStream();
  virtual PKiSocketAddress* LocalAddress() const;
  // The connected peer's address, autoreleased; NULL when not connected.
  virtual PKiSocketAddress* PeerAddress() const;
  // A new autoreleased socket over an accepted descriptor.
  virtual PKiSocket* Adopt(int fd);

  // True when bytes are waiting to be received right now.
  bool HasPendingData() const;

  void SetTimeouts(const PKiTimeouts& timeouts) { m_timeouts = timeouts; }
  const PKiTimeouts& Timeouts() const { return m_timeouts; }
  bool IsOpen() const { return m_fd >= 0; }

 protected:
  // Waits until the descriptor is ready for events; false (code recorded) on time-out.
  bool WaitFor(short events, int ms) const;
  int ConnectEntry(const PKiHostEntry* entry, bool* timedOut);

  int m_nMode;
  int m_fd = -1;
  bool m_bShutRead = false;
  PKiTimeouts m_timeouts;
};

class PKiServerSocket : public PKiSocket {
 public:
  PKiServerSocket() : PKiSocket(kNormal) {}
  // Binds to the first resolved address that takes it; an empty host is any address.
  virtual int Bind(const PKiString& host, const PKiString& port);
  // Port 0 lets the system choose.
  virtual int BindPort(const PKiString& host, int port);
  virtual int Listen(int backlog);
  // The next connection as an autoreleased socket; NULL on failure or time-out.
  virtual PKiSocket* Accept();
};

class PKiSocketStream : public PKiStream {
 public:
  explicit PKiSocketStream(PKiSocket* socket) : m_socket(PKiRef<PKiSocket>::Share(socket)) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int flags) override;
  int Write(const void* src, uint32_t n, uint32_t* count, int flags) override;
  // Shuts the sending direction: the peer sees the end of data.
  int Close() override;
  PKiSocket* Socket() const { return m_socket.Get(); }

 private:
  PKiRef<PKiSocket> m_socket;
};

// Before the first socket and after the last (the second drains the calling
// thread's pool). Both return 0.
int PKiStartup();
int PKiShutdown();
