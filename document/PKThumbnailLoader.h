// Decodes a story's page thumbnails on a worker thread, beside the user's work, so that a
// story opens at once: the thread reads and decodes each JPEG file into plain memory
// (DecodeJpegFilePixels) and makes it grey (GreyJpegPixels), touching nothing else of the
// program; the user-interface thread takes the finished ones and copies them into images itself
// (the image pool is its own).
// A job named again with Prefer is taken next (a thumbnail the story window is showing).
// The worker stops, its job left unfinished, when the loader is destroyed.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PKJpegImage.h"

namespace PKTOOL {

class PKThumbnailLoader {
public:
  struct Result {
    std::string key;  // the job's key
    bool ok = false;  // false: the file could not be read or decoded
    PKJpegPixels pixels;
  };

  // Jobs, each a key of the caller's and the file's path in the file system's encoding; the
  // worker starts with Start. Keys are unique.
  explicit PKThumbnailLoader(std::vector<std::pair<std::string, std::string>> jobs);
  ~PKThumbnailLoader();
  PKThumbnailLoader(const PKThumbnailLoader&) = delete;
  PKThumbnailLoader& operator=(const PKThumbnailLoader&) = delete;

  void Start();
  // Moves the job of `key`, when it has not been started, to the front.
  void Prefer(const std::string& key);
  // Whether the job of `key` waits or runs (its result not yet taken).
  bool IsPending(const std::string& key) const;
  // The results finished since the last call, in the order they were finished.
  std::vector<Result> Take();
  // Whether any job waits or runs or any result waits to be taken.
  bool Busy() const;

private:
  void Run();

  mutable std::mutex m_lock;
  std::deque<std::pair<std::string, std::string>> m_jobs;
  std::string m_running;  // the key of the job the worker decodes; empty when none
  std::vector<Result> m_done;
  bool m_stop = false;
  std::thread m_worker;
};

}  // namespace PKTOOL
