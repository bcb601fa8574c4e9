/*
 * Keeps one number, the smaller of the processor's widest path and a limit, in gKxKernelPathNow,
 * where the inline check in the header reads it. The limit starts from the environment and changes
 * through kxLimitKernelPath, which then refreshes that number. Apart from this, the kernels'
 * records link themselves into a lock-free list that the report and the clearing walk. Both halves
 * rely on the numeric values of KxKernelPath, where a larger value is a wider path.
 */
#include "kxKernelPath.h"

#include <cstdlib>
#include <cstring>

namespace {

KxKernelPath AskProcessor() {
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return KxKernelPath::kAvx512;
  if (__builtin_cpu_supports("avx2")) return KxKernelPath::kAvx2;
  return KxKernelPath::kSse2;
#elif defined(__SSE2__)
  return KxKernelPath::kSse2;
#else
  return KxKernelPath::kPlain;
#endif
}

KxKernelPath LimitFromEnvironment() {
  const char* text = std::getenv("PK_KERNEL_PATH");
  if (text && *text) {
    // The match is exact: "AVX2" or an unknown name leaves the paths uncapped.
    for (KxKernelPath p : {KxKernelPath::kPlain, KxKernelPath::kSse2, KxKernelPath::kAvx2, KxKernelPath::kAvx512})
      if (std::strcmp(text, kxKernelPathName(p)) == 0) return p;
  }
  return KxKernelPath::kAvx512;
}

std::atomic<uint8_t>& Limit() {
  // Built at the first call, so static constructors of other sources may use it in whatever order
  // they run.
  static std::atomic<uint8_t> limit{static_cast<uint8_t>(LimitFromEnvironment())};
  return limit;
}

// The kernels' records, newest first; each is a static object that lives to the end.
std::atomic<KxKernelPathNote*>& Notes() {
  static std::atomic<KxKernelPathNote*> head{nullptr};
  return head;
}

}  // namespace

std::atomic<uint8_t> gKxKernelPathNow{0};

namespace {
// Sets the kernels' path when the library loads.
struct SetWhenLoaded {
  SetWhenLoaded() { gKxKernelPathNow.store(static_cast<uint8_t>(kxWidestKernelPath()), std::memory_order_relaxed); }
} gSetWhenLoaded;
}  // namespace

KxKernelPath kxProcessorKernelPath() {
  static const KxKernelPath path = AskProcessor();
  return path;
}

KxKernelPath kxWidestKernelPath() {
  const uint8_t widest = static_cast<uint8_t>(kxProcessorKernelPath());
  const uint8_t limit = Limit().load(std::memory_order_relaxed);
  // A processor at kAvx2 (2) gives 2 under limit 3 and 1 under limit 1.
  return static_cast<KxKernelPath>(widest < limit ? widest : limit);
}

KxKernelPath kxLimitKernelPath(KxKernelPath limit) {
  const auto previous = static_cast<KxKernelPath>(Limit().exchange(static_cast<uint8_t>(limit), std::memory_order_relaxed));
  // Must follow the exchange, since kxWidestKernelPath reads the new limit.
  gKxKernelPathNow.store(static_cast<uint8_t>(kxWidestKernelPath()), std::memory_order_relaxed);
  return previous;
}

const char* kxKernelPathName(KxKernelPath path) {
  switch (path) {
    case KxKernelPath::kPlain:
      return "plain";
    case KxKernelPath::kSse2:
      return "sse2";
    case KxKernelPath::kAvx2:
      return "avx2";
    case KxKernelPath::kAvx512:
      return "avx512";
  }
  return "?";
}

KxKernelPathNote::KxKernelPathNote(const char* name) : m_name(name) {
  KxKernelPathNote* head = Notes().load(std::memory_order_relaxed);
  // A failed exchange reloads head, so m_next is set again each round. The release order lets a
  // walker that acquires the head see m_name and m_next complete.
  do {
    m_next = head;
  } while (!Notes().compare_exchange_weak(head, this, std::memory_order_release, std::memory_order_relaxed));
}

std::string kxKernelPathsThatRan() {
  // Registered newest first: gathered, then written oldest first.
  const KxKernelPathNote* notes[64];
  int count = 0;
  for (const KxKernelPathNote* n = Notes().load(std::memory_order_acquire); n && count < 64; n = n->m_next)
    notes[count++] = n;
  std::string out;
  for (int i = count - 1; i >= 0; --i) {
    // One bit per path: a mask of 6 (bits 1 and 2) is written as "sse2, avx2".
    const uint8_t ran = notes[i]->RanMask();
    if (!ran) continue;
    if (!out.empty()) out += "; ";
    out += notes[i]->m_name;
    const char* separator = " ";
    for (KxKernelPath p : {KxKernelPath::kPlain, KxKernelPath::kSse2, KxKernelPath::kAvx2, KxKernelPath::kAvx512})
      if (ran & (1u << static_cast<unsigned>(p))) {
        out += separator;
        out += kxKernelPathName(p);
        separator = ", ";
      }
  }
  return out;
}

void kxForgetKernelPaths() {
  // Only the masks are cleared; the records stay linked and note later runs.
  for (KxKernelPathNote* n = Notes().load(std::memory_order_acquire); n; n = n->m_next) n->Forget();
}
