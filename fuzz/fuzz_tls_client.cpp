// The TLS client of the network library against an in-process peer whose every
// step the input decides (FuzzTLSPeer.h): https GET and POST as the program
// makes them, an https GET through a proxy's CONNECT tunnel, FTP with explicit
// TLS (AUTH TLS, the login, SIZE, QUIT), and the socket's own TLS writes and
// close notice after the peer has gone. Any step may be trickled, cut off,
// reset, replaced by garbage or stalled.
//
// Input: byte 0 the path (mod 5); bytes 1-5 the peer's steps (the handshake,
// the reading of the request, the answer's head, its body, the end, one byte
// each: FuzzTLSPeer.h's StepFrom); the rest is what the peer answers in
// plaintext (an HTTP response, or FTP reply lines), its head up to the first
// blank line (the first line for FTP), and also the garbage it sends.
//
// Findings beyond the sanitizers': a signal that ends the process (a write to
// a reset connection must never raise SIGPIPE, whose default is kept), and a
// call that outlasts its deadlines (connect, handshake and head share one;
// a body must come at its least rate).
#include <csignal>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "FuzzTLSPeer.h"
#include "PKiError.h"
#include "PKiFTPConnection.h"
#include "PKiHTTPConnection.h"
#include "PKiSocket.h"

