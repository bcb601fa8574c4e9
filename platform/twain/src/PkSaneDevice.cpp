#include "twain/PkSaneDevice.h"

#include <sane/saneopts.h>

#include "PkSaneLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// The pause before the last byte of a frame is asked for (see ReadFrame).
constexpr int kLastByteDelayMs = 20;

// SANE's mode names vary by device; these are the ones of the standard.
bool isLineart(const std::string& m) { return m == SANE_VALUE_SCAN_MODE_LINEART || m == "Binary"; }
bool isGray(const std::string& m) { return m == SANE_VALUE_SCAN_MODE_GRAY || m == "Grey"; }
bool isColor(const std::string& m) { return m == SANE_VALUE_SCAN_MODE_COLOR || m == "Colour"; }
bool isFeeder(const std::string& s) {
  return s.find("Feeder") != std::string::npos || s.find("ADF") != std::string::npos;
}

const char* const kArea[4] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y};

// The loaded library; only called with a device open, which needed it.
const PkSaneLibrary& Sane() { return *PkSaneLibrary::Get(); }

}  // namespace

PkSaneDevice::~PkSaneDevice() { Close(); }

std::vector<PkSaneDeviceInfo> PkSaneDevice::List() {
  std::vector<PkSaneDeviceInfo> out;
  const SANE_Device** list = nullptr;
  if (!PkSaneLibrary::Get()) return out;
  const SANE_Status st = Sane().getDevices(&list, SANE_FALSE);
  if (st != SANE_STATUS_GOOD || !list) return out;
  for (int i = 0; list[i] && i < 256; ++i) {
    const SANE_Device* d = list[i];
    out.push_back({d->name ? d->name : "", d->vendor ? d->vendor : "", d->model ? d->model : ""});
  }
  return out;
}

SANE_Status PkSaneDevice::Open(const std::string& name) {
  Close();
  if (!PkSaneLibrary::Get()) return SANE_STATUS_UNSUPPORTED;
  SANE_Handle h = nullptr;
  SANE_Status st = Sane().open(name.c_str(), &h);
  if (st == SANE_STATUS_GOOD) m_handle = h;
  return st;
}

void PkSaneDevice::Close() {
  if (!m_handle) return;
  Cancel();
  Sane().close(m_handle);
  m_handle = nullptr;
}

void PkSaneDevice::Cancel() {
  if (m_handle && m_started) {
    // Some backends read in a thread of their own and cancel it outright; one
    // cancelled while it is just finishing can hang. A short pause lets a
    // reader that has sent its last bytes end by itself first.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Sane().cancel(m_handle);
  }
  m_started = false;
}

int PkSaneDevice::FindOption(const char* name) const {
  if (!m_handle) return -1;
  for (int i = 1; i < 1024; ++i) {
    const SANE_Option_Descriptor* d = Sane().getOptionDescriptor(m_handle, i);
    if (!d) break;
    if (d->name && strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)) return i;
  }
  return -1;
}

bool PkSaneDevice::GetNumber(const char* name, double& value) const {
  int i = FindOption(name);
  if (i < 0) return false;
  const SANE_Option_Descriptor* d = Sane().getOptionDescriptor(m_handle, i);
  if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != (SANE_Int)sizeof(SANE_Word))
    return false;
  SANE_Word w = 0;
  if (Sane().controlOption(m_handle, i, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD) return false;
  value = d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : (double)w;
  return true;
}

bool PkSaneDevice::SetNumber(const char* name, double value) {
  int i = FindOption(name);
  if (i < 0) return false;
  const SANE_Option_Descriptor* d = Sane().getOptionDescriptor(m_handle, i);
  if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != (SANE_Int)sizeof(SANE_Word) ||
      !SANE_OPTION_IS_SETTABLE(d->cap) || !std::isfinite(value) || std::fabs(value) > 30000)
    return false;
  SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : (SANE_Word)std::lround(value);
  return Sane().controlOption(m_handle, i, SANE_ACTION_SET_VALUE, &w, nullptr) == SANE_STATUS_GOOD;
}

bool PkSaneDevice::GetString(const char* name, std::string& value) const {
  int i = FindOption(name);
  if (i < 0) return false;
  const SANE_Option_Descriptor* d = Sane().getOptionDescriptor(m_handle, i);
  if (d->type != SANE_TYPE_STRING || d->size <= 0 || d->size > 4096) return false;
  std::vector<char> buf((size_t)d->size + 1, 0);
  if (Sane().controlOption(m_handle, i, SANE_ACTION_GET_VALUE, buf.data(), nullptr) != SANE_STATUS_GOOD) return false;
  value.assign(buf.data(), strnlen(buf.data(), (size_t)d->size));
  return true;
}

bool PkSaneDevice::SetString(const char* name, const std::string& value) {
  int i = FindOption(name);
  if (i < 0) return false;
  const SANE_Option_Descriptor* d = Sane().getOptionDescriptor(m_handle, i);
  if (d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(d->cap) || d->size <= 0 ||
      value.size() >= (size_t)d->size)
    return false;
  std::vector<char> buf((size_t)d->size, 0);
  memcpy(buf.data(), value.data(), value.size());
  return Sane().controlOption(m_handle, i, SANE_ACTION_SET_VALUE, buf.data(), nullptr) == SANE_STATUS_GOOD;
}

