/*
 * Keeps one pending alert and turns it into a caption, a message and a style for a replaceable
 * sink. SetAlertID stores either a packed alert id or an error code, with cut copies of the texts.
 * doAlert builds everything from that state, clears it and only then calls the sink. Packed ids
 * load a resource string and fill in its inserts; error codes go through a table first and the
 * system's error text second. The title and the sink are shared by all alerts.
 */
#include "KxAlert.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "KxString.h"
#include "kxErrorCodes.h"
#include "qzw/qzString.h"
#include "qzw/qzSystemError.h"
#include "win32/codepage.h"
#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkwCmn);

// The program's resource module (defined with the window state).
HINSTANCE kxwGetInstanceHandle();

KxString KxAlert::s_strTitle;

namespace {

// Message-box styles and results, with the system's values.
constexpr UINT kMbOk = 0x0, kMbOkCancel = 0x1, kMbYesNoCancel = 0x3, kMbYesNo = 0x4;
constexpr UINT kMbIconHand = 0x10, kMbIconQuestion = 0x20, kMbIconExclamation = 0x30,
               kMbIconAsterisk = 0x40;
constexpr int kIdOk = 1, kIdCancel = 2, kIdNo = 7;

int defaultSink(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  std::fprintf(stderr, "[%s] %s\n", pkAnsiToUtf8(caption ? caption : "").c_str(),
               pkAnsiToUtf8(text ? text : "").c_str());
  // The low four bits hold the buttons; the icon bits are masked off. A Yes/No box has no Cancel,
  // so No is the refusing answer there.
  switch (style & 0xF) {
    case kMbOkCancel:
    case kMbYesNoCancel: return kIdCancel;
    case kMbYesNo: return kIdNo;
    default: return kIdOk;
  }
}

KxAlertSink g_sink = defaultSink;

HMODULE libraryModule() {
  // Looked up on the first call and kept for later ones.
  static HMODULE module = pkResourceModule(pk_resources_pkwCmn());
  return module;
}

// Copies at most size - 1 bytes and terminates, never splitting a double-byte character.
void copyText(char* dst, size_t size, const char* src) {
  if (!src) src = "";
  // The scan stops at size bytes, so a longer source is not read to its end.
  size_t n = strnlen(src, size);
  if (n >= size) {
    n = size - 1;
    // Characters are stepped from the start, since a trail byte can't be told from a single byte
    // by itself. With size 4 and "ab" followed by a double-byte character, n is 3 and i goes 1, 2,
    // 4; passing n shows a split character, so n drops to 2.
    size_t i = 0;
    while (i < n) i += IsDBCSLeadByte(static_cast<BYTE>(src[i])) ? 2 : 1;
    if (i > n) --n;
  }
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Substitutes the first count inserts for the "%s" of format, in order, and
// turns "%%" into "%". Other '%' sequences stay as they are, so a text can
// never make the formatting read arguments that were not given. A "%s"
// beyond the inserts becomes empty. The result is cut to size - 1 bytes.
void substituteInserts(char* out, size_t size, const char* format, const char* const* inserts,
                       int count) {
  std::string result;
  int used = 0;
  for (const char* p = format; *p; ++p) {
    // A double-byte character is copied as a pair, so its trail byte is never tested as a '%'.
    if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
      result += p[0];
      result += p[1];
      ++p;
    } else if (p[0] == '%' && p[1] == 's') {
      // Inserts are appended without being scanned, so a "%s" inside a file name stays as it is.
      if (used < count) result += inserts[used];
      ++used;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      result += '%';
      ++p;
    } else {
      result += *p;
    }
  }
  copyText(out, size, result.c_str());
}

}  // namespace

KxAlert::KxAlert() : m_id(0), m_szText{}, m_bFromCode(0) {}

KxAlert::KxAlert(const KxAlert& other) : KxAlert() { CopyMembers(other); }

KxAlert& KxAlert::operator=(const KxAlert& other) {
  if (this != &other) CopyMembers(other);
  return *this;
}

KxAlert::~KxAlert() = default;

void KxAlert::CopyMembers(const KxAlert& other) {
  m_id = other.m_id;
  std::memcpy(m_szText, other.m_szText, sizeof m_szText);
  m_bFromCode = other.m_bFromCode;
}

void KxAlert::SetAlertID(uint32_t alertId, int errorCode, const char* text1, const char* text2,
                         const char* text3, const char* text4, const char* text5) {
  // Tested before the alert id, so an abort leaves id 0 and doAlert stays silent.
  if (errorCode == KXERR_USER_ABORT) {
    m_id = 0;
    m_bFromCode = 0;
    std::memset(m_szText, 0, sizeof m_szText);
    return;
  }
  if (alertId == KXALERT_FROM_CODE) {
    // The code becomes the id, so error code 0 also counts as no alert.
    m_id = static_cast<uint32_t>(errorCode);
    m_bFromCode = 1;
  } else {
    m_id = alertId;
    m_bFromCode = 0;
  }
  const char* texts[kTextCount] = {text1, text2, text3, text4, text5};
  for (int i = 0; i < kTextCount; ++i) copyText(m_szText[i], kTextSize, texts[i]);
}

void KxAlert::InitializeAlertID() { SetAlertID(0, 0, "", "", "", "", ""); }

const char* KxAlert::GetText(int index) const {
  return index >= 0 && index < kTextCount ? m_szText[index] : "";
}

