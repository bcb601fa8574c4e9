/*
 * Records which glyphs a start draws and renders the previous start's record on a helper thread.
 * Begin reads the file, registers the object as the global recorder and starts Prepare;
 * noteStartupGlyph then passes drawn glyphs to Drawn. End stops both sides and writes the new
 * record if it differs. The record being drawn is guarded by m_lock, while the helper works on its
 * own copy of the one read and its held fonts are touched by others only after the join.
 */
#include "StartupGlyphs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "../kernel/HexText.h"
#include "FontEngine.h"
#include "FontMatchCache.h"

namespace pk::text {
namespace {

constexpr const char* kHeader = "pkmax-start-glyphs 1";
// The largest code point shifted left by one, with the upright bit set: 2228223.
constexpr uint32_t kMaxCode = (0x10FFFFu << 1) | 1u;
// A record of the most fonts and glyphs is far smaller.
constexpr size_t kMaxFileSize = 4u << 20;

// The recorder of the start under way, if any.
std::atomic<StartupGlyphs*> g_recorder{nullptr};

// The font as realised fonts tell fonts apart: nothing after the face name's end.
LOGFONTA normalised(const LOGFONTA& lf) {
  LOGFONTA out = lf;
  const size_t face = strnlen(lf.lfFaceName, LF_FACESIZE);
  std::memset(out.lfFaceName + face, 0, LF_FACESIZE - face);
  return out;
}

// Compares raw bytes, so both fonts must have passed through normalised; leftovers after the
// name's terminator would make equal fonts differ.
bool sameFont(const LOGFONTA& a, const LOGFONTA& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void noteStartupGlyph(const LOGFONTA& font, uint32_t codePoint, bool upright) {
  if (StartupGlyphs* recorder = g_recorder.load(std::memory_order_acquire))
    recorder->Drawn(font, codePoint, upright);
}

StartupGlyphs::~StartupGlyphs() {
  m_stop = true;
  // Destroying a std::thread that is still joinable ends the process, so the helper is joined
  // here.
  if (m_helper.joinable()) m_helper.join();
  StartupGlyphs* self = this;
  // Clears the global only if it still points to this object; another recorder stays registered.
  g_recorder.compare_exchange_strong(self, nullptr);
}

StartupGlyphs& StartupGlyphs::Program() {
  static auto* program = new StartupGlyphs;  // its helper is stopped by End
  return *program;
}

std::string StartupGlyphs::DefaultFile() {
  std::string matches = FontMatchCache::DefaultFile();
  const size_t slash = matches.rfind('/');
  return slash == std::string::npos ? std::string() : matches.substr(0, slash + 1) + "start-glyphs";
}

void StartupGlyphs::Begin(std::string file) {
  if (m_begun) return;
  m_begun = true;
  m_file = std::move(file);
  if (!Read(m_file, m_read)) m_read.clear();
  m_recording = true;
  StartupGlyphs* none = nullptr;
  // Published after m_recording is set and only if no recorder is registered. The release here
  // pairs with the acquire in noteStartupGlyph.
  g_recorder.compare_exchange_strong(none, this, std::memory_order_acq_rel);
  if (!m_read.empty()) m_helper = std::thread([this, fonts = m_read] { Prepare(fonts); });
}

void StartupGlyphs::Prepare(std::vector<Font> fonts) {
  for (const Font& f : fonts) {
    if (m_stop) return;
    std::shared_ptr<FontInstance> font = realizeFont(f.logfont);
    if (!font) continue;
    m_held.push_back(font);
    for (uint32_t g : f.glyphs) {
      if (m_stop) return;
      // Undoes the packing of Drawn: 131 gives code point 65, upright; 130 gives 65, not upright.
      if (font->prepare(g >> 1, (g & 1) != 0)) ++m_prepared;
    }
  }
}

void StartupGlyphs::Drawn(const LOGFONTA& font, uint32_t codePoint, bool upright) {
  if (!m_recording.load(std::memory_order_relaxed)) return;
  const LOGFONTA lf = normalised(font);
  const uint32_t code = (codePoint << 1) | (upright ? 1u : 0u);
  if (code > kMaxCode) return;
  // The test of m_recording above takes no lock, so a call already past it may still add a glyph
  // while Stop runs. The lock keeps that apart from the comparison in End.
  std::lock_guard<std::mutex> g(m_lock);
  Font* f = nullptr;
  for (Font& d : m_drawn)
    if (sameFont(d.logfont, lf)) f = &d;
  if (!f) {
    if (m_drawn.size() >= kMaxFonts) return;
    f = &m_drawn.emplace_back();
    f->logfont = lf;
  }
  if (f->glyphs.size() >= kMaxGlyphs) return;
  for (uint32_t have : f->glyphs)
    if (have == code) return;
  f->glyphs.push_back(code);
}

void StartupGlyphs::Stop() {
  m_recording = false;
  StartupGlyphs* self = this;
  g_recorder.compare_exchange_strong(self, nullptr);
  m_stop = true;
  if (m_helper.joinable()) m_helper.join();
  // Only after the join, since the helper appends to m_held without a lock. A second Stop finds
  // nothing to join and does no harm.
  m_held.clear();
}

bool StartupGlyphs::End() {
  // After an earlier Stop this returns true and writes nothing.
  if (!m_begun || !m_recording) return true;
  Stop();
  std::lock_guard<std::mutex> g(m_lock);
  // Order counts: the same glyphs drawn in another order are written anew. A start that drew
  // nothing leaves the old file in place.
  bool same = m_drawn.size() == m_read.size();
  for (size_t i = 0; same && i < m_drawn.size(); ++i)
    same = sameFont(m_drawn[i].logfont, m_read[i].logfont) && m_drawn[i].glyphs == m_read[i].glyphs;
  return same || m_drawn.empty() || Write();
}

// On false `out` may hold the fonts parsed before the bad line; Begin clears them.
bool StartupGlyphs::Read(const std::string& file, std::vector<Font>& out) {
  out.clear();
  if (file.empty()) return false;
  // Read and parsed by hand: the first use of the stream library costs a start
  // more than the whole record.
  std::string text;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[16384];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0 && text.size() < kMaxFileSize;) text.append(buf, (size_t)n);
  close(fd);
  size_t at = 0;
  auto nextLine = [&](std::string_view& line) {
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    line = std::string_view(text).substr(at, end - at);
    at = end + 1;
    return true;
  };
  // The next space-separated field of the line, or empty.
  auto field = [](std::string_view& line) {
    const size_t end = line.find(' ');
    std::string_view f = line.substr(0, end);
    line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
    return f;
  };
  auto number = [](std::string_view f, uint64_t limit, uint64_t& value) {
    // Ten digits cannot overflow 64 bits, so the limit can be tested after the loop.
    if (f.empty() || f.size() > 10) return false;
    value = 0;
    for (char c : f) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + uint64_t(c - '0');
    }
    return value <= limit;
  };
  std::string_view line;
  if (!nextLine(line) || line != kHeader) return false;
  while (nextLine(line)) {
    std::string bytes;
    uint64_t count = 0;
    // Each field call consumes one field and || runs from left to right, so the order of these
    // tests is the order of the line: "F", font bytes, glyph count.
    if (field(line) != "F" || !pkkernel::FromHexText(std::string(field(line)), bytes) ||
        bytes.size() != sizeof(LOGFONTA) || !number(field(line), kMaxGlyphs, count) || out.size() >= kMaxFonts)
      return false;
    Font f;
    std::memcpy(&f.logfont, bytes.data(), sizeof f.logfont);
    f.logfont = normalised(f.logfont);
    for (uint64_t i = 0; i < count; ++i) {
      uint64_t code = 0;
      if (!number(field(line), kMaxCode, code)) return false;
      f.glyphs.push_back(uint32_t(code));
    }
    if (!line.empty()) return false;
    out.push_back(std::move(f));
  }
  return true;
}

bool StartupGlyphs::Write() const {
  std::string text = std::string(kHeader) + "\n";
  for (const Font& f : m_drawn) {
    // A font with 'A' upright and a space not upright ends in "2 131 64": the count, then the
    // codes.
    text += "F " + pkkernel::HexText(std::string(reinterpret_cast<const char*>(&f.logfont), sizeof f.logfont)) + " " +
            std::to_string(f.glyphs.size());
    for (uint32_t code : f.glyphs) text += " " + std::to_string(code);
    text += "\n";
  }
  return replaceCacheFile(m_file, text);
}

}  // namespace pk::text

void pkPrepareStartupText() {
  // The static makes the exit handler register once, however often this function is called.
  static bool once = [] {
    // A program that ends before its start is over stops the helper first.
    std::atexit([] { pk::text::StartupGlyphs::Program().Stop(); });
    return true;
  }();
  (void)once;
  pk::text::StartupGlyphs::Program().Begin(pk::text::StartupGlyphs::DefaultFile());
}

void pkStartupTextDone() { pk::text::StartupGlyphs::Program().End(); }
