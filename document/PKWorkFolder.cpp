#include "PKWorkFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "KxFilePath.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

// Work folder (kernel path) -> the descriptor that holds its lock.
std::mutex g_ownedLock;
std::map<std::string, int> g_owned;

// Takes the lock of one number without waiting: -1 when another document,
// in this process or another, holds it.
int claimNumber(const std::string& lockPath) {
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int CreateWorkFolder(KxFilePath& out) {
  out.Empty();
  char root[1024];
  DWORD n = GetTempPathA(sizeof(root), root);
  if (n == 0 || n >= sizeof(root)) return 0;
  const std::string base = pkPathToKernel(root);
  for (int number = 0; number <= 9999; ++number) {
    char name[16];
    std::snprintf(name, sizeof(name), "doc%04d", number);
    const std::string folder = base + (base.empty() || base.back() != '/' ? "/" : "") + name;
    const int fd = claimNumber(folder + ".lock");
    if (fd < 0) continue;
    // The number is ours; a folder already there belongs to nobody alive.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (mkdir(folder.c_str(), 0700) != 0) {
      const int error = errno;
      close(fd);
      if (error == EEXIST) continue;
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    {
      std::lock_guard<std::mutex> hold(g_ownedLock);
      g_owned[folder] = fd;
    }
    out = pkPathFromKernel(folder.c_str()).c_str();
    return 1;
  }
  SetLastError(ERROR_ALREADY_EXISTS);
  return 0;
}

void ReleaseWorkFolder(KxFilePath& folder) {
  if (folder.IsEmpty()) return;
  const std::string path = pkPathToKernel(folder);
  folder.Empty();
  int fd = -1;
  {
    std::lock_guard<std::mutex> hold(g_ownedLock);
    auto it = g_owned.find(path);
    if (it == g_owned.end()) return;
    fd = it->second;
    g_owned.erase(it);
  }
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  close(fd);  // the number is free again once its folder is gone
}

}  // namespace PKTOOL
