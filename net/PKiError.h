// Failures of the network library: every operation returns a status (negative
// for failure) and the layer that knows why records a 32-bit code in the
// calling thread's slot. A set top bit marks a failure, the upper 16 bits name
// the layer and the lower 16 bits the condition. The first code since the last
// take wins: a pending code is never overwritten.
#pragma once

#include <cstdint>

#include "PKiString.h"

// Status values shared by the streams and the protocol objects.
constexpr int kPKiOK = 0;
constexpr int kPKiEnd = 0x10001;      // end of data; also "attached already"
constexpr int kPKiPartial = 0x10002;  // some bytes moved before the stream stopped
constexpr int kPKiBadArgument = static_cast<int>(0x80000002u);
constexpr int kPKiNotSupported = static_cast<int>(0x80000001u);

// Codes recorded in the thread's slot.
enum : uint32_t {
  kPKiErrNoMemory = 0x80000000u,       // also: no reply read, no data connection, no PASV address
  kPKiErrNotSupported = 0x80000001u,
  kPKiErrBadArgument = 0x80000002u,
  kPKiErrLineTooLong = 0x80000003u,    // a reply line, header or header block passed its limit
  kPKiErrFileOpen = 0x80020001u,
  kPKiErrFileCreate = 0x80020002u,
  kPKiErrFileAppend = 0x80020003u,
  kPKiErrFileWrite = 0x80020004u,
  kPKiErrThread = 0x80110001u,
  kPKiErrHostNotFound = 0x81000001u,
  kPKiErrConnect = 0x81010001u,
  kPKiErrShutDown = 0x81010005u,
  kPKiErrTimeout = 0x81010006u,        // connect, accept, receive or send ran out of time
  kPKiErrSocket = 0x81010007u,         // receive or send failed (the peer reset the connection)
  kPKiErrCancelled = 0x81010008u,      // the user cancelled: the wait ended at once
  kPKiErrDeadline = 0x81010009u,       // a response head or reply did not come in time
  kPKiErrTLS = 0x81020001u,            // the TLS handshake or a TLS record failed
  kPKiErrCertUntrusted = 0x81020002u,  // the server's certificate is not from a trusted authority
  kPKiErrCertName = 0x81020003u,       // the certificate names another server
  kPKiErrCertExpired = 0x81020004u,    // the certificate has expired (or is not valid yet)
  kPKiErrTLSRequired = 0x81020005u,    // an FTP server without TLS where TLS is required: no login was sent
  kPKiErrClearLogin = 0x81020006u,     // an FTP server without TLS: the password would go in the clear, unagreed
  kPKiErrFTPLogin = 0x90010001u,
  kPKiErrFTPCwd = 0x90010002u,
  kPKiErrFTPRetr = 0x90010003u,
  kPKiErrFTPStor = 0x90010004u,
  kPKiErrFTPDele = 0x90010005u,
  kPKiErrFTPList = 0x90010006u,
  kPKiErrFTPSize = 0x90010007u,
  kPKiErrFTPTransfer = 0x90010008u,    // the final reply of a transfer was not 2xx
  kPKiErrFTPPassive = 0x90010009u,     // PASV/EPSV refused
  kPKiErrFTPSizeNoReply = 0x90010012u,
  kPKiErrFTPType = 0x90010013u,
  kPKiErrFTPChmod = 0x90010014u,
  kPKiErrHTTPStatus = 0x9002000Au,     // status 400 or above
  kPKiErrHTTPBody = 0x9002000Bu,       // body longer than announced, or cut short
  kPKiErrHTTPRedirect = 0x9002000Cu,   // a 3xx status: not a success
  kPKiErrHTTPTooManyRedirects = 0x9002000Du,
  kPKiErrHTTPMalformed = 0x9002000Eu,  // status line, header or chunk framing not understood
  kPKiErrHTTPTooLarge = 0x9002000Fu,   // the body (announced or read) passed the caller's limit
};

// Stores the code when the calling thread has none pending; returns 0.
int PKiSetLastError(uint32_t code);
// The calling thread's code (0 when none), and the slot cleared.
uint32_t PKiTakeLastError();
// The pending code without clearing it.
uint32_t PKiPeekLastError();

// The library layer's slot as an object (one static instance).
class PKiErrorManager {
 public:
  virtual ~PKiErrorManager() = default;
  virtual int SetError(uint32_t code);
  virtual uint32_t TakeError();
  static PKiErrorManager& Instance();
};

// Trace points of the protocol code. The line "YYYY/MM/DD hh:mm:ss text" is
// built with the local time and passed to the sink set by
// PKiSetTraceSink; without a sink it is dropped. Secrets (the argument of
// PASS, the password of a URL's user information) are masked first.
void PKiTrace(const char16_t* format, ...);
void PKiTraceLine(const PKiString& text);
using PKiTraceSink = void (*)(const PKiString& line, void* context);
void PKiSetTraceSink(PKiTraceSink sink, void* context);

// The text with the password of a "PASS" command line and the password of
// every "scheme://user:password@" replaced by "****".
PKiString PKiMaskSecrets(const PKiString& text);
