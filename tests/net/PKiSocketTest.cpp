// Sockets, name resolution and threads on the loopback interface.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/socket.h>

#include "PKiError.h"
#include "PKiResolver.h"
#include "PKiSocket.h"
#include "PKiThread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both ends of each connection live in the test's own thread. The short time-outs are set as
// process-wide defaults before any socket is created, and TearDown puts the defaults back and
// drains the pool, which holds the sockets that Accept returned.
class NetSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PKiTakeLastError();
    PKiTimeouts t;
    t.connectMs = 500;
    // The waits measured below are compared with this value: at least 250 ms, a little under it to
    // allow for coarse clocks, and less than 3 seconds.
    t.ioMs = 300;
    PKiSetDefaultTimeouts(t);
  }
  void TearDown() override {
    PKiSetDefaultTimeouts(PKiTimeouts());
    PKiDrainAutoreleasePool();
  }
  // A listening socket on the loopback address of the family, any port.
  PKiRef<PKiServerSocket> Listen(const char16_t* host = u"127.0.0.1") {
    PKiRef<PKiServerSocket> s = PKiRef<PKiServerSocket>::Adopt(new PKiServerSocket);
    // Port 0 lets the system pick a free port, so tests do not collide; PortOf finds out which one
    // it was.
    EXPECT_EQ(s->BindPort(host, 0), 0);
    EXPECT_EQ(s->Listen(5), 0);
    return s;
  }
  static uint32_t PortOf(PKiSocket* s) {
    // The port comes from the bound address itself, so this works only after the bind.
    PKiRef<PKiRevResolver> r = PKiRef<PKiRevResolver>::Adopt(new PKiRevResolver(s->LocalAddress()));
    return r->Port();
  }
};

TEST_F(NetSocketTest, BindAnyPortConnectAndTalk) {
  for (const char16_t* host : {u"127.0.0.1", u"::1"}) {
    auto server = Listen(host);
    uint32_t port = PortOf(server.Get());
    ASSERT_NE(port, 0u);
    PKiRef<PKiSocket> client = PKiRef<PKiSocket>::Adopt(new PKiSocket);
    // The system completes the handshake for a listening socket before Accept is called. That is
    // why one thread can connect first and accept afterwards without blocking itself.
    ASSERT_EQ(client->Connect(host, static_cast<int>(port)), 0) << PKiString(host).ToUtf8();
    PKiSocket* accepted = server->Accept();
    ASSERT_NE(accepted, nullptr);
    PKiRef<PKiRevResolver> peer = PKiRef<PKiRevResolver>::Adopt(new PKiRevResolver(client->PeerAddress()));
    // Seen from the client, the peer is the server, so host and port must be those it connected
    // to.
    EXPECT_TRUE(peer->Host().EqualsText(host));
    EXPECT_EQ(peer->Port(), port);

    uint32_t count = 0;
    EXPECT_EQ(client->Send("ping", 4, &count, 0), 0);
    char buf[8];
    EXPECT_EQ(accepted->Receive(buf, sizeof buf, &count, 0), 0);
    // The string is built with count because the buffer has no terminating NUL.
    EXPECT_EQ(std::string(buf, count), "ping");
    // Closing the client's stream half-closes: the server sees the end, and can still answer.
    PKiStream* stream = client->OpenStream();
    stream->Write("x", 1, &count, 0);
    stream->Close();
    // The byte "x" written before the close must still arrive; the next call reports the end.
    EXPECT_EQ(accepted->Receive(buf, sizeof buf, &count, 0), 0);
    EXPECT_EQ(accepted->Receive(buf, sizeof buf, &count, 0), kPKiEnd);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(accepted->Send("pong", 4, &count, 0), 0);
    // Closing the stream shut only the sending side, so the client can still receive.
    EXPECT_EQ(client->Receive(buf, sizeof buf, &count, 0), 0);
    EXPECT_EQ(std::string(buf, count), "pong");
    // Releases the accepted socket and the stream now, before the pass for the other address
    // family.
    PKiDrainAutoreleasePool();
  }
}

