// The instruction-set paths of the vector kernels (the tiled image's copies and reductions,
// the blur, the compositing rows): the widest path the processor has, chosen once from cpuid
// at first use, a limit that tests and benchmarks set to run the narrower paths, and a record
// of the paths that ran.
//
// Every path of a kernel gives the same pixels; a test compares them by running the kernel
// under each limit up to kxWidestKernelPath(). The choice is a plain function call, not an
// IFUNC resolver: nothing of it runs before the program's own start (a resolver runs during
// relocation, before the sanitizers and coverage counters of the fuzz build exist).
//
// PK_KERNEL_PATH=plain|sse2|avx2|avx512 in the environment caps the paths from the start
// (a benchmark of the narrower paths on a wider processor).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

enum class KxKernelPath : uint8_t {
  kPlain = 0,   // scalar C++
  kSse2 = 1,    // the x86-64 baseline's 16-byte vectors
  kAvx2 = 2,    // 32-byte vectors
  kAvx512 = 3,  // 64-byte vectors (AVX-512 F and BW)
};

// The processor's widest path (cpuid, asked once), without the limit.
KxKernelPath kxProcessorKernelPath();

// The path the kernels take now: the processor's widest within the limit.
KxKernelPath kxWidestKernelPath();

// kxWidestKernelPath() kept for the kernels' calls (set when the library loads and by each
// limit; until then it reads as the plain path, which gives the same pixels).
extern std::atomic<uint8_t> gKxKernelPathNow;

// Caps the paths at `limit` (kAvx512: no cap) and answers the previous limit.
KxKernelPath kxLimitKernelPath(KxKernelPath limit);

// Caps the paths for the life of the object (a test running each path in turn).
class KxKernelPathLimit {
 public:
  explicit KxKernelPathLimit(KxKernelPath limit) : m_previous(kxLimitKernelPath(limit)) {}
  ~KxKernelPathLimit() { kxLimitKernelPath(m_previous); }
  KxKernelPathLimit(const KxKernelPathLimit&) = delete;
  KxKernelPathLimit& operator=(const KxKernelPathLimit&) = delete;

 private:
  KxKernelPath m_previous;
};

// Whether the kernels may take `path` now.
inline bool kxKernelPathAllowed(KxKernelPath path) {
  return gKxKernelPathNow.load(std::memory_order_relaxed) >= static_cast<uint8_t>(path);
}

// "plain", "sse2", "avx2", "avx512".
const char* kxKernelPathName(KxKernelPath path);

// The record of one kernel's paths, a static object of the kernel's source: Ran(path) at each
// call (one relaxed load when the path is known already).
class KxKernelPathNote {
 public:
  explicit KxKernelPathNote(const char* name);
  void Ran(KxKernelPath path) {
    const uint8_t bit = static_cast<uint8_t>(1u << static_cast<unsigned>(path));
    if (!(m_ran.load(std::memory_order_relaxed) & bit)) m_ran.fetch_or(bit, std::memory_order_relaxed);
  }
  const char* Name() const { return m_name; }
  uint8_t RanMask() const { return m_ran.load(std::memory_order_relaxed); }
  void Forget() { m_ran.store(0, std::memory_order_relaxed); }

 private:
  friend std::string kxKernelPathsThatRan();
  friend void kxForgetKernelPaths();
  const char* m_name;
  std::atomic<uint8_t> m_ran{0};
  KxKernelPathNote* m_next = nullptr;
};

// "Gaussian blur avx2; halving sse2, avx2": every kernel that ran, with its paths, in the
// order the kernels were registered; empty when none ran.
std::string kxKernelPathsThatRan();

// Clears every record.
void kxForgetKernelPaths();
