// A fake platform socket for the network library's fuzz targets: every
// connection the library makes gets the next part of the input as the bytes
// the server sends (parts end at kFuzzReplyBreak), in small reads now and
// then as a socket gives them; what the library sends is dropped. TLS is
// taken as made. Installed for the life of the object.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PKiError.h"
#include "PKiResolver.h"
#include "PKiSocket.h"

// What ends one connection's reply in the input.
inline const std::string kFuzzReplyBreak = "\n--reply--\n";

class FuzzServerBytes {
 public:
  FuzzServerBytes(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    for (;;) {
      size_t end = all.find(kFuzzReplyBreak, at);
      m_replies.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + kFuzzReplyBreak.size();
    }
    s_current = this;
    PKiSetSocketImplFactory(&FuzzServerBytes::Make);
  }
  ~FuzzServerBytes() {
    PKiSetSocketImplFactory(nullptr);
    s_current = nullptr;
  }
  // The next connection's reply; empty once the input is used up.
  std::string Next() { return m_next < m_replies.size() ? m_replies[m_next++] : std::string(); }

 private:
  class Impl : public PKiSocketImpl {
   public:
    int Connect(const PKiHostEntry*) override {
      m_bytes = s_current ? s_current->Next() : std::string();
      m_at = 0;
      m_open = true;
      return 0;
    }
    int Bind(const PKiHostEntry*) override { return -1; }
    int Listen(int) override { return -1; }
    int Accept(PKiSocketImpl**) override { return -1; }
    int Shutdown(int) override { return 0; }
    int Close() override {
      m_open = false;
      return 0;
    }
    int Receive(void* dst, uint32_t n, uint32_t* count, int) override {
      if (count) *count = 0;
      if (!m_open) return -1;
      size_t k = std::min<size_t>({size_t(n), m_bytes.size() - m_at, m_at % 7 == 3 ? size_t(5) : m_bytes.size()});
      std::memcpy(dst, m_bytes.data() + m_at, k);
      m_at += k;
      if (count) *count = static_cast<uint32_t>(k);
      return k ? 0 : kPKiEnd;
    }
    int Send(const void*, uint32_t n, uint32_t* count, int) override {
      if (count) *count = n;
      return m_open ? 0 : -1;
    }
    int LocalAddress(void*, uint32_t*) const override { return -1; }
    int PeerAddress(void*, uint32_t*) const override { return -1; }
    bool HasPendingData() const override { return m_at < m_bytes.size(); }
    bool ConnectTimedOut() const override { return false; }
    void SetTimeouts(const PKiTimeouts& timeouts) override { m_timeouts = timeouts; }
    PKiTimeouts Timeouts() const override { return m_timeouts; }
    bool IsOpen() const override { return m_open; }
    int StartTLS(const PKiString&, const PKiSocketImpl*) override {
      m_tls = true;
      return 0;
    }
    bool IsTLS() const override { return m_tls; }

   private:
    std::string m_bytes;
    size_t m_at = 0;
    bool m_open = false;
    bool m_tls = false;
    PKiTimeouts m_timeouts;
  };

  static PKiSocketImpl* Make() { return new Impl; }

  std::vector<std::string> m_replies;
  size_t m_next = 0;
  static inline FuzzServerBytes* s_current = nullptr;
};
