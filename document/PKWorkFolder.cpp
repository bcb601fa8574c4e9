#include "PKWorkFolder.h"

#include <cstdio>

#include "KxFilePath.h"
#include "win32/shell.h"

namespace PKTOOL {

int CreateWorkFolder(KxFilePath& out) {
  out.Empty();
  char root[1024];
  DWORD n = GetTempPathA(sizeof(root), root);
  if (n == 0 || n >= sizeof(root)) return 0;
  // Creating the folder is the claim on its number: a folder that exists
  // already (another document, another process) makes the next number tried.
  for (int number = 0; number <= 9999; ++number) {
    char name[16];
    std::snprintf(name, sizeof(name), "doc%04d", number);
    KxFilePath path(root);
    path += name;
    if (CreateDirectoryA(path, nullptr)) {
      out = path;
      return 1;
    }
    DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return 0;
  }
  return 0;
}

}  // namespace PKTOOL
