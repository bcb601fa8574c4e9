#include "qzw/qzSystemError.h"

#include <cstring>

namespace {

struct Entry {
  int code;
  const char* text;
};

// The error codes this platform layer reports (see the errno mapping of the
// file functions) and the ones the program throws itself.
constexpr Entry kTexts[] = {
    {1, "Invalid function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "Too many files are open."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "There is not enough memory to complete this operation."},
    {14, "There is not enough memory to complete this operation."},
    {15, "The system cannot find the drive specified."},
    {18, "There are no more files."},
    {19, "The media is write protected."},
    {21, "The device is not ready."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {32, "The file is being used by another process."},
    {38, "The end of the file was reached."},
    {39, "The disk is full."},
    {50, "The request is not supported."},
    {80, "The file exists."},
    {82, "The directory or file cannot be created."},
    {87, "The parameter is incorrect."},
    {112, "There is not enough space on the disk."},
    {122, "The data area passed to a system call is too small."},
    {123, "The file name, folder name or volume label syntax is incorrect."},
    {145, "The folder is not empty."},
    {183, "Cannot create a file when that file already exists."},
    {206, "The file name or extension is too long."},
    {267, "The folder name is invalid."},
    {1117, "The request could not be performed because of an I/O device error."},
};

}  // namespace

int qzGetSystemErrorText(int code, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  for (const Entry& e : kTexts) {
    if (e.code != code) continue;
    size_t n = std::strlen(e.text);
    if (n > static_cast<size_t>(size - 1)) n = size - 1;
    std::memcpy(buffer, e.text, n);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  return 0;
}
