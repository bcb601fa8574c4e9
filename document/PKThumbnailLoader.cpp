/*
 * Feeds decode jobs through one worker thread. A job passes from the waiting deque to the running
 * key to the finished list, and each handover happens whole under the one mutex, so another thread
 * asking in between finds it in one of those places until Take removes it. The decoding runs
 * outside the lock, which keeps the calls of the other thread short.
 */
#include "PKThumbnailLoader.h"

#include <algorithm>
#include <utility>

namespace PKTOOL {

PKThumbnailLoader::PKThumbnailLoader(std::vector<std::pair<std::string, std::string>> jobs)
    : m_jobs(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end())) {}

// The worker looks at the flag only between jobs, so the join waits for a decode under way and
// drops the queued rest. The lock has to be released first, or the worker would block on it and
// the join would not end.
PKThumbnailLoader::~PKThumbnailLoader() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
  }
  if (m_worker.joinable()) m_worker.join();
}

void PKThumbnailLoader::Start() {
  // A thread that has run out of jobs stays joinable, so a second call starts nothing.
  if (!m_worker.joinable()) m_worker = std::thread([this] { Run(); });
}

void PKThumbnailLoader::Prefer(const std::string& key) {
  std::lock_guard<std::mutex> hold(m_lock);
  const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const auto& j) { return j.first == key; });
  if (it == m_jobs.end() || it == m_jobs.begin()) return;
  auto job = std::move(*it);
  m_jobs.erase(it);
  m_jobs.push_front(std::move(job));
}

bool PKThumbnailLoader::IsPending(const std::string& key) const {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_running == key && !key.empty()) return true;
  if (std::any_of(m_jobs.begin(), m_jobs.end(), [&](const auto& j) { return j.first == key; })) return true;
  return std::any_of(m_done.begin(), m_done.end(), [&](const Result& r) { return r.key == key; });
}

std::vector<PKThumbnailLoader::Result> PKThumbnailLoader::Take() {
  std::lock_guard<std::mutex> hold(m_lock);
  std::vector<Result> out;
  out.swap(m_done);
  return out;
}

bool PKThumbnailLoader::Busy() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return !m_jobs.empty() || !m_running.empty() || !m_done.empty();
}

void PKThumbnailLoader::Run() {
  for (;;) {
    std::pair<std::string, std::string> job;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (m_stop || m_jobs.empty()) {
        m_running.clear();
        return;
      }
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
      m_running = job.first;
    }
    Result result;
    result.key = job.first;
    result.ok = DecodeJpegFilePixels(job.second.c_str(), result.pixels);
    // Thumbnails are grey images: their grey is made here, beside the user's work.
    if (result.ok) GreyJpegPixels(result.pixels);
    std::lock_guard<std::mutex> hold(m_lock);
    m_running.clear();
    m_done.push_back(std::move(result));
  }
}

}  // namespace PKTOOL