std::vector<std::string> PkSaneDevice::StringChoices(const char* name) const {
  std::vector<std::string> out;
  int i = FindOption(name);
  if (i < 0) return out;
  const SANE_Option_Descriptor* d = Sane().getOptionDescriptor(m_handle, i);
  if (d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST) return out;
  for (int k = 0; d->constraint.string_list[k] && k < 256; ++k) out.push_back(d->constraint.string_list[k]);
  return out;
}

double PkSaneDevice::Resolution() const {
  double v = 0;
  return GetNumber(SANE_NAME_SCAN_RESOLUTION, v) ? v : 0;
}

bool PkSaneDevice::SetResolution(double dpi) { return dpi > 0 && SetNumber(SANE_NAME_SCAN_RESOLUTION, dpi); }

int PkSaneDevice::PixelType() const {
  std::string mode;
  if (!GetString(SANE_NAME_SCAN_MODE, mode)) return -1;
  double depth = 8;
  GetNumber(SANE_NAME_BIT_DEPTH, depth);
  if (isLineart(mode) || (isGray(mode) && depth == 1)) return 0;
  if (isGray(mode)) return 1;
  if (isColor(mode)) return 2;
  return -1;
}

bool PkSaneDevice::SupportsPixelType(int type) const {
  bool lineart = false, gray = false, color = false;
  for (const std::string& m : StringChoices(SANE_NAME_SCAN_MODE))
    lineart |= isLineart(m), gray |= isGray(m), color |= isColor(m);
  double depth = 0;
  bool hasDepth = GetNumber(SANE_NAME_BIT_DEPTH, depth);
  switch (type) {
    case 0: return lineart || (gray && hasDepth);
    case 1: return gray;
    case 2: return color;
    default: return false;
  }
}

bool PkSaneDevice::SetPixelType(int type) {
  if (!SupportsPixelType(type)) return false;
  std::string want;
  for (const std::string& m : StringChoices(SANE_NAME_SCAN_MODE)) {
    if (type == 0 && isLineart(m)) want = m;
    if (type == 1 && isGray(m) && want.empty()) want = m;
    if (type == 2 && isColor(m) && want.empty()) want = m;
  }
  if (type == 0 && want.empty())  // grey at one bit per sample
    for (const std::string& m : StringChoices(SANE_NAME_SCAN_MODE))
      if (isGray(m)) want = m;
  if (want.empty() || !SetString(SANE_NAME_SCAN_MODE, want)) return false;
  if (FindOption(SANE_NAME_BIT_DEPTH) >= 0 && !isLineart(want))
    return SetNumber(SANE_NAME_BIT_DEPTH, type == 0 ? 1 : 8);
  return true;
}

bool PkSaneDevice::Area(double mm[4]) const {
  for (int k = 0; k < 4; ++k)
    if (!GetNumber(kArea[k], mm[k])) return false;
  return true;
}

bool PkSaneDevice::SetArea(const double mm[4]) {
  if (!(mm[0] >= 0 && mm[1] >= 0 && mm[2] > mm[0] && mm[3] > mm[1])) return false;
  // The bottom right first when the area grows, so that no step has the
  // corners crossed.
  bool ok = true;
  for (int k : {2, 3, 0, 1}) ok &= SetNumber(kArea[k], mm[k]);
  return ok;
}

bool PkSaneDevice::HasFeeder() const {
  for (const std::string& s : StringChoices(SANE_NAME_SCAN_SOURCE))
    if (isFeeder(s)) return true;
  return false;
}

bool PkSaneDevice::FeederEnabled() const {
  std::string s;
  return GetString(SANE_NAME_SCAN_SOURCE, s) && isFeeder(s);
}

bool PkSaneDevice::SetFeeder(bool on) {
  for (const std::string& s : StringChoices(SANE_NAME_SCAN_SOURCE))
    if (isFeeder(s) == on) return SetString(SANE_NAME_SCAN_SOURCE, s);
  return false;
}

SANE_Status PkSaneDevice::ScanPage(PkScannedPage& page, const Limits& limits) {
  page = PkScannedPage{};
  if (!m_handle) return SANE_STATUS_INVAL;
  page.resolution = Resolution();
  SANE_Status st = Sane().start(m_handle);
  m_started = true;
  if (st != SANE_STATUS_GOOD) return st;
  st = ReadFrame(page, limits);
  if (st != SANE_STATUS_GOOD) {
    page = PkScannedPage{};
    Drain();
  }
  return st;
}

void PkSaneDevice::Drain() {
  // A frame given up half way is read out (and dropped) for a short while
  // before it is cancelled: some devices' readers do not survive being
  // cancelled in the middle of their work.
  std::vector<uint8_t> scratch(1 << 16);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (int reads = 0; reads < (1 << 20) && std::chrono::steady_clock::now() < deadline; ++reads) {
    SANE_Int got = 0;
    if (Sane().read(m_handle, scratch.data(), (SANE_Int)scratch.size(), &got) != SANE_STATUS_GOOD) return;
  }
}