// Returns true when the code is in the table, whatever the string load gives; false sends
// GetAlertMessage to the system's text.
bool KxAlert::QZErrorToString(char* buffer, uint32_t size, uint32_t code) {
  struct Entry {
    uint32_t code;
    UINT string;
  };
  static constexpr Entry kTable[] = {
      {0x20010000, 1},  {0x20010001, 2},  {0x20010002, 3},  {0x20010003, 4},  {0x20010006, 5},
      {0x20010008, 6},  {0x20010009, 7},  {0x2001000A, 8},  {0x2001000B, 9},  {0x2001000C, 10},
      {0x2001000D, 16}, {0x2001000E, 17}, {0x2001000F, 18}, {0x60011388, 11}, {0x60011389, 12},
      {0x6001138A, 13}, {0x6001138B, 14}, {0x6001138C, 15}, {0x6001138E, 19}, {0x20010010, 20},
  };
  if (!buffer || size == 0) return false;
  buffer[0] = 0;
  for (const Entry& e : kTable) {
    if (e.code != code) continue;
    qzLoadString(libraryModule(), e.string, 0, buffer, static_cast<int>(size));
    return true;
  }
  return false;
}

// For id 0x02810005 the string is number 5, variant 1, from the library's module, with one insert.
bool KxAlert::CreateMsgStringFromID(uint32_t id, char* buffer, int size) const {
  if (!buffer || size <= 0) return false;
  // The program's texts are in its resource module (the executable unless the
  // program named another with kxwSetInstanceHandle).
  HMODULE module = (id & 0x00800000u) ? libraryModule() : kxwGetInstanceHandle();
  UINT number = id & 0xFFFFu;
  UINT variant = (id >> 16) & 0xFu;
  int n = qzLoadString(module, number, variant, buffer, size);
  int inserts = static_cast<int>((id >> 25) & 0x3u);
  // Without inserts the text is left as loaded, so a "%%" in it stays doubled.
  if (inserts > 0) {
    // Three are enough for the two-bit count; the fourth and fifth texts are not used in messages.
    const char* args[3] = {m_szText[0], m_szText[1], m_szText[2]};
    // Copied first, because the result is written over the same buffer.
    std::string format(buffer);
    substituteInserts(buffer, static_cast<size_t>(size), format.c_str(), args, inserts);
  }
  return n > 0;
}

void KxAlert::GetAlertMessage(KxString& message) const {
  char buffer[kMessageSize];
  buffer[0] = 0;
  if (m_bFromCode) {
    if (!QZErrorToString(buffer, sizeof buffer, m_id))
      qzGetSystemErrorText(static_cast<int>(m_id), buffer, sizeof buffer);
    // A first text names what the error is about (a file): it leads the reason.
    if (m_szText[0][0]) {
      // snprintf must not read from the buffer it writes, so the reason is moved out first.
      std::string reason(buffer);
      std::snprintf(buffer, sizeof buffer, "%s\n%s", m_szText[0], reason.c_str());
    }
  } else if (m_id != 0) {
    CreateMsgStringFromID(m_id, buffer, sizeof buffer);
  }
  // Id 0 outside from-code mode gives an empty message.
  message = buffer;
}

int KxAlert::doAlert(HWND owner) {
  if (m_id == 0) return -1;
  // Caption, message and style must be ready before the clearing below, which wipes the id and the
  // texts.
  KxString caption, message;
  GetTitleText(caption);
  GetAlertMessage(message);
  UINT style;
  if (m_bFromCode) {
    style = kMbOk | kMbIconExclamation;
  } else {
    // The table has an entry for each value of the three-bit field, so no id can index past it.
    static constexpr UINT kButtons[8] = {kMbOk,          kMbOkCancel,    kMbYesNo, kMbYesNoCancel,
                                         kMbYesNoCancel, kMbOk,          kMbOk,    kMbOk};
    static constexpr UINT kIcons[4] = {kMbIconHand, kMbIconExclamation, kMbIconAsterisk,
                                       kMbIconQuestion};
    // For id 0x48000005 the button index is 1 and the icon index 1, giving OK/Cancel with the
    // exclamation icon, style 0x31.
    style = kButtons[(m_id >> 27) & 0x7u] | kIcons[(m_id >> 30) & 0x3u];
  }
  InitializeAlertID();  // cleared before showing, so a re-entrant doAlert shows nothing
  return g_sink(owner, message.GetStr(), caption.GetStr(), style);
}

void KxAlert::SetTitleText(const char* title) { s_strTitle = title; }

void KxAlert::GetTitleText(KxString& title) {
  // An empty title counts as not set.
  if (!s_strTitle.IsEmpty()) {
    title = s_strTitle;
    return;
  }
  // The executable's file name without folder and extension.
  char path[4096];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  path[n < sizeof path ? n : sizeof path - 1] = 0;
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  std::string stem(name);
  // Only the last extension goes: "tool.v2.exe" gives "tool.v2". A name whose only dot comes first
  // is kept whole.
  size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  title = stem.c_str();
}

KxAlertSink KxAlert::SetAlertSink(KxAlertSink sink) {
  KxAlertSink old = g_sink;
  // The sink is never null, which lets doAlert call it untested. Passing the returned sink back
  // restores the former one.
  g_sink = sink ? sink : defaultSink;
  return old;
}