TEST_F(NetSocketTest, ResolutionFailures) {
  PKiRef<PKiSocket> s = PKiRef<PKiSocket>::Adopt(new PKiSocket);
  // Names under .invalid are reserved and never resolve, so the test needs no particular name
  // server.
  EXPECT_EQ(s->Connect(u"no-such-host.invalid", 80), -1);
  // The lookup's code wins over the connect's.
  EXPECT_EQ(PKiTakeLastError(), kPKiErrHostNotFound);
  auto server = Listen();
  uint32_t port = PortOf(server.Get());
  // Drops the only reference and so closes the listener. The port was in use a moment ago, so the
  // connect below gets a refusal from an address that does exist.
  server.Reset();  // nobody listens there any more
  EXPECT_EQ(s->Connect(u"127.0.0.1", static_cast<int>(port)), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrConnect);
  EXPECT_EQ(s->Connect(u"localhost", 0), -1);
  PKiTakeLastError();
  // A socket made with kNone has no implementation behind it; its calls must fail cleanly instead
  // of reaching for one.
  PKiSocket none(PKiSocket::kNone);
  EXPECT_EQ(none.Connect(u"127.0.0.1", 80), -1);
  uint32_t count;
  EXPECT_EQ(none.Send("x", 1, &count, 0), -1);
  EXPECT_EQ(none.OpenStream(), nullptr);
}

TEST_F(NetSocketTest, ReceiveAndAcceptRunOutOfTime) {
  auto server = Listen();
  PKiRef<PKiSocket> client = PKiRef<PKiSocket>::Adopt(new PKiSocket);
  ASSERT_EQ(client->Connect(u"127.0.0.1", static_cast<int>(PortOf(server.Get()))), 0);
  // The accepted socket stays open in the pool until TearDown. If it were closed, the receive
  // below would report the end of the stream and not a time-out.
  PKiSocket* accepted = server->Accept();
  ASSERT_NE(accepted, nullptr);
  char buf[4];
  uint32_t count = 0;
  auto start = Clock::now();
  EXPECT_EQ(client->Receive(buf, sizeof buf, &count, 0), -1);  // the server never says anything
  auto waited = Clock::now() - start;
  EXPECT_EQ(PKiTakeLastError(), kPKiErrTimeout);
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(3));
  // Nobody connects: accept gives up too.
  EXPECT_EQ(server->Accept(), nullptr);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrTimeout);
}

TEST_F(NetSocketTest, SendRunsOutOfTimeWhenThePeerNeverReads) {
  auto server = Listen();
  PKiRef<PKiSocket> client = PKiRef<PKiSocket>::Adopt(new PKiSocket);
  ASSERT_EQ(client->Connect(u"127.0.0.1", static_cast<int>(PortOf(server.Get()))), 0);
  PKiSocket* accepted = server->Accept();  // open, never read
  ASSERT_NE(accepted, nullptr);
  // The kernel's buffers take a few megabytes; then a send waits for room that never comes.
  std::string block(65536, 'z');
  int status = 0;
  uint32_t count = 0;
  Clock::time_point last = Clock::now();
  // The cap of 4096 blocks of 64 KB, 256 MB in all, ends the loop even if no send ever has to
  // wait.
  for (int i = 0; i < 4096 && status == 0; ++i) {
    // The clock restarts before each send, so waited covers only the send that failed and not the
    // time spent filling the buffers.
    last = Clock::now();
    status = client->Send(block.data(), block.size(), &count, 0);
  }
  auto waited = Clock::now() - last;
  EXPECT_EQ(status, -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrTimeout);
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(3));
}

TEST_F(NetSocketTest, ConnectRunsOutOfTimeOnAFullBacklog) {
  // A listener that never accepts, with its queue filled: further handshakes
  // are not answered and the connect waits for its time-out.
  PKiRef<PKiServerSocket> server = PKiRef<PKiServerSocket>::Adopt(new PKiServerSocket);
  ASSERT_EQ(server->BindPort(u"127.0.0.1", 0), 0);
  // Even with a backlog of 0 the system may queue a connection or so, and how many differs. The
  // loop therefore tries up to eight times and does not expect a certain attempt to fail.
  ASSERT_EQ(server->Listen(0), 0);
  int port = static_cast<int>(PortOf(server.Get()));
  std::vector<PKiRef<PKiSocket>> fillers;
  bool timedOut = false;
  for (int i = 0; i < 8 && !timedOut; ++i) {
    PKiRef<PKiSocket> s = PKiRef<PKiSocket>::Adopt(new PKiSocket);
    PKiTimeouts t;
    t.connectMs = 200;
    // The socket's own time-outs take the place of the defaults, 200 ms here instead of 500.
    s->SetTimeouts(t);
    auto start = Clock::now();
    if (s->Connect(u"127.0.0.1", port) != 0) {
      // A refusal would also make Connect fail, so the code is checked to be that of a time-out.
      EXPECT_EQ(PKiTakeLastError(), kPKiErrTimeout);
      EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
      timedOut = true;
    }
    // Keeps the sockets open to the end of the test, so that the connections made so far go on
    // filling the queue.
    fillers.push_back(s);
  }
  EXPECT_TRUE(timedOut);
}

