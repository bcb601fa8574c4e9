// Page-granular memory over mmap, and a view of the address space for
// VirtualQuery built from /proc/self/maps: each mapping is a region; the gaps
// between them are free regions. Regions of a loaded module (or of a stand-in
// system module) report the module's handle as their allocation base, so a walk
// over the address space finds the loaded modules.
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "SystemModules.h"
#include "win32/kernel.h"

namespace {

// The end of the user address space of x86-64 and AArch64 (47 bits).
constexpr uintptr_t kUserEnd = uintptr_t(1) << 47;

// Guards the map of live reservations. VirtualAlloc adds an entry, VirtualFree removes it on
// release, and VirtualQuery looks up bounds in it; each holds the lock while it uses the map.
struct Reservations {
  std::mutex lock;
  std::map<uintptr_t, size_t> bySize;  // base -> size of each VirtualAlloc reservation
};

Reservations& reservations() {
  // Allocated once and not destroyed, so memory calls made by static destructors at exit still
  // find a live lock and map.
  static Reservations* r = new Reservations;
  return *r;
}

size_t pageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// Returns -1 for an unknown protection, because PROT_NONE is itself 0 and could not signal an
// error. The mask drops modifier bits such as PAGE_GUARD, which therefore have no effect.
int protFlags(DWORD protect) {
  switch (protect & 0xFF) {
    case PAGE_NOACCESS: return PROT_NONE;
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE:
    case PAGE_WRITECOPY: return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE: return PROT_EXEC;
    case PAGE_EXECUTE_READ: return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE: return PROT_READ | PROT_WRITE | PROT_EXEC;
    default: return -1;
  }
}

struct ModuleRange {
  uintptr_t begin, end, base;
};

std::vector<ModuleRange> moduleRanges() {
  std::vector<ModuleRange> out;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        uintptr_t lo = UINTPTR_MAX, hi = 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& ph = info->dlpi_phdr[i];
          // Other program headers describe data inside the loadable segments or occupy no memory,
          // so they would not widen the range.
          if (ph.p_type != PT_LOAD) continue;
          lo = std::min<uintptr_t>(lo, ph.p_vaddr);
          hi = std::max<uintptr_t>(hi, ph.p_vaddr + ph.p_memsz);
        }
        if (hi == 0) return 0;
        uintptr_t page = ~uintptr_t(0xFFF);
        // Rounds the start down and the end up to 4 KiB. With a load address of 0x10000, lo 0x40
        // and hi 0x2345, the range is 0x10000 to 0x13000.
        uintptr_t base = info->dlpi_addr + (lo & page);
        static_cast<std::vector<ModuleRange>*>(data)->push_back(
            {base, (info->dlpi_addr + hi + 0xFFF) & page, base});
        return 0;
      },
      &out);
  return out;
}

struct Mapping {
  uintptr_t begin, end;
  char perms[5];
  bool file;
};

std::vector<Mapping> mappings() {
  std::vector<Mapping> out;
  FILE* f = fopen("/proc/self/maps", "re");
  if (!f) return out;
  char line[4096];
  while (fgets(line, sizeof line, f)) {
    Mapping m{};
    unsigned long long b, e, offset, inode;
    char dev[32];
    // A line must yield all six fields. The widths 4 and 31 leave room for the terminating zero in
    // perms and dev.
    if (sscanf(line, "%llx-%llx %4s %llx %31s %llu", &b, &e, m.perms, &offset, dev, &inode) != 6) continue;
    m.begin = b;
    m.end = e;
    // Anonymous memory, the heap and the stack have inode 0 in this listing.
    m.file = inode != 0;
    // Drops kernel-provided entries above the user range, such as the x86-64 vsyscall page.
    if (m.begin < kUserEnd) out.push_back(m);
  }
  fclose(f);
  return out;
}

}  // namespace

