// The loopback servers the exchange roads start, and the lock those roads
// take on the service's address file, end with the test process that started
// them, also when that process is killed before it can end them: a server
// left behind kept its port and the lock, and every later run's exchange
// road then waited on the lock for ever.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "ExchangeRoadSteps.h"
#include "NetServers.h"
#include "PkScratchFolder.h"
#include "PkWait.h"

namespace {

// Whether something accepts connections on 127.0.0.1:port.
bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return connected;
}

TEST(NetServerLifetime, AKilledTestLeavesNoServerAndNoLockBehind) {
  pktest::ScratchFolder root{"pknetlife-", "/tmp"};
  const std::string www = root.Path() + "/www";
  std::filesystem::create_directories(www);
  int ports[2];
  ASSERT_EQ(pipe(ports), 0);
  // The test as a run killed in the middle of an exchange road: the lock
  // taken, a server started, then SIGKILL.
  const pid_t run = fork();
  ASSERT_GE(run, 0);
  if (run == 0) {
    close(ports[0]);
    pkroad::NetFileLock lock;
    pknet_test::NetServer server({"files", www}, root.Path());
    const int port = server.Port();
    if (write(ports[1], &port, sizeof port) != sizeof port) _exit(1);
    // Held until killed.
    for (;;) pause();
  }
  close(ports[1]);
  int port = 0;
  const bool told = read(ports[0], &port, sizeof port) == sizeof port;
  close(ports[0]);
  if (!told || port == 0) {
    kill(run, SIGKILL);
    waitpid(run, nullptr, 0);
    FAIL() << "the server did not start (see " << root.Path() << "/servers.log)";
  }
  EXPECT_TRUE(Listening(port)) << "the started server does not listen";
  kill(run, SIGKILL);
  ASSERT_EQ(waitpid(run, nullptr, 0), run);

  EXPECT_TRUE(pktest::Await([&] { return !Listening(port); }, "the killed run's server to end"));
  const int fd = open((std::string(PK_BINARY_DIR) + "/bin/Net.txt.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // Another road of the run may hold the lock for the length of its exchange.
  EXPECT_TRUE(pktest::Await([&] { return flock(fd, LOCK_EX | LOCK_NB) == 0; }, "the killed run's lock to be free",
                            5 * pktest::kWaitMs));
  flock(fd, LOCK_UN);
  close(fd);
}

}  // namespace
