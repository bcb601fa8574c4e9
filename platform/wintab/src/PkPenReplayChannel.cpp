#include "wintab/PkPenReplayChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "wintab/PkPenStream.h"
#include "wintab/PkWintabDriver.h"

std::unique_ptr<PkPenReplayChannel> PkPenReplayChannel::OpenFromEnvironment(PkWintabDriver& driver) {
  const char* pipe = getenv(kVariable);
  if (!pipe || !*pipe) return nullptr;
  auto channel = Open(pipe, driver);
  if (!channel) fprintf(stderr, "%s: %s is not a named pipe of this user; no pen replay\n", kVariable, pipe);
  return channel;
}

std::unique_ptr<PkPenReplayChannel> PkPenReplayChannel::Open(const std::string& pipe, PkWintabDriver& driver) {
  // Read and write: the pipe then never reads as ended while no writer has
  // it open, and opening does not wait for one.
  int fd = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // Only the user's own pipe is listened to, and only one nobody else may
  // write requests into.
  if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_uid != getuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    close(fd);
    return nullptr;
  }
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) {
    close(fd);
    return nullptr;
  }
  if (!driver.HasTablet()) driver.AttachTablet(PkTabletInfo());
  return std::unique_ptr<PkPenReplayChannel>(
      new PkPenReplayChannel(fd, stop[0], stop[1], pipe + ".answer", driver));
}

PkPenReplayChannel::PkPenReplayChannel(int pipe, int stop, int stopWrite, std::string answer, PkWintabDriver& driver)
    : m_pipe(pipe), m_stop(stop), m_stopWrite(stopWrite), m_answer(std::move(answer)), m_driver(driver) {
  m_thread = std::thread([this] { Listen(); });
}

PkPenReplayChannel::~PkPenReplayChannel() {
  char c = 0;
  (void)!write(m_stopWrite, &c, 1);
  m_thread.join();
  close(m_pipe);
  close(m_stop);
  close(m_stopWrite);
}

void PkPenReplayChannel::Listen() {
  std::string pending;
  for (;;) {
    pollfd fds[2] = {{m_pipe, POLLIN, 0}, {m_stop, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    char buffer[512];
    ssize_t n = read(m_pipe, buffer, sizeof buffer);
    if (n <= 0) continue;
    pending.append(buffer, (size_t)n);
    // A line longer than any sensible request is dropped whole.
    if (pending.size() > 8192 && pending.find('\n') == std::string::npos) pending.clear();
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      std::string error;
      std::string serial = line.substr(0, line.find(' '));
      bool done = false;
      // A request that fails in any way is answered; the listener goes on.
      try {
        done = Handle(line, &error);
      } catch (const std::exception& e) {
        error = std::string("failed: ") + e.what();
      } catch (...) {
        error = "failed";
      }
      if (done) Answer(serial + " ok\n");
      else Answer(serial + " error: " + error + "\n");
    }
  }
}

bool PkPenReplayChannel::Handle(const std::string& line, std::string* error) {
  std::istringstream words(line);
  std::string serial, path;
  double x = 0, y = 0, hoverMs = 0;
  if (!(words >> serial >> x >> y >> hoverMs) || !std::getline(words >> std::ws, path) || path.empty() ||
      !(hoverMs >= 0 && hoverMs <= 10000)) {
    *error = "expected: serial originX originY hoverMs path";
    return false;
  }
  PkPenStream stream;
  if (!stream.Load(path, error)) return false;
  if (stream.Samples().empty()) return true;
  PkPenSample hover = stream.Samples().front();
  m_driver.SetProximity(true, hover.cursor);
  // The driving test presses the button once it reads that the pen hovers.
  Answer(serial + " hover\n");
  hover.x += x;
  hover.y += y;
  hover.pressure = 0;
  hover.buttons = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds((long long)(hoverMs * 1000));
  while (std::chrono::steady_clock::now() < end) {
    m_driver.Inject(hover);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stream.Replay(m_driver, x, y, true);
  return true;
}

void PkPenReplayChannel::Answer(const std::string& text) {
  // Written beside and renamed over, so a reader never sees half an answer.
  // The temporary is always a new private file: a link or another file of
  // that name is removed, never followed or written through.
  std::string temporary = m_answer + ".part";
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) unlink(temporary.c_str());
  }
  if (fd < 0) return;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += (size_t)n;
  }
  if (close(fd) != 0) ok = false;
  if (!ok || rename(temporary.c_str(), m_answer.c_str()) != 0) unlink(temporary.c_str());
}