namespace {

using pkfuzz::PeerConnection;
using pkfuzz::PeerStep;

enum Path : uint8_t { kGet, kPost, kTunnel, kFtp, kSocket, kPathCount };

void Quiet(const PKiString&, void*) {}

struct Sink : PKiStream {
  uint64_t total = 0;
  int Read(void*, uint32_t, uint32_t* count, int) override {
    *count = 0;
    return -1;
  }
  int Write(const void*, uint32_t n, uint32_t* count, int) override {
    total += n;
    if (count) *count = n;
    return 0;
  }
};

struct Setup {
  pkfuzz::PeerListener listener;
  pkfuzz::PeerIdentity identity{pkfuzz::Scratch() + "/peer-ca.pem"};
  Setup() {
    std::signal(SIGPIPE, SIG_DFL);
    PKiSetTraceSink(Quiet, nullptr);
    PKiSetExtraCAFile(PKiString::FromUtf8(pkfuzz::Scratch() + "/peer-ca.pem"));
    // Short limits: a trickle (a byte every 2 ms) passes the idle limit and
    // only the deadlines end it.
    PKiTimeouts t;
    t.connectMs = 1000;
    t.ioMs = 100;
    t.headMs = 200;
    t.minBodyRate = 64 * 1024;
    PKiSetDefaultTimeouts(t);
  }
};

Setup& State() {
  static Setup setup;
  return setup;
}

// The peer's side of one input, on its own thread.
void Serve(uint8_t path, const PeerStep (&steps)[5], const std::string& answer) {
  const int fd = State().listener.Accept(3000);
  if (fd < 0) return;
  PeerConnection peer(fd, State().identity.Context(), answer);
  const bool ftp = path == kFtp;
  const size_t blank = answer.find(ftp ? "\n" : "\r\n\r\n");
  const size_t split = blank == std::string::npos ? answer.size() / 2 : blank + (ftp ? 1 : 4);
  if (path == kTunnel) {
    if (!peer.ReadPlainHead() || !peer.SendPlain("HTTP/1.1 200 Connection established\r\n\r\n")) return;
  } else if (ftp) {
    std::string line;
    if (!peer.SendPlain("220 ready\r\n") || !peer.ReadPlainLine(&line) || !peer.SendPlain("234 go ahead\r\n")) return;
  }
  if (!peer.Handshake(steps[0])) return;
  std::string got;
  if (!ftp) {
    if (!peer.Read(steps[1], "\r\n\r\n", &got)) return;
    if (!peer.Write(answer.substr(0, split), steps[2]) || !peer.Write(answer.substr(split), steps[3])) return;
    peer.End(steps[4]);
    return;
  }
  // FTP: each command gets the answer's next line (the first as step 2 says,
  // the rest as step 3), until the lines or the client end.
  size_t at = 0;
  for (int reply = 0; peer.Alive() && at < answer.size(); ++reply) {
    if (!peer.Read(reply == 0 ? steps[1] : PeerStep{}, "\n", &got)) return;
    size_t end = answer.find('\n', at);
    end = end == std::string::npos ? answer.size() : end + 1;
    if (!peer.Write(answer.substr(at, end - at), reply == 0 ? steps[2] : steps[3])) return;
    at = end;
  }
  peer.End(steps[4]);
}

// The client's side: the path the input chose.
void Call(uint8_t path, int port) {
  const PKiString host = u"127.0.0.1";
  const PKiString url = PKiString::FromUtf8("https://127.0.0.1:" + std::to_string(port) + "/relaydesk/page.html");
  PKiRef<Sink> sink = PKiRef<Sink>::Adopt(new Sink);
  switch (path) {
    case kGet:
      PKiHTTPGet(url, sink.Get(), 1 << 20);
      break;
    case kPost: {
      // More than the socket buffers take: a reset in the middle of it meets a write.
      static const std::string form(256 * 1024, 'f');
      PKiHTTPPostForm(url, form.data(), static_cast<uint32_t>(form.size()), sink.Get(), 1 << 20);
      break;
    }
    case kTunnel: {
      PKiProxySettings settings;
      settings.enabled = true;
      settings.server = PKiString::FromUtf8("https=127.0.0.1:" + std::to_string(port));
      PKiSetProxySettings(settings);
      PKiHTTPGet(url, sink.Get(), 1 << 20);
      PKiSetProxySettings(PKiProxySettings());
      break;
    }
    case kFtp: {
      PKiRef<PKiFTPConnection> ftp = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(host, port));
      if (ftp && ftp->Login(u"artist", u"pa55word") == 0) ftp->FileSize(u"page.bin");
      if (ftp) ftp->Quit();
      break;
    }
    default: {
      // The socket's own TLS: a request, the answer to its end, then a write
      // and the close notice to a peer that may have reset.
      PKiRef<PKiSocket> socket = PKiRef<PKiSocket>::Adopt(new PKiSocket);
      if (socket->Connect(host, port) != 0) break;
      PKiDeadlineScope whole(1000);
      if (socket->StartTLS(host) != 0) break;
      static const char request[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      uint32_t count = 0;
      socket->Send(request, sizeof request - 1, &count, 0);
      char buffer[4096];
      for (int i = 0; i < 1024 && socket->Receive(buffer, sizeof buffer, &count, 0) == 0; ++i) {
      }
      socket->Send(request, sizeof request - 1, &count, 0);
      socket->Shutdown(1);
      socket->Close();
      break;
    }
  }
}

// Seeds: each path with every step whole and a well-formed answer, and with
// the steps that met the faults this target guards against.
void WriteSeeds() {
  const std::string http = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
  const std::string ftp = "331 password\r\n230 in\r\n200 ok\r\n200 ok\r\n200 binary\r\n213 42\r\n221 bye\r\n";
  struct Seed {
    const char* name;
    uint8_t path;
    uint8_t steps[5];
  } seeds[] = {
      {"get-whole", kGet, {0, 0, 0, 0, 0}},
      {"get-trickled-handshake", kGet, {1, 0, 0, 0, 0}},
      {"get-trickled-body", kGet, {0, 0, 0, 1, 0}},
      {"get-reset-at-end", kGet, {0, 0, 0, 0, 3}},
      {"post-reset-in-request", kPost, {0, 3 | 8, 0, 0, 0}},
      {"tunnel-trickled-handshake", kTunnel, {1, 0, 0, 0, 0}},
      {"ftp-whole", kFtp, {0, 0, 0, 0, 0}},
      {"ftp-trickled-handshake", kFtp, {1, 0, 0, 0, 0}},
      {"socket-reset-at-end", kSocket, {0, 0, 0, 0, 3}},
      {"socket-cut-in-handshake", kSocket, {2 | 40, 0, 0, 0, 0}},
  };
  for (const Seed& s : seeds) {
    std::vector<uint8_t> bytes{s.path};
    bytes.insert(bytes.end(), s.steps, s.steps + 5);
    const std::string& answer = s.path == kFtp ? ftp : http;
    bytes.insert(bytes.end(), answer.begin(), answer.end());
    pkfuzz::Seed("fuzz_tls_client", s.name, bytes);
  }
  // A body trickled for far longer than its deadline allows.
  std::vector<uint8_t> slow{kGet, 0, 0, 0, 1, 0};
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n";
  slow.insert(slow.end(), head.begin(), head.end());
  slow.insert(slow.end(), 3000, 'b');
  pkfuzz::Seed("fuzz_tls_client", "get-trickled-long-body", slow);
}
PK_FUZZ_SEEDS(WriteSeeds)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  Setup& state = State();
  if (state.listener.Port() == 0 || !state.identity.Context()) return 0;
  const uint8_t path = data[0] % kPathCount;
  PeerStep steps[5];
  for (int i = 0; i < 5; ++i) steps[i] = pkfuzz::StepFrom(data[1 + i]);
  const std::string answer(reinterpret_cast<const char*>(data + 6), size - 6);
  std::thread peer([&] { Serve(path, steps, answer); });
  const auto start = std::chrono::steady_clock::now();
  Call(path, state.listener.Port());
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PKiTakeLastError();
  PKiDrainAutoreleasePool();
  peer.join();
  state.listener.Drain();
  // FTP waits for up to seven replies, each within its own deadline (and the
  // connect's); every other path for one head and one body. Far past that, a
  // deadline did not hold.
  if (took > (path == kFtp ? 6.0 : 3.0)) __builtin_trap();
  return 0;
}
