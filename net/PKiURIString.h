// A URI split into scheme, user information ("user:password", unescaped),
// host, port (0: none), a "/"-separated path and the query (without '?').
#pragma once

#include "PKiObject.h"
#include "PKiString.h"

class PKiURIString : public PKiObject {
 public:
  PKiURIString();
  explicit PKiURIString(const PKiString& text);
  // Parses the text and then takes the given query whatever the text held.
  PKiURIString(const PKiString& text, const PKiString& query);
  ~PKiURIString() override;

  // 0, or -1 for a text without "scheme:" or without "//" after it.
  virtual int Parse(const PKiString& text);
  virtual PKiString Scheme() const { return m_scheme; }
  // The user information with every '@' written "%40".
  virtual PKiString EscapedUserInfo() const;
  virtual PKiString User() const;
  virtual PKiString Password() const;
  virtual PKiString Host() const { return m_host; }
  virtual uint32_t Port() const { return m_nPort; }
  virtual PKiPathString* Path() const { return m_pPath; }
  virtual PKiString Query() const { return m_query; }
  // "host:port", or the host alone when the port is 0. An IPv6 host is bracketed.
  virtual PKiString HostPort() const;
  virtual int SetScheme(const PKiString& scheme);
  // Both empty clear the user information; exactly one empty changes nothing (-1).
  virtual int SetUserPassword(const PKiString& user, const PKiString& password);
  virtual int SetHost(const PKiString& host);
  virtual int SetHostPort(const PKiString& text);
  virtual int SetPort(uint32_t port);
  virtual int SetPath(const PKiString& path);
  virtual PKiString ToStringWithoutUserInfo() const;
  virtual PKiString ToString() const;
  // The path's text with its leading '/', "/" without a path: the request target.
  PKiString PathText() const;
  // Where the user information of an address ends whose authority starts at
  // `from` (just past "//"): the last '@' before the authority's end, the
  // first '/' or '?' from `from` (else the text's end); -1 when there is no
  // user information. Parse splits by it, and the masking of secrets in
  // traces and logs too, so both take the same text as the password.
  static int UserInfoEnd(const PKiChar* text, int length, int from);

 private:
  PKiString Build(bool withUserInfo) const;

  PKiString m_scheme;
  PKiString m_userInfo;
  PKiString m_host;
  uint32_t m_nPort = 0;
  PKiPathString* m_pPath = nullptr;
  PKiString m_query;
};
