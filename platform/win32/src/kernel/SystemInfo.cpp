// Memory status, system information, the system version, time and MulDiv.
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "win32/kernel.h"

namespace {

// Bytes from a "Key:   123 kB" line of /proc/meminfo; false when absent.
bool meminfo(const char* key, unsigned long long& bytes) {
  FILE* f = fopen("/proc/meminfo", "re");
  if (!f) return false;
  char line[256];
  // The colon test after the prefix match keeps a key from matching a longer one that starts with
  // it. After a match of n characters, line[n] is at worst the terminator, so the index stays
  // inside the text.
  size_t n = strlen(key);
  bool found = false;
  while (fgets(line, sizeof line, f)) {
    unsigned long long kb;
    if (strncmp(line, key, n) == 0 && line[n] == ':' && sscanf(line + n + 1, "%llu", &kb) == 1) {
      bytes = kb * 1024;
      found = true;
      break;
    }
  }
  fclose(f);
  return found;
}

// The user address space a 64-bit process sees (47 bits less the top 64 KiB).
constexpr unsigned long long kTotalVirtual = (1ULL << 47) - 0x10000;

// Tick counts and the performance counter share this clock, so their values can be compared, and
// setting the wall clock does not move them.
unsigned long long monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<unsigned long long>(ts.tv_sec) * 1000000000ULL + ts.tv_nsec;
}

}  // namespace

// The caller must set dwLength before the call. Any other size fails before a field is written.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status) {
  if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct sysinfo si {};
  if (sysinfo(&si) != 0) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  // The sysinfo counts are in units of mem_unit bytes, and a unit of 0 is read as 1 so the totals
  // don't collapse to zero.
  unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
  unsigned long long total = si.totalram * unit;
  unsigned long long avail = si.freeram * unit;
  // The result is ignored on purpose of the fallback: without that line, avail keeps the freeram
  // figure.
  meminfo("MemAvailable", avail);  // counts reclaimable caches, as the system's figure does
  // The two figures come from different sources. Without this limit, total - avail below could
  // wrap to a huge unsigned number.
  if (avail > total) avail = total;
  unsigned long long swapTotal = si.totalswap * unit, swapFree = si.freeswap * unit;
  // Percentage in use, rounded down: 8 GiB in total with 2 GiB available gives 75. A total of 0
  // gives 0 instead of a division by zero.
  status->dwMemoryLoad = total ? static_cast<DWORD>((total - avail) * 100 / total) : 0;
  status->ullTotalPhys = total;
  status->ullAvailPhys = avail;
  status->ullTotalPageFile = total + swapTotal;
  status->ullAvailPageFile = avail + swapFree;
  status->ullTotalVirtual = kTotalVirtual;
  // The first number in statm is the size of the process's address space in pages. If it can't be
  // read, used stays 0 and the whole range is reported as available.
  unsigned long long used = 0;
  if (FILE* f = fopen("/proc/self/statm", "re")) {
    unsigned long long pages;
    if (fscanf(f, "%llu", &pages) == 1) used = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    fclose(f);
  }
  status->ullAvailVirtual = used < kTotalVirtual ? kTotalVirtual - used : 0;
  status->ullAvailExtendedVirtual = 0;
  return TRUE;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  // Zeroed first, so a failed query leaves zeros in the caller's fields, not stack contents.
  MEMORYSTATUSEX ex{};
  ex.dwLength = sizeof ex;
  GlobalMemoryStatusEx(&ex);
  status->dwLength = sizeof *status;
  status->dwMemoryLoad = ex.dwMemoryLoad;
  status->dwTotalPhys = ex.ullTotalPhys;
  status->dwAvailPhys = ex.ullAvailPhys;
  status->dwTotalPageFile = ex.ullTotalPageFile;
  status->dwAvailPageFile = ex.ullAvailPageFile;
  status->dwTotalVirtual = ex.ullTotalVirtual;
  status->dwAvailVirtual = ex.ullAvailVirtual;
}

void GetSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  memset(info, 0, sizeof *info);
#if defined(__aarch64__)
  info->wProcessorArchitecture = 12;  // ARM64
#else
  info->wProcessorArchitecture = 9;  // AMD64
  info->dwProcessorType = 8664;
#endif
  info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
  info->lpMinimumApplicationAddress = reinterpret_cast<void*>(0x10000);
  // This works out to kTotalVirtual - 1, that is 0x7FFFFFFEFFFF, the last address inside the
  // range.
  info->lpMaximumApplicationAddress = reinterpret_cast<void*>(kTotalVirtual + 0xFFFF - 0x10000);
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  info->dwNumberOfProcessors = cpus > 0 ? static_cast<DWORD>(cpus) : 1;
  // One bit per processor, so 4 processors give 0xF. The case of 64 or more is split off because
  // shifting a 64-bit value by 64 is undefined.
  info->dwActiveProcessorMask =
      info->dwNumberOfProcessors >= 64 ? ~DWORD_PTR(0) : (DWORD_PTR(1) << info->dwNumberOfProcessors) - 1;
  info->dwAllocationGranularity = 0x10000;
  info->wProcessorLevel = 6;
}

// The size field tells which of two structures the caller passed. The longer one begins with the
// same fields, so the common part is filled first and the rest only when the size says it is
// there.
BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = 5;
  info->dwMinorVersion = 1;
  info->dwBuildNumber = 2600;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  strcpy(info->szCSDVersion, "Service Pack 2");
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA)) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEXA*>(info);
    ex->wServicePackMajor = 2;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0;
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}

// Major version in the low byte, minor in the next, build in the high word: 5, 1 and 2600 give
// 0x0A280105.
DWORD GetVersion() { return 5u | (1u << 8) | (2600u << 16); }

ULONGLONG GetTickCount64() { return monotonicNs() / 1000000ULL; }
// The cast drops the high half, so the count wraps to 0 after 2^32 ms, about 49.7 days. Unsigned
// subtraction of two counts still gives the right interval across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
DWORD timeGetTime() { return GetTickCount(); }

void Sleep(DWORD milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // An interrupted nanosleep writes the time left into ts, so the loop continues with the
  // remainder instead of starting over. 1500 ms starts as 1 s and 500000000 ns.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = static_cast<LONGLONG>(monotonicNs());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = 1000000000LL;  // the counter counts nanoseconds
  return TRUE;
}

// The 64-bit product of two ints cannot overflow. 7 * 1 / 2 has quotient 3 and remainder 1, and
// twice 1 reaches 2, so the result is 4; -7 gives -4. A result of -1 can be a real quotient as
// well as the mark of a zero divisor or an overflow.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  long long q = product / denominator;
  long long rem = product % denominator;
  // Round half away from zero: compare twice the remainder with the divisor.
  if (rem != 0 && 2 * (rem < 0 ? -rem : rem) >= (denominator < 0 ? -static_cast<long long>(denominator) : denominator))
    q += ((product < 0) != (denominator < 0)) ? -1 : 1;
  if (q > 2147483647LL || q < -2147483648LL) return -1;
  return static_cast<int>(q);
}