// A null address makes a new mapping, even with MEM_COMMIT alone. An address without MEM_RESERVE
// changes the protection of pages in a recorded reservation.
LPVOID VirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protect) {
  int prot = protFlags(protect);
  if (bytes == 0 || prot < 0 || !(type & (MEM_COMMIT | MEM_RESERVE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  size_t page = pageSize();
  // Rounds up to whole pages: with 4096-byte pages, 5000 bytes become 8192. Near the top of SIZE_T
  // the sum wraps and the result is smaller than the request, which the next test catches.
  size_t size = (bytes + page - 1) / page * page;
  if (size < bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Reservations& r = reservations();
  // Held to the end, so a reservation found below cannot be released by another thread before
  // mprotect runs.
  std::lock_guard<std::mutex> g(r.lock);
  if (address && !(type & MEM_RESERVE)) {
    // Committing pages inside an earlier reservation.
    uintptr_t a = reinterpret_cast<uintptr_t>(address) / page * page;
    // upper_bound gives the first reservation that starts after the address; the one before it is
    // the sole candidate to contain it. If it is already the first entry, nothing starts at or
    // below the address.
    auto it = r.bySize.upper_bound(a);
    if (it == r.bySize.begin() || (--it, a + size > it->first + it->second)) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return nullptr;
    }
    if (mprotect(reinterpret_cast<void*>(a), size, prot) != 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    return reinterpret_cast<void*>(a);
  }
  if (address) {
    // A reservation at a chosen address is not supported on Linux without risk
    // of replacing an existing mapping; refuse it like an occupied range.
    SetLastError(ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  // Reserved memory is mapped without access and without swap accounting; a later commit opens it
  // with mprotect.
  int mapProt = (type & MEM_COMMIT) ? prot : PROT_NONE;
  int flags = MAP_PRIVATE | MAP_ANONYMOUS | ((type & MEM_COMMIT) ? 0 : MAP_NORESERVE);
  void* p = mmap(nullptr, size, mapProt, flags, -1, 0);
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The rounded size is recorded, since release passes it to munmap and the range checks compare
  // against it.
  r.bySize[reinterpret_cast<uintptr_t>(p)] = size;
  return p;
}

BOOL VirtualFree(LPVOID address, SIZE_T bytes, DWORD type) {
  Reservations& r = reservations();
  std::lock_guard<std::mutex> g(r.lock);
  uintptr_t a = reinterpret_cast<uintptr_t>(address);
  if (type == MEM_RELEASE) {
    // The whole reservation, named by its base and a size of 0.
    auto it = r.bySize.find(a);
    if (it == r.bySize.end() || bytes != 0) {
      SetLastError(it == r.bySize.end() ? ERROR_INVALID_ADDRESS : ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    munmap(address, it->second);
    r.bySize.erase(it);
    return TRUE;
  }
  if (type == MEM_DECOMMIT) {
    auto it = r.bySize.upper_bound(a);
    if (it == r.bySize.begin()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    --it;
    size_t page = pageSize();
    uintptr_t lo = a / page * page;
    // With 4 KiB pages, address 0x10800 and 0x1000 bytes, the range is 0x10000 to 0x12000: both
    // touched pages are covered. A byte count of 0 extends it to the end of the reservation.
    uintptr_t hi = bytes == 0 ? it->first + it->second : (a + bytes + page - 1) / page * page;
    if (lo < it->first || hi > it->first + it->second) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    // Give the pages back and make them inaccessible, as decommitted pages are.
    madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED);
    mprotect(reinterpret_cast<void*>(lo), hi - lo, PROT_NONE);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// Reports the region from the page of the address onward. The kernel lists mappings in ascending
// order, so the first one that ends after the address decides: the address is either inside it or
// in the gap before it.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
  if (!info || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  size_t page = pageSize();
  uintptr_t a = reinterpret_cast<uintptr_t>(address) / page * page;
  if (a >= kUserEnd) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Free regions rely on this for their null AllocationBase and zero Type.
  memset(info, 0, sizeof *info);
  std::vector<Mapping> maps = mappings();
  uintptr_t freeStart = 0;
  for (const Mapping& m : maps) {
    if (a < m.begin) {
      // In the gap before this mapping.
      info->BaseAddress = reinterpret_cast<void*>(a);
      info->RegionSize = m.begin - a;
      info->State = MEM_FREE;
      info->Protect = PAGE_NOACCESS;
      return sizeof *info;
    }
    freeStart = m.end;
    if (a >= m.end) continue;
    bool r = m.perms[0] == 'r', w = m.perms[1] == 'w', x = m.perms[2] == 'x';
    DWORD prot = !r && !w && !x ? PAGE_NOACCESS
                 : x ? (w ? PAGE_EXECUTE_READWRITE : r ? PAGE_EXECUTE_READ : PAGE_EXECUTE)
                     : (w ? PAGE_READWRITE : PAGE_READONLY);
    info->BaseAddress = reinterpret_cast<void*>(a);
    info->RegionSize = m.end - a;
    info->Protect = prot;
    info->AllocationProtect = prot;
    // Matches how VirtualAlloc and VirtualFree leave reserved and decommitted pages: mapped with
    // PROT_NONE.
    info->State = prot == PAGE_NOACCESS ? MEM_RESERVE : MEM_COMMIT;
    info->Type = m.file ? MEM_MAPPED : MEM_PRIVATE;
    info->AllocationBase = reinterpret_cast<void*>(m.begin);
    const void* sysBase;
    size_t sysSize;
    if (pkkernel::systemModuleRange(reinterpret_cast<void*>(a), &sysBase, &sysSize)) {
      info->BaseAddress = const_cast<void*>(sysBase);
      info->AllocationBase = const_cast<void*>(sysBase);
      info->RegionSize = sysSize - (a - reinterpret_cast<uintptr_t>(sysBase));
      info->Type = MEM_IMAGE;
      return sizeof *info;
    }
    // A stand-in module's page merged into this mapping ends the region before it
    // and starts the allocation after it.
    for (const void* p : pkkernel::systemModulePages()) {
      uintptr_t pg = reinterpret_cast<uintptr_t>(p);
      // For a mapping 0x10000 to 0x15000 with a module page at 0x12000, a query at 0x10000 gets
      // size 0x2000, and one at 0x13000 gets allocation base 0x13000. The second test moves the
      // base upward, so the order of the pages does not matter.
      if (pg > a && pg < m.end && pg - a < info->RegionSize) info->RegionSize = pg - a;
      if (pg + page <= a && pg >= reinterpret_cast<uintptr_t>(info->AllocationBase))
        info->AllocationBase = reinterpret_cast<void*>(pg + page);
    }
    for (const ModuleRange& mod : moduleRanges()) {
      if (a >= mod.begin && a < mod.end) {
        info->AllocationBase = reinterpret_cast<void*>(mod.base);
        info->Type = MEM_IMAGE;
        if (info->RegionSize > mod.end - a) info->RegionSize = mod.end - a;
        return sizeof *info;
      }
    }
    Reservations& res = reservations();
    std::lock_guard<std::mutex> g(res.lock);
    auto it = res.bySize.upper_bound(a);
    // The kernel may merge neighbouring anonymous mappings into one line, so the recorded
    // reservation supplies the base and cuts the size at its end.
    if (it != res.bySize.begin() && (--it, a < it->first + it->second)) {
      info->AllocationBase = reinterpret_cast<void*>(it->first);
      if (info->RegionSize > it->first + it->second - a) info->RegionSize = it->first + it->second - a;
    }
    return sizeof *info;
  }
  // No mapping lies beyond the address, so the free region runs to kUserEnd. A walk that adds
  // RegionSize arrives there next and gets 0.
  info->BaseAddress = reinterpret_cast<void*>(a < freeStart ? freeStart : a);
  info->RegionSize = kUserEnd - reinterpret_cast<uintptr_t>(info->BaseAddress);
  info->State = MEM_FREE;
  info->Protect = PAGE_NOACCESS;
  return sizeof *info;
}