TEST_F(NetSocketTest, WritingToAClosedPeerIsAnErrorNotASignal) {
  auto server = Listen();
  PKiRef<PKiSocket> client = PKiRef<PKiSocket>::Adopt(new PKiSocket);
  ASSERT_EQ(client->Connect(u"127.0.0.1", static_cast<int>(PortOf(server.Get()))), 0);
  // Close and the drain together make sure that nothing on this side still holds the connection
  // when the client writes.
  server->Accept()->Close();
  PKiDrainAutoreleasePool();
  // SIGPIPE left at its default would end this test program.
  ASSERT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);
  // The signal call above returns the previous handler, so its check also proves that the library
  // did not get past SIGPIPE by changing the handler for the whole process.
  std::string block(65536, 'z');
  int status = 0;
  uint32_t count = 0;
  // The first sends may still succeed, because the system accepts data before it learns that the
  // peer is gone. Only a later one fails, hence the loop.
  for (int i = 0; i < 100 && status == 0; ++i) status = client->Send(block.data(), block.size(), &count, 0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrSocket);
}

TEST_F(NetSocketTest, ResolverListsAddressesAndRewinds) {
  PKiRef<PKiResolver> r = PKiRef<PKiResolver>::Adopt(new PKiResolver);
  // Both texts are numeric, so no name server takes part and exactly one entry comes back.
  ASSERT_EQ(r->Resolve(u"127.0.0.1", u"8021"), 0);
  PKiHostEntry* e = r->Next();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Length(), 16u);  // the IPv4 socket address
  // 8021 is 0x1F55, so the bytes are 31 and 85: 31 * 256 + 85 = 8021.
  EXPECT_EQ(e->Bytes()[2] * 256 + e->Bytes()[3], 8021);  // port in network order
  EXPECT_EQ(e->Bytes()[4], 127);
  EXPECT_EQ(r->Next(), nullptr);
  r->Rewind();
  EXPECT_NE(r->Next(), nullptr);
  // The entry is still used after the walk and the rewind: it belongs to the resolver's list, not
  // to a single call of Next.
  PKiSocketAddress address(e->Bytes(), e->Length());
  PKiRevResolver rev(&address);
  EXPECT_TRUE(rev.Host().EqualsText(u"127.0.0.1"));
  EXPECT_TRUE(rev.PortText().EqualsText(u"8021"));
  // Two bytes cannot hold a socket address. The reverse resolver answers with an empty host and
  // port 0, so callers must check for those.
  PKiSocketAddress junk("\xff\xff", 2);
  PKiRevResolver none(&junk);
  EXPECT_TRUE(none.Host().IsEmpty());
  EXPECT_EQ(none.Port(), 0u);
}

