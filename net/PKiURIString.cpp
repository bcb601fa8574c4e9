#include "PKiURIString.h"

PKiURIString::PKiURIString() = default;
PKiURIString::PKiURIString(const PKiString& text) { Parse(text); }
PKiURIString::PKiURIString(const PKiString& text, const PKiString& query) {
  Parse(text);
  m_query = query;
}
PKiURIString::~PKiURIString() { pkiRelease(m_pPath); }

int PKiURIString::Parse(const PKiString& text) {
  PKiString rest = text;
  int question = text.IndexOfChar(u'?');
  if (question >= 0) {
    m_query = text.Substring(question + 1, -1);
    rest = text.Substring(0, question);
  }
  int colon = rest.IndexOfChar(u':');
  if (colon < 0) return -1;
  m_scheme = rest.Substring(0, colon);
  if (rest.CharAt(colon + 1) != u'/' || rest.CharAt(colon + 2) != u'/') return -1;
  int p = colon + 3;
  // The authority ends at the first '/' after "//": an '@' or ':' further on
  // belongs to the path.
  int slash = rest.IndexOfCharFrom(u'/', p);
  int end = slash >= 0 ? slash : rest.Length();
  int at = UserInfoEnd(rest.Chars(), rest.Length(), p);
  if (at >= p) {
    m_userInfo = rest.Substring(p, at - p);
    p = at + 1;
  }
  if (slash >= 0) SetPath(rest.Substring(slash, -1));
  int hostEnd = end;
  int portColon = -1;
  if (rest.CharAt(p) == u'[') {
    // An IPv6 literal: "[addr]" with an optional ":port" behind it.
    int close = rest.IndexOfCharFrom(u']', p);
    if (close >= 0 && close < end) {
      m_host = rest.Substring(p + 1, close - p - 1);
      if (rest.CharAt(close + 1) == u':') portColon = close + 1;
      hostEnd = -1;
    }
  }
  if (hostEnd >= 0) {
    portColon = rest.IndexOfCharFrom(u':', p);
    if (portColon >= end) portColon = -1;
    m_host = rest.Substring(p, (portColon >= 0 ? portColon : end) - p);
  }
  if (portColon >= 0) m_nPort = rest.Substring(portColon + 1, end - portColon - 1).ToInteger(10);
  return 0;
}

int PKiURIString::UserInfoEnd(const PKiChar* text, int length, int from) {
  if (!text || from < 0) return -1;
  int end = from;
  while (end < length && text[end] != u'/' && text[end] != u'?') ++end;
  for (int at = end - 1; at >= from; --at)
    if (text[at] == u'@') return at;
  return -1;
}

PKiString PKiURIString::EscapedUserInfo() const {
  PKiMutableString out;
  const PKiChar* p = m_userInfo.Chars();
  int start = 0, n = m_userInfo.Length();
  for (int i = 0; i < n; ++i) {
    if (p[i] != u'@') continue;
    out.Append(m_userInfo.Substring(start, i - start));
    out.Append(u"%40");
    start = i + 1;
  }
  out.Append(m_userInfo.Substring(start, -1));
  return out;
}

PKiString PKiURIString::User() const {
  if (m_userInfo.IsEmpty()) return PKiString();
  int colon = m_userInfo.IndexOfChar(u':');
  return colon < 0 ? m_userInfo : m_userInfo.Substring(0, colon);
}

PKiString PKiURIString::Password() const {
  int colon = m_userInfo.IndexOfChar(u':');
  return colon < 0 ? PKiString() : m_userInfo.Substring(colon + 1, -1);
}

PKiString PKiURIString::HostPort() const {
  PKiString host = m_host.IndexOfChar(u':') >= 0 ? PKiString::Formatted(u"[%s]", m_host.Chars()) : m_host;
  if (m_nPort == 0) return host;
  return PKiString::Formatted(u"%s:%u", host.Chars(), m_nPort);
}

int PKiURIString::SetScheme(const PKiString& scheme) {
  m_scheme = scheme;
  return 0;
}

int PKiURIString::SetUserPassword(const PKiString& user, const PKiString& password) {
  if (user.IsEmpty() && password.IsEmpty()) {
    m_userInfo = PKiString();
    return 0;
  }
  if (user.IsEmpty() || password.IsEmpty()) return -1;
  m_userInfo = PKiString::Formatted(u"%s:%s", user.Chars(), password.Chars());
  return 0;
}

int PKiURIString::SetHost(const PKiString& host) {
  m_host = host;
  return 0;
}

int PKiURIString::SetHostPort(const PKiString& text) {
  int colon = text.LastIndexOfChar(u':');
  if (colon < 0) {
    m_host = text;
    m_nPort = 0;
    return 0;
  }
  m_host = text.Substring(0, colon);
  m_nPort = text.Substring(colon + 1, -1).ToInteger(10);
  return 0;
}

int PKiURIString::SetPort(uint32_t port) {
  m_nPort = port;
  return 0;
}

int PKiURIString::SetPath(const PKiString& path) {
  pkiRelease(m_pPath);
  m_pPath = new PKiPathString(path, u"/");
  return 0;
}

PKiString PKiURIString::PathText() const {
  PKiString path = m_pPath ? m_pPath->ToString() : PKiString();
  if (path.CharAt(0) == u'/') return path;
  return PKiString(u"/").Concat(path);
}

PKiString PKiURIString::Build(bool withUserInfo) const {
  PKiMutableString out;
  PKiString escaped = EscapedUserInfo();
  if (withUserInfo && !escaped.IsEmpty())
    out.Format(u"%s://%s@%s", m_scheme.Chars(), escaped.Chars(), HostPort().Chars());
  else
    out.Format(u"%s://%s", m_scheme.Chars(), HostPort().Chars());
  PKiString path = m_pPath ? m_pPath->ToString() : PKiString();
  if (!path.IsEmpty()) {
    if (path.CharAt(0) != u'/') out.Append(u"/");
    out.Append(path);
  }
  if (!m_query.IsEmpty()) out.AppendFormat(u"?%s", m_query.Chars());
  return out;
}

PKiString PKiURIString::ToStringWithoutUserInfo() const { return Build(false); }
PKiString PKiURIString::ToString() const { return Build(true); }
