#include "PKiResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <new>

#include "PKiError.h"
#include "PKiSocket.h"

PKiHostEntry::PKiHostEntry(int family, int type, const void* bytes, uint32_t length)
    : m_nFamily(family), m_nType(type), m_nLength(length > sizeof(m_bytes) ? sizeof(m_bytes) : length) {
  std::memcpy(m_bytes, bytes, m_nLength);
}

PKiResolver::PKiResolver() : m_pList(PKiCreateList()) {}
PKiResolver::~PKiResolver() { pkiRelease(m_pList); }

int PKiResolver::Resolve(const PKiString& host, const PKiString& port) {
  if (!m_pList) return -1;
  m_pList->RemoveAll();
  m_nNext = 0;
  uint32_t portNumber = port.ToInteger(10);
  if (portNumber > 65535) return -1;
  std::string name = host.ToUtf8();
  std::string service = std::to_string(portNumber);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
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
  for (addrinfo* a = found; a; a = a->ai_next) {
    auto* entry = new (std::nothrow) PKiHostEntry(a->ai_family, a->ai_socktype, a->ai_addr, a->ai_addrlen);
    if (!entry) continue;
    m_pList->Add(entry);
    entry->Release();
  }
  freeaddrinfo(found);
  return 0;
}

PKiHostEntry* PKiResolver::Next() {
  if (!m_pList || m_nNext >= m_pList->Count()) return nullptr;
  auto* entry = static_cast<PKiHostEntry*>(m_pList->At(m_nNext++));
  return pkiAutorelease(pkiRetain(entry));
}

int PKiResolver::Rewind() {
  m_nNext = 0;
  return m_pList ? 0 : -1;
}

PKiRevResolver::PKiRevResolver(const PKiSocketAddress* address) {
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
