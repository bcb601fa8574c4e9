// Servers on the loopback interface for the network library's tests: each is
// a child process of the test (servers/netserver.py, tinyproxy) that is ended
// when its object goes. A tool that is not installed skips the test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pknet_test {

inline const char* python() { return "/usr/bin/python3"; }

inline bool haveFtpServer() {
  static const bool have = std::system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") == 0;
  return have;
}
inline bool haveTool(const char* path) { return access(path, X_OK) == 0; }

// A child process; ended (SIGTERM, then SIGKILL) when destroyed, and by the
// kernel when the test process ends without destroying it (killed, or
// crashed): a server left behind would keep its port and whatever the test
// held open.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  // Starts argv with stdout on a pipe (when wantPipe) and stderr into logPath.
  bool Start(const std::vector<std::string>& argv, const std::string& logPath, bool wantPipe) {
    int fds[2] = {-1, -1};
    if (wantPipe && pipe(fds) != 0) return false;
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
      setpgid(0, 0);
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (log >= 0) dup2(log, 2);
      if (wantPipe) dup2(fds[1], 1);
      else if (log >= 0) dup2(log, 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    if (wantPipe) {
      close(fds[1]);
      m_out = fds[0];
    }
    return m_pid > 0;
  }

  // The next line the child writes, waiting at most ms.
  std::string ReadLine(int ms) {
    std::string line;
    while (m_out >= 0) {
      pollfd p{m_out, POLLIN, 0};
      if (poll(&p, 1, ms) <= 0) break;
      char c;
      if (read(m_out, &c, 1) != 1) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return line;
  }

  void Stop() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
          m_pid = -1;
          break;
        }
        usleep(10000);
      }
      if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
      }
      m_pid = -1;
    }
    if (m_out >= 0) close(m_out);
    m_out = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
};

// A server of servers/netserver.py; Port() is 0 when it did not start.
class NetServer {
 public:
  NetServer(const std::vector<std::string>& args, const std::filesystem::path& logDir) {
    std::vector<std::string> argv = {python(), std::string(PK_NET_SERVERS) + "/netserver.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!m_child.Start(argv, (logDir / "servers.log").string(), true)) return;
    std::string line = m_child.ReadLine(10000);
    if (line.rfind("PORT ", 0) == 0) m_port = std::stoi(line.substr(5));
  }
  int Port() const { return m_port; }

 private:
  Child m_child;
  int m_port = 0;
};

// A test certificate authority and three certificates it signed, made in
// dir by servers/netserver.py: ca.pem, good (localhost, 127.0.0.1),
// wrong-name (elsewhere.invalid) and expired, each NAME.pem with NAME.key.
// False when python3 cannot make them.
inline bool makeTestCertificates(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::string command = std::string(python()) + " " + PK_NET_SERVERS + "/netserver.py make-certs " +
                              dir.string() + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(dir / "expired.pem");
}

// A free port on 127.0.0.1 at the moment of asking.
inline int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// tinyproxy on 127.0.0.1 with a configuration of its own.
class TinyProxy {
 public:
  explicit TinyProxy(const std::filesystem::path& dir) {
    if (!haveTool("/usr/bin/tinyproxy")) return;
    for (int attempt = 0; attempt < 5 && !m_port; ++attempt) {
      int port = freePort();
      std::filesystem::path conf = dir / "tinyproxy.conf";
      std::ofstream(conf) << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\n"
                          << "LogLevel Error\nMaxClients 20\nDisableViaHeader Yes\nXTinyproxy Yes\n";
      m_child.Stop();
      m_child.Start({"/usr/bin/tinyproxy", "-d", "-c", conf.string()}, (dir / "tinyproxy.log").string(), false);
      for (int i = 0; i < 200; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        if (up) {
          m_port = port;
          break;
        }
        usleep(10000);
      }
    }
  }
  int Port() const { return m_port; }

 private:
  Child m_child;
  int m_port = 0;
};

// Runs a command and returns its exit status.
inline int run(const std::string& command) {
  int r = std::system(command.c_str());
  return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that show a shifted or dropped byte: a counter pattern.
inline std::string pattern(size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>(x >> 24);
  }
  return s;
}

}  // namespace pknet_test