TEST_F(NetSocketTest, PlatformSocketWorksOnItsOwn) {
  // Without a system socket every operation fails, and closing is a no-op.
  PKiRef<PKiSocketWinImpl> idle = PKiRef<PKiSocketWinImpl>::Adopt(new PKiSocketWinImpl);
  char buf[8];
  // Starts at a value other than 0, so the check after Receive proves that a failed call sets it.
  uint32_t count = 7;
  uint8_t area[128];
  // Goes in as the room in area and comes back as the size of the address, 16 for IPv4.
  uint32_t length = sizeof area;
  PKiSocketImpl* out = nullptr;
  EXPECT_EQ(idle->Listen(1), -1);
  EXPECT_EQ(idle->Accept(&out), -1);
  EXPECT_EQ(idle->Shutdown(1), -1);
  EXPECT_EQ(idle->Receive(buf, sizeof buf, &count, 0), -1);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(idle->Send("x", 1, &count, 0), -1);
  EXPECT_EQ(idle->LocalAddress(area, &length), -1);
  EXPECT_EQ(idle->Close(), 0);
  // Using a socket that was never opened fails by its return value alone and leaves no error code
  // behind.
  EXPECT_EQ(PKiTakeLastError(), 0u);

  // Bind, listen, connect and accept through the implementations alone.
  PKiRef<PKiResolver> r = PKiRef<PKiResolver>::Adopt(new PKiResolver);
  // An empty service text stands for port 0, so the bind below gets any free port.
  ASSERT_EQ(r->Resolve(u"127.0.0.1", u""), 0);
  PKiRef<PKiSocketWinImpl> listener = PKiRef<PKiSocketWinImpl>::Adopt(new PKiSocketWinImpl);
  ASSERT_EQ(listener->Bind(r->Next()), 0);
  ASSERT_EQ(listener->Listen(2), 0);
  ASSERT_EQ(listener->LocalAddress(area, &length), 0);
  ASSERT_EQ(length, 16u);
  PKiSocketAddress bound(area, length);
  // The temporary resolver lives to the end of this statement, long enough for the port to be
  // copied out.
  uint32_t port = PKiRef<PKiRevResolver>::Adopt(new PKiRevResolver(&bound))->Port();
  ASSERT_NE(port, 0u);
  ASSERT_EQ(r->Resolve(u"127.0.0.1", PKiString::Formatted(u"%d", static_cast<int>(port))), 0);
  PKiRef<PKiSocketWinImpl> client = PKiRef<PKiSocketWinImpl>::Adopt(new PKiSocketWinImpl);
  ASSERT_EQ(client->Connect(r->Next()), 0);
  EXPECT_FALSE(client->ConnectTimedOut());
  ASSERT_EQ(listener->Accept(&out), 0);
  ASSERT_NE(out, nullptr);
  // The front socket over the accepted implementation; it keeps its own reference.
  PKiRef<PKiSocket> accepted = PKiRef<PKiSocket>::Adopt(new PKiSocket(out));
  // Accept handed over a reference of its own. It may be dropped only now, after the front socket
  // has taken one; in the other order the implementation would be destroyed first.
  out->Release();
  EXPECT_EQ(accepted->Timeouts().ioMs, 300);  // the listener's time-outs
  EXPECT_EQ(client->Send("ping", 4, &count, 0), 0);
  EXPECT_EQ(accepted->Receive(buf, sizeof buf, &count, 0), 0);
  EXPECT_EQ(std::string(buf, count), "ping");
  EXPECT_EQ(client->Close(), 0);
  EXPECT_FALSE(client->IsOpen());
  // The closed client shows up as the end of the stream, not as an error.
  EXPECT_EQ(accepted->Receive(buf, sizeof buf, &count, 0), kPKiEnd);
  EXPECT_EQ(count, 0u);
  // Shutting a connection the peer already left; after Close, shutdown finds no socket.
  accepted->Close();
  // Close has already given up the system socket, so there is nothing left to shut down and the
  // call fails.
  EXPECT_EQ(accepted->Shutdown(2), -1);
  EXPECT_FALSE(accepted->IsOpen());
  // A socket that is not connected (bound only) is closed by a shutdown, which then succeeds.
  ASSERT_EQ(r->Resolve(u"127.0.0.1", u""), 0);
  PKiRef<PKiSocketWinImpl> bare = PKiRef<PKiSocketWinImpl>::Adopt(new PKiSocketWinImpl);
  ASSERT_EQ(bare->Bind(r->Next()), 0);
  EXPECT_EQ(bare->Shutdown(1), 0);
  EXPECT_FALSE(bare->IsOpen());
}

