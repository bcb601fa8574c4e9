/*
 * Turns host and port text into socket addresses through getaddrinfo, and a socket address back
 * into numeric text through getnameinfo. PKiResolver and PKiRevResolver forward to an
 * implementation object they own. A forward resolution fills a list of byte buffers, each one a
 * complete sockaddr, and Next wraps the current one in a PKiHostEntry. Resolve must come before
 * Next and Rewind, which until then give NULL and -1.
 */
#include "PKiResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <new>

#include "PKiByteBuffer.h"
#include "PKiError.h"
#include "PKiSocket.h"

// A length beyond the 128-byte array is cut; bytes must point to at least the length kept.
PKiHostEntry::PKiHostEntry(int family, int type, const void* bytes, uint32_t length)
    : m_nFamily(family), m_nType(type), m_nLength(length > sizeof(m_bytes) ? sizeof(m_bytes) : length) {
  std::memcpy(m_bytes, bytes, m_nLength);
}

// ---- the resolvers over their implementations

PKiResolver::PKiResolver() : m_pImpl(new (std::nothrow) PKiResolverGHBNImpl) {}
PKiResolver::~PKiResolver() { pkiRelease(m_pImpl); }

int PKiResolver::Resolve(const PKiString& host, const PKiString& port) {
  return m_pImpl ? m_pImpl->Resolve(host, port) : -1;
}
PKiHostEntry* PKiResolver::Next() { return m_pImpl ? m_pImpl->Next() : nullptr; }
int PKiResolver::Rewind() { return m_pImpl ? m_pImpl->Rewind() : -1; }

PKiRevResolver::PKiRevResolver(const PKiSocketAddress* address)
    : m_pImpl(new (std::nothrow) PKiRevResolverNullImpl(address)) {}
PKiRevResolver::~PKiRevResolver() { pkiRelease(m_pImpl); }

PKiString PKiRevResolver::Host() const { return m_pImpl ? m_pImpl->Host() : PKiString(); }
uint32_t PKiRevResolver::Port() const { return m_pImpl ? m_pImpl->Port() : 0; }
PKiString PKiRevResolver::PortText() const { return m_pImpl ? m_pImpl->PortText() : PKiString(); }

// ---- system lookup

PKiResolverGHBNImpl::PKiResolverGHBNImpl() : m_pList(nullptr), m_pIterator(nullptr) {}

PKiResolverGHBNImpl::~PKiResolverGHBNImpl() {
  pkiRelease(m_pIterator);
  pkiRelease(m_pList);
}

int PKiResolverGHBNImpl::Resolve(const PKiString& host, const PKiString& port) {
  m_nType = SOCK_STREAM;
  // The iterator points into the old list without retaining it, so it goes first. It stays NULL on
  // each failure below, and Next then reports the end.
  pkiRelease(m_pIterator);
  m_pIterator = nullptr;
  pkiRelease(m_pList);
  m_pList = PKiCreateList();
  if (!m_pList) return -1;
  uint32_t portNumber = port.ToInteger(10);
  // The number must fit the 16-bit port field; the casts below would turn 65536 into 0.
  if (portNumber > 65535) return -1;
  std::string name = host.ToUtf8();
  std::string service = std::to_string(portNumber);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // One socket type is asked for, since getaddrinfo otherwise lists an address once per type.
  hints.ai_socktype = SOCK_STREAM;
  // An empty name passes a NULL host, for which AI_PASSIVE gives the wildcard address instead of
  // loopback.
  hints.ai_flags = AI_NUMERICSERV | (name.empty() ? AI_PASSIVE : 0);
  // A numeric address is taken without a lookup.
  in6_addr probe;
  if (!name.empty() && (inet_pton(AF_INET, name.c_str(), &probe) == 1 || inet_pton(AF_INET6, name.c_str(), &probe) == 1))
    hints.ai_flags |= AI_NUMERICHOST;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.empty() ? nullptr : name.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    PKiSetLastError(kPKiErrHostNotFound);
    return -1;
  }
  // Results of other families are skipped. If none is usable, Resolve still returns 0 and the
  // first Next gives NULL.
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
      AddAddress(AF_INET, &in->sin_addr, sizeof in->sin_addr, static_cast<uint16_t>(portNumber));
    } else if (a->ai_family == AF_INET6 && a->ai_addrlen >= sizeof(sockaddr_in6)) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
      AddAddress(AF_INET6, &in6->sin6_addr, sizeof in6->sin6_addr, static_cast<uint16_t>(portNumber),
                 in6->sin6_scope_id);
    }
  }
  freeaddrinfo(found);
  // Made only now because an iterator takes the first item when it is created; over the still
  // empty list it would stay at NULL.
  m_pIterator = pkiRetain(m_pList->Iterate());
  return 0;
}

int PKiResolverGHBNImpl::AddAddress(int family, const void* bytes, uint32_t length, uint16_t port, uint32_t scope) {
  if (!m_pList || !bytes) return -1;
  sockaddr_storage area{};
  uint32_t size = 0;
  if (family == AF_INET && length == sizeof(in_addr)) {
    auto* in = reinterpret_cast<sockaddr_in*>(&area);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    std::memcpy(&in->sin_addr, bytes, length);
    size = sizeof(sockaddr_in);
  } else if (family == AF_INET6 && length == sizeof(in6_addr)) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&area);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    std::memcpy(&in6->sin6_addr, bytes, length);
    in6->sin6_scope_id = scope;
    size = sizeof(sockaddr_in6);
  } else {
    return -1;
  }
  PKiByteBuffer* buffer = PKiCreateByteBuffer(size);
  if (!buffer) return -1;
  int result = buffer->Assign(&area, size) == 0 ? m_pList->Add(buffer) : -1;
  // The list holds its own reference; this gives up the creator's, which destroys the buffer if it
  // was not added.
  buffer->Release();
  return result;
}

PKiHostEntry* PKiResolverGHBNImpl::Next() {
  if (!m_pIterator) return nullptr;
  auto* address = static_cast<PKiByteBuffer*>(m_pIterator->Next());
  if (!address) return nullptr;
  int family = reinterpret_cast<const sockaddr*>(address->Data())->sa_family;
  // The entry copies the bytes and so does not depend on the list, which a later Resolve replaces.
  return pkiAutorelease(new (std::nothrow) PKiHostEntry(family, m_nType, address->Data(), address->Size()));
}

int PKiResolverGHBNImpl::Rewind() {
  if (!m_pIterator) return -1;
  m_pIterator->Reset();
  return 0;
}

// ---- numeric reverse resolution

PKiRevResolverNullImpl::PKiRevResolverNullImpl(const PKiSocketAddress* address) {
  if (!address) return;
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  int family = address->Family();
  if (family != AF_INET && family != AF_INET6) return;
  if (getnameinfo(reinterpret_cast<const sockaddr*>(address->Bytes()), address->Length(), host, sizeof host, service,
                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return;
  std::string text = host;
  // An IPv4 address seen through an IPv6 socket is given in its plain form.
  if (text.rfind("::ffff:", 0) == 0 && text.find('.') != std::string::npos) text = text.substr(7);
  m_host = PKiString::FromUtf8(text);
  m_nPort = static_cast<uint32_t>(std::strtoul(service, nullptr, 10));
}