SANE_Status PkSaneDevice::ReadFrame(PkScannedPage& page, const Limits& limits) {
  SANE_Status st;
  SANE_Parameters p{};
  if ((st = Sane().getParameters(m_handle, &p)) != SANE_STATUS_GOOD) return st;

  // Only single-pass grey and colour frames at 1, 8 or 16 bits are taken, and
  // every size is checked before a byte is stored.
  const int channels = p.format == SANE_FRAME_GRAY ? 1 : p.format == SANE_FRAME_RGB ? 3 : 0;
  if (!channels || !p.last_frame) return SANE_STATUS_UNSUPPORTED;
  if (!(p.depth == 8 || p.depth == 16 || (p.depth == 1 && channels == 1))) return SANE_STATUS_UNSUPPORTED;
  if (p.pixels_per_line <= 0 || p.pixels_per_line > limits.maxSide || p.lines == 0 || p.lines > limits.maxSide)
    return SANE_STATUS_INVAL;
  const uint64_t needRow = ((uint64_t)p.pixels_per_line * channels * p.depth + 7) / 8;
  if (p.bytes_per_line <= 0 || (uint64_t)p.bytes_per_line < needRow ||
      (uint64_t)p.bytes_per_line > limits.maxImageBytes)
    return SANE_STATUS_INVAL;
  const uint64_t srcRow = (uint64_t)p.bytes_per_line;
  const uint64_t maxRows = p.lines > 0 ? (uint64_t)p.lines : std::min<uint64_t>(limits.maxSide, limits.maxImageBytes / srcRow);
  if (maxRows * srcRow > limits.maxImageBytes) return SANE_STATUS_NO_MEM;

  // Read until the device reports the end of the frame, bounded in bytes,
  // in calls and in time.
  std::vector<uint8_t> raw;
  const uint64_t cap = maxRows * srcRow;
  raw.reserve(p.lines > 0 ? cap : std::min<uint64_t>(cap, 1u << 24));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.timeoutMs);
  std::vector<uint8_t> chunk(1 << 16);
  bool pausedBeforeLast = false;
  for (uint64_t reads = 0;; ++reads) {
    if (reads >= limits.maxReads || std::chrono::steady_clock::now() > deadline) return SANE_STATUS_IO_ERROR;
    uint64_t left = std::max<uint64_t>(cap - raw.size(), 1);
    // A frame of known size is read up to its last byte, which is asked for a
    // moment later: backends whose reader thread is cancelled outright by the
    // read that takes the last byte can hang when the thread is still ending
    // (freeing its buffers) at that moment.
    if (p.lines > 0 && left > 1) --left;
    else if (p.lines > 0 && !pausedBeforeLast) {
      pausedBeforeLast = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(kLastByteDelayMs));
    }
    SANE_Int want = (SANE_Int)std::min<uint64_t>(chunk.size(), left);
    SANE_Int got = 0;
    st = Sane().read(m_handle, chunk.data(), want, &got);
    if (st == SANE_STATUS_EOF) break;
    if (st != SANE_STATUS_GOOD) return st;
    if (got < 0 || got > want || raw.size() + (uint64_t)got > cap) return SANE_STATUS_IO_ERROR;
    raw.insert(raw.end(), chunk.begin(), chunk.begin() + got);
  }
  const uint64_t rows = raw.size() / srcRow;  // a short frame keeps its whole rows
  if (rows == 0) return SANE_STATUS_IO_ERROR;

  page.width = p.pixels_per_line;
  page.length = (int32_t)rows;
  page.pixelType = channels == 3 ? 2 : p.depth == 1 ? 0 : 1;
  page.bitsPerPixel = channels == 3 ? 24 : p.depth == 1 ? 1 : 8;
  page.bytesPerRow = channels == 3 ? (uint32_t)page.width * 3
                     : p.depth == 1 ? (uint32_t)(page.width + 7) / 8
                                    : (uint32_t)page.width;
  page.bits.assign((size_t)page.bytesPerRow * rows, 0);
  const size_t samples = (size_t)page.width * channels;
  for (uint64_t r = 0; r < rows; ++r) {
    const uint8_t* s = raw.data() + r * srcRow;
    uint8_t* d = page.bits.data() + r * page.bytesPerRow;
    if (p.depth == 1) {
      // SANE's line art has set bits black; the program's has them white.
      for (uint32_t k = 0; k < page.bytesPerRow; ++k) d[k] = (uint8_t)~s[k];
    } else if (p.depth == 8) {
      memcpy(d, s, samples);
    } else {
      for (size_t k = 0; k < samples; ++k) {
        uint16_t v;
        memcpy(&v, s + 2 * k, 2);  // host byte order
        d[k] = (uint8_t)(v >> 8);
      }
    }
  }
  return SANE_STATUS_GOOD;
}