TEST_F(NetSocketTest, ResolverBuildsSocketAddresses) {
  PKiRef<PKiResolverGHBNImpl> impl = PKiRef<PKiResolverGHBNImpl>::Adopt(new PKiResolverGHBNImpl);
  EXPECT_EQ(impl->Next(), nullptr);  // nothing resolved yet
  // Before the first resolution there is no list, and rewinding fails instead of doing nothing.
  EXPECT_EQ(impl->Rewind(), -1);
  ASSERT_EQ(impl->Resolve(u"10.1.2.3", u"21"), 0);
  const uint8_t v6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const uint8_t v4[4] = {192, 168, 0, 9};
  EXPECT_EQ(impl->AddAddress(AF_INET6, v6, 16, 8080), 0);
  EXPECT_EQ(impl->AddAddress(AF_INET, v4, 4, 0x1234), 0);
  EXPECT_EQ(impl->AddAddress(AF_INET, v6, 16, 1), -1);  // wrong length for the family
  // Only the two internet families are taken. This address and the one before it must leave no
  // entry, which the walk proves by ending after three.
  EXPECT_EQ(impl->AddAddress(AF_UNIX, v4, 4, 1), -1);
  struct Expected {
    int family;
    uint32_t length;
    // The comparison starts at byte 2 because the family comes first, and Family() covers that.
    // The eight bytes are the port and then, for IPv4, the address and two zeros, or for IPv6,
    // four zero bytes and the start of the address. Port 8080 is 0x1F90, so 1f comes first.
    std::vector<uint8_t> head;  // bytes 2.. of the socket address
    const char16_t* host;
    uint32_t port;
  } expected[] = {
      {AF_INET, 16, {0, 21, 10, 1, 2, 3, 0, 0}, u"10.1.2.3", 21},
      {AF_INET6, 28, {0x1f, 0x90, 0, 0, 0, 0, 0x20, 0x01}, u"2001:db8::1", 8080},
      {AF_INET, 16, {0x12, 0x34, 192, 168, 0, 9, 0, 0}, u"192.168.0.9", 0x1234},
  };
  // The second pass must give the same entries in the same order, which shows that Rewind goes
  // back to the start and loses nothing.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Expected& want : expected) {
      PKiHostEntry* e = impl->Next();
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->Family(), want.family);
      EXPECT_EQ(e->Type(), SOCK_STREAM);
      ASSERT_EQ(e->Length(), want.length);
      EXPECT_EQ(std::vector<uint8_t>(e->Bytes() + 2, e->Bytes() + 10), want.head);
      PKiSocketAddress address(e->Bytes(), e->Length());
      PKiRevResolverNullImpl rev(&address);
      EXPECT_TRUE(rev.Host().EqualsText(want.host)) << rev.Host().ToUtf8();
      EXPECT_EQ(rev.Port(), want.port);
      EXPECT_EQ(rev.PortText().ToUtf8(), std::to_string(want.port));
    }
    EXPECT_EQ(impl->Next(), nullptr);
    EXPECT_EQ(impl->Rewind(), 0);
  }
  // A new resolution starts a new list.
  ASSERT_EQ(impl->Resolve(u"::1", u"7"), 0);
  PKiHostEntry* e = impl->Next();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Family(), AF_INET6);
  EXPECT_EQ(impl->Next(), nullptr);
  // A failed lookup leaves nothing to walk.
  EXPECT_EQ(impl->Resolve(u"no-such-host.invalid", u"7"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrHostNotFound);
  EXPECT_EQ(impl->Next(), nullptr);
}

struct Task : PKiRunnable {
  // The test locks this before it starts the thread, which holds Run at its first line for as long
  // as the test needs. The thread that locked it must also unlock it.
  std::mutex gate;
  int result = 0;
  int Run() override {
    std::lock_guard<std::mutex> hold(gate);
    // The error code is stored per thread, so it is set inside Run, on the worker.
    if (result) PKiSetLastError(0x90010004u);
    return result;
  }
};

TEST_F(NetSocketTest, ThreadRunsOnceAndKeepsTheWorkersCode) {
  PKiRef<Task> task = PKiRef<Task>::Adopt(new Task);
  // Set before Start, so the worker sees the value without a race.
  task->result = 1;
  PKiRef<PKiThread> thread = PKiRef<PKiThread>::Adopt(new PKiThread(task.Get()));
  task->gate.lock();
  ASSERT_EQ(thread->Start(), 0);
  // A wait of 0 only asks: 1 means still running. The closed gate makes that certain, whatever the
  // timing.
  EXPECT_EQ(thread->Join(0), 1);  // still running
  EXPECT_EQ(thread->Start(), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrThread);
  task->gate.unlock();
  // A negative time waits without limit, and the gate is open now, so the worker can finish.
  EXPECT_EQ(thread->Join(-1), 0);
  EXPECT_EQ(thread->Join(0), 0);
  // This is the code that the worker set, not the 1 that Run returned.
  EXPECT_EQ(thread->Result(), 0x90010004u);
  EXPECT_EQ(PKiTakeLastError(), 0u);  // the worker's code never reaches this thread

  PKiRef<PKiThread> never = PKiRef<PKiThread>::Adopt(new PKiThread(task.Get()));
  // Joining a thread that was never started returns at once with 0, the same answer as for one
  // that has ended.
  EXPECT_EQ(never->Join(0), 0);
}

TEST_F(NetSocketTest, ThreadObjectOutlivesItsLastOutsideOwner) {
  PKiRef<Task> task = PKiRef<Task>::Adopt(new Task);
  task->gate.lock();
  auto* thread = new PKiThread(task.Get());
  ASSERT_EQ(thread->Start(), 0);
  // From here on the test must not touch thread, which may be destroyed as soon as Run returns.
  // Only the task's count is watched.
  thread->Release();  // the running thread keeps it
  // One reference is the test's and one the thread object's. The closed gate keeps the worker from
  // ending before this check.
  EXPECT_EQ(task->RefCount(), 2);
  task->gate.unlock();
  // No thread object is left to join, so the test polls: at most 200 waits of 5 ms, about a
  // second.
  for (int i = 0; i < 200 && task->RefCount() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(task->RefCount(), 1);  // the ended thread let go of the task
}

}  // namespace
