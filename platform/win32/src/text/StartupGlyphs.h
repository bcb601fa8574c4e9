// The glyphs a start draws, made ready ahead of the next start.
//
// The program draws nearly the same text at every start (the start-up
// picture's version, the menu bar, tool bar and palettes), and rendering
// those glyphs for the first time is most of what its first paint costs. A
// start records the fonts and characters it draws until the program says the
// start is over; the next start renders them on a helper thread while it
// opens the display and reads its settings, so its own drawing finds them in
// the glyph caches. The record is only a hint: a missing, damaged or stale
// file costs nothing but the head start.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "win32/font.h"

namespace pk::text {

class FontInstance;

class StartupGlyphs {
 public:
  ~StartupGlyphs();

  // Reads the record in `file` and starts rendering it on a helper thread;
  // from now on records what is drawn. Once per object.
  void Begin(std::string file);
  // The start is over: stops recording, waits for the helper and writes what
  // this start drew (when it differs from the record read). False when the
  // file could not be written.
  bool End();
  // Stops recording and the helper without writing (a program that ends early).
  void Stop();

  // Called for every glyph the program asks a font for (cheap when not recording).
  void Drawn(const LOGFONTA& font, uint32_t codePoint, bool upright);

  // Glyphs the helper has rendered so far.
  int Prepared() const { return m_prepared.load(); }
  // The process's one record (for the program's own start).
  static StartupGlyphs& Program();
  // $XDG_CACHE_HOME/pkmax/start-glyphs (or ~/.cache); empty without a home.
  static std::string DefaultFile();

  // Bounds of a record: fonts and glyphs a font.
  static constexpr size_t kMaxFonts = 64, kMaxGlyphs = 2048;

 private:
  struct Font {
    LOGFONTA logfont{};
    std::vector<uint32_t> glyphs;  // code point << 1 | upright, in drawing order
  };
  static bool Read(const std::string& file, std::vector<Font>& out);
  bool Write() const;
  void Prepare(std::vector<Font> fonts);

  std::string m_file;
  std::atomic<bool> m_recording{false};
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_prepared{0};
  std::mutex m_lock;  // guards m_drawn
  std::vector<Font> m_read, m_drawn;
  std::vector<std::shared_ptr<FontInstance>> m_held;  // the helper's fonts, kept until End
  std::thread m_helper;
  bool m_begun = false;
};

}  // namespace pk::text
