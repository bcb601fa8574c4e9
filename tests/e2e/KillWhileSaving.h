// The program killed at random moments while it saves: how many runs a road
// makes (an environment variable, else the road's own count), when the save
// of an unkilled run wrote its files, and the moments of the kills. A save
// takes a few milliseconds of the time from the command to the program's end,
// so half of the kills fall where the unkilled save wrote (with a margin for
// the spread from run to run), each in its own share of that span, and the
// other half over the scales from 1 ms to the whole time, each in its own
// share of them: few runs then reach every phase of the save and every scale.
// Or the program killed when the save makes a file of a chosen name.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace pkroad {

// The count in the environment variable `name`, else `byDefault`.
inline int KillRuns(const char* name, int byDefault) {
  const char* count = std::getenv(name);
  return count && *count ? std::atoi(count) : byDefault;
}

// The moments files are written, made, renamed or removed in a folder and
// its subfolders (those there when the watch starts), stamped as the events
// come in, from construction to destruction.
class FolderWrites {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FolderWrites(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd < 0 || pipe2(m_stop, O_CLOEXEC) != 0) return;
    constexpr uint32_t kMask = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE;
    inotify_add_watch(m_fd, folder.c_str(), kMask);
    std::error_code ignored;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ignored))
      if (e.is_directory(ignored)) inotify_add_watch(m_fd, e.path().c_str(), kMask);
    m_reader = std::thread([this] { Read(); });
  }
  ~FolderWrites() {
    if (m_reader.joinable()) {
      const char stop = 0;
      (void)!write(m_stop[1], &stop, 1);
      m_reader.join();
    }
    for (int fd : {m_fd, m_stop[0], m_stop[1]})
      if (fd >= 0) close(fd);
  }
  FolderWrites(const FolderWrites&) = delete;
  FolderWrites& operator=(const FolderWrites&) = delete;

  // The first and the last change at or after `from`, in milliseconds after
  // it; false when there was none.
  bool Span(Clock::time_point from, int* firstMs, int* lastMs) const {
    std::lock_guard<std::mutex> hold(m_mutex);
    bool any = false;
    for (const Clock::time_point t : m_seen) {
      if (t < from) continue;
      const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(t - from).count());
      if (!any) *firstMs = *lastMs = ms;
      *firstMs = std::min(*firstMs, ms);
      *lastMs = std::max(*lastMs, ms);
      any = true;
    }
    return any;
  }

 private:
  void Read() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      const auto now = Clock::now();
      while (read(m_fd, buffer, sizeof buffer) > 0) {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_seen.push_back(now);
      }
    }
  }

  int m_fd;
  int m_stop[2] = {-1, -1};
  std::thread m_reader;
  mutable std::mutex m_mutex;
  std::vector<Clock::time_point> m_seen;
};

// Kills a process (SIGKILL) the moment a file whose name `wanted` accepts is
// made in a folder, watched from construction to destruction: a save killed
// at a chosen step of its own.
class KillWhenMade {
 public:
  KillWhenMade(const std::string& folder, pid_t pid, std::function<bool(const std::string&)> wanted)
      : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_pid(pid), m_wanted(std::move(wanted)) {
    if (m_fd < 0 || pipe2(m_stop, O_CLOEXEC) != 0) return;
    if (inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) return;
    m_reader = std::thread([this] { Watch(); });
  }
  ~KillWhenMade() {
    if (m_reader.joinable()) {
      const char stop = 0;
      (void)!write(m_stop[1], &stop, 1);
      m_reader.join();
    }
    for (int fd : {m_fd, m_stop[0], m_stop[1]})
      if (fd >= 0) close(fd);
  }
  KillWhenMade(const KillWhenMade&) = delete;
  KillWhenMade& operator=(const KillWhenMade&) = delete;

  bool Watching() const { return m_reader.joinable(); }
  // The name of the file whose making killed the process; empty until then.
  std::string Killed() const {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_killed;
  }

 private:
  void Watch() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      ssize_t n;
      while ((n = read(m_fd, buffer, sizeof buffer)) > 0) {
        for (char* p = buffer; p < buffer + n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(p);
          p += sizeof(inotify_event) + e->len;
          if (!e->len || !m_wanted(e->name)) continue;
          kill(m_pid, SIGKILL);
          std::lock_guard<std::mutex> hold(m_mutex);
          m_killed = e->name;
          return;
        }
      }
    }
  }

  int m_fd;
  int m_stop[2] = {-1, -1};
  pid_t m_pid;
  std::function<bool(const std::string&)> m_wanted;
  std::thread m_reader;
  mutable std::mutex m_mutex;
  std::string m_killed;
};

// The delays in milliseconds of `runs` kills, in random order: half of them
// in [writesFromMs, writesToMs] widened by a margin (none when writesToMs is
// negative: the writes were not seen), evenly spread, one at random in each
// share of the span; the rest from 1 ms to `wholeMs`, log-uniform, one in
// each share of the scale. Runs past `runs` start a new round.
class KillMoments {
 public:
  KillMoments(int wholeMs, int runs, int writesFromMs = -1, int writesToMs = -1)
      : m_whole(std::max(2, wholeMs)), m_runs(std::max(1, runs)) {
    if (writesToMs >= 0) {
      // The same save starts and ends somewhat earlier or later from run to
      // run (the exit's other work, the machine's load).
      m_from = std::max(1, int(writesFromMs * 0.7));
      m_to = std::max(m_from + 1, int(writesToMs * 1.3) + 5);
    }
  }
  int Next() {
    if (m_next == m_moments.size()) Round();
    return m_moments[m_next++];
  }

 private:
  void Round() {
    m_moments.clear();
    m_next = 0;
    const int inSave = m_to > 0 ? m_runs / 2 : 0, overScale = m_runs - inSave;
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (int i = 0; i < inSave; ++i)
      m_moments.push_back(m_from + int((m_to - m_from) * (i + share(m_random)) / inSave));
    const double top = std::log(double(m_whole));
    for (int i = 0; i < overScale; ++i)
      m_moments.push_back(std::max(1, int(std::exp(top * (i + share(m_random)) / overScale))));
    std::shuffle(m_moments.begin(), m_moments.end(), m_random);
  }

  int m_whole, m_runs, m_from = 0, m_to = 0;
  std::mt19937 m_random{std::random_device{}()};
  std::vector<int> m_moments;
  size_t m_next = 0;
};

}  // namespace pkroad
