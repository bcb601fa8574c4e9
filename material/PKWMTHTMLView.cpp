#include "PKWMTHTMLView.h"

#include "PKMaterialPalette.h"

#include <litehtml.h>
#include <litehtml/url.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "KxAlert.h"
#include "KxHandle.h"
#include "KxVOffscreen.h"
#include "PKAppHost.h"
#include "PKCmdUI.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKGifPicture.h"
#include "PKJpegImage.h"
#include "PKPictureBytes.h"
#include "PKMaterialModule.h"
#include "PKNInterface.h"
#include "PKRelaydeskSession.h"
#include "PKServices.h"
#include "PKWMaterialTree.h"
#include "PKWURLDownloadDlg.h"
#include "kxwWindowState.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kTextRefusedHost = 9040;
constexpr uint32_t kTextPageFailed = 9041;
constexpr uint32_t kTextNoService = 9042;
constexpr uint64_t kPageLimit = 8u << 20;
constexpr uint64_t kPictureLimit = 4u << 20;
// A page, style sheet or picture is fetched on the user-interface thread: the
// whole transfer ends by then, however the server trickles it.
constexpr uint32_t kFetchTotalMs = 120000;
// A picture larger than this on a side is left out of the page.
constexpr int kPictureMaxSide = 4096;
constexpr int kMessageBarHeight = 22;
constexpr int kLineStep = 40;

const char* const kNewsPath = "/relaydesk/extranet/app/new1.html";
const char* const kIndexPath = "/relaydesk/extranet/app/index.html";

// The engine's default styles for the elements the service's pages use.
const char kMasterCss[] = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre { display: block }
head, script, style, title, link, meta, noscript { display: none }
li { display: list-item }
table { display: table; border-spacing: 2px; border-collapse: separate }
tr { display: table-row; vertical-align: inherit }
thead { display: table-header-group } tbody { display: table-row-group } tfoot { display: table-footer-group }
col { display: table-column } colgroup { display: table-column-group }
td, th { display: table-cell; vertical-align: inherit; padding: 1px }
th { font-weight: bold; text-align: center } caption { display: table-caption; text-align: center }
body { margin: 8px; color: #000; background: #fff }
h1 { font-size: 2em; margin: .67em 0 } h2 { font-size: 1.5em; margin: .75em 0 } h3 { font-size: 1.17em; margin: .83em 0 }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0 }
h5 { font-size: .83em; margin: 1.5em 0 } h6 { font-size: .75em; margin: 1.67em 0 }
h1, h2, h3, h4, h5, h6, b, strong { font-weight: bold }
i, cite, em, var, address { font-style: italic }
pre, tt, code, kbd, samp { font-family: monospace } pre { white-space: pre }
big { font-size: 1.17em } small, sub, sup { font-size: .83em }
ol, ul, dir, menu, dd { margin-left: 40px } ol { list-style-type: decimal } ul { list-style-type: disc }
u, ins { text-decoration: underline } s, strike, del { text-decoration: line-through }
center { text-align: center } br { display: block }
hr { border: 1px inset; margin: .5em auto }
a:link, a { color: #0000cc; text-decoration: underline; cursor: pointer }
input, button, select, textarea { display: inline-block; border: 1px solid #7a7a7a; background: #fff;
  padding: 1px 3px; font-size: 13px; height: 16px; width: 150px; margin: 1px }
input[type=hidden] { display: none }
input[type=submit], input[type=button], button { width: 80px; background: #e4e4e4; text-align: center }
img { display: inline-block }
)css";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EqualNoCase(const char* a, const char* b) { return a && b && Lower(a) == Lower(b); }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

KxString Text(uint32_t id) {
  KxString text;
  LoadMaterialString(text, id);
  return text;
}


// "http://host:port" of an address; empty for anything but http.
std::string HostOf(const std::string& address) {
  const std::string lower = Lower(address);
  // The scheme is part of the place: a service on https is not its namesake on http.
  const bool tls = lower.rfind("https://", 0) == 0;
  if (!tls && lower.rfind("http://", 0) != 0) return {};
  const size_t start = tls ? 8 : 7;
  size_t end = address.find_first_of("/?#", start);
  std::string host = lower.substr(0, end == std::string::npos ? address.size() : end);
  if (host.size() <= start) return {};
  // The default port is the same place.
  const std::string port = tls ? ":443" : ":80";
  if (host.size() > port.size() && host.compare(host.size() - port.size(), port.size(), port) == 0)
    host.resize(host.size() - port.size());
  return host;
}

int FetchSink(void* context, const void* data, uint32_t size, int64_t) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
  return 0;
}

// Every element of the tree under el in document order (el first).
void Walk(const litehtml::element::ptr& el, const std::function<void(const litehtml::element::ptr&)>& visit) {
  if (!el) return;
  visit(el);
  for (size_t i = 0; i < el->get_children_count(); ++i) Walk(el->get_child(static_cast<int>(i)), visit);
}

bool IsTag(const litehtml::element::ptr& el, const char* tag) { return el && EqualNoCase(el->get_tagName(), tag); }

std::string OuterText(const litehtml::element::ptr& el) {
  std::string text;
  if (el) el->get_text(text);
  return Trim(text);
}

// The page as text: tags with the attributes the service's markers use, and the text between them.
void Serialize(const litehtml::element::ptr& el, std::string& out) {
  if (!el) return;
  const char* tag = el->get_tagName();
  if (!tag || !*tag) {
    std::string text;
    el->get_text(text);
    out += text;
    return;
  }
  out += '<';
  out += Lower(tag);
  for (const char* name : {"type", "name", "value"})
    if (const char* value = el->get_attr(name)) {
      out += ' ';
      out += name;
      out += "=\"";
      out += value;
      out += '"';
    }
  out += '>';
  for (size_t i = 0; i < el->get_children_count(); ++i) Serialize(el->get_child(static_cast<int>(i)), out);
  if (!IsTag(el, "input")) out += "</" + Lower(tag) + ">";
}

std::string OuterHtml(const litehtml::element::ptr& el) {
  std::string out;
  Serialize(el, out);
  return out;
}

litehtml::element::ptr FindBody(const litehtml::element::ptr& root) {
  litehtml::element::ptr body;
  Walk(root, [&](const litehtml::element::ptr& el) {
    if (!body && IsTag(el, "body")) body = el;
  });
  return body ? body : root;
}

// The rows of a table (not those of tables inside it) and the cells of a row.
void CollectRows(const litehtml::element::ptr& el, std::vector<litehtml::element::ptr>& rows, bool top) {
  if (!el || (!top && IsTag(el, "table"))) return;
  if (IsTag(el, "tr")) {
    rows.push_back(el);
    return;
  }
  for (size_t i = 0; i < el->get_children_count(); ++i) CollectRows(el->get_child(static_cast<int>(i)), rows, false);
}

std::string Utf8ToAnsi(const std::string& text) { return pkUtf8ToAnsi(text); }

}  // namespace

// ---- The service host and account ----

KxString pkGetServiceWebHost() {
  const char* wired = pkServices().serviceWebHost;
  std::string address = wired ? wired : "";
  // The running exchange's service address (read from its "Net.txt").
  if (address.empty())
    if (PKMaterialPalette* palette = pkGetMaterialPalette()) address = palette->GetSession().ServiceAddress().GetStr();
  if (address.empty()) {
    char path[4096] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    KxFilePath file;
    KxFilePath(path).GetFolderPath(file);
    file += "Net.txt";
    PKRelaydeskSession reader;
    reader.ReadNetFile(file);
    address = reader.ServiceAddress().GetStr();
  }
  return KxString(HostOf(address).c_str());
}

void GetExtranetPageAddresses(KxString* news, KxString* index) {
  const std::string host = pkGetServiceWebHost().GetStr();
  if (news) *news = host.empty() ? "" : (host + kNewsPath).c_str();
  if (index) *index = host.empty() ? "" : (host + kIndexPath).c_str();
}

bool pkIsServiceAddress(const KxString& address) {
  const std::string host = pkGetServiceWebHost().GetStr();
  return !host.empty() && HostOf(address.GetStr()) == host;
}

// ---- Drawing through the platform layer ----

// A text input of a page: the engine lays out its box, the value is drawn here.
class PKHTMLInput : public litehtml::html_tag {
 public:
  explicit PKHTMLInput(const std::shared_ptr<litehtml::document>& doc) : litehtml::html_tag(doc) {}
  void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override;
};

class PKHTMLPainter final : public litehtml::document_container {
 public:
  explicit PKHTMLPainter(PKWMTHTMLView* view) : m_view(view) {
    m_measure = ::CreateCompatibleDC(nullptr);
    m_context.load_master_stylesheet(kMasterCss);
  }
  ~PKHTMLPainter() {
    if (m_measure) ::DeleteDC(m_measure);
  }
  litehtml::context* Context() { return &m_context; }
  void SetClient(int width, int height) {
    m_width = width;
    m_height = height;
  }
  const std::string& Cursor() const { return m_cursor; }
  bool TakeCursorChange() {
    const bool changed = m_cursorChanged;
    m_cursorChanged = false;
    return changed;
  }

  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    HFONT font = ::CreateFontA(-size, 0, 0, 0, weight, italic == litehtml::fontStyleItalic,
                               (decoration & litehtml::font_decoration_underline) != 0,
                               (decoration & litehtml::font_decoration_linethrough) != 0, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    if (fm && font) {
      HGDIOBJ old = ::SelectObject(m_measure, font);
      TEXTMETRICA tm{};
      ::GetTextMetricsA(m_measure, &tm);
      fm->ascent = tm.tmAscent;
      fm->descent = tm.tmDescent;
      fm->height = tm.tmHeight;
      fm->x_height = tm.tmAscent / 2;
      fm->draw_spaces = decoration != 0;
      ::SelectObject(m_measure, old);
    }
    return reinterpret_cast<litehtml::uint_ptr>(font);
  }
  void delete_font(litehtml::uint_ptr font) override {
    if (font) ::DeleteObject(reinterpret_cast<HFONT>(font));
  }
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
    const std::string ansi = Utf8ToAnsi(text ? text : "");
    HGDIOBJ old = ::SelectObject(m_measure, reinterpret_cast<HFONT>(font));
    SIZE size{};
    ::GetTextExtentPoint32A(m_measure, ansi.c_str(), static_cast<int>(ansi.size()), &size);
    ::SelectObject(m_measure, old);
    return size.cx;
  }
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override {
    DrawText(reinterpret_cast<HDC>(hdc), text ? text : "", reinterpret_cast<HFONT>(font), color, pos.x, pos.y);
  }
  void DrawText(HDC dc, const std::string& utf8, HFONT font, litehtml::web_color color, int x, int y) {
    const std::string ansi = Utf8ToAnsi(utf8);
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(color.red, color.green, color.blue));
    ::TextOutA(dc, x, y, ansi.c_str(), static_cast<int>(ansi.size()));
    ::SelectObject(dc, old);
  }
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 13; }
  const litehtml::tchar_t* get_default_font_name() const override { return "宋体"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    Fill(reinterpret_cast<HDC>(hdc), marker.pos, marker.color);
  }
  // Pictures of the service's pages (once per address and page); those of
  // other hosts and those no plug-in reads keep the boxes the page gives.
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* base, bool) override { Picture(src, base); }
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* base, litehtml::size& size) override {
    const PagePicture* picture = Picture(src, base);
    size.width = picture ? picture->width : 0;
    size.height = picture ? picture->height : 0;
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    if (bg.color.alpha) Fill(dc, bg.clip_box, bg.color);
    const PagePicture* picture = bg.image.empty() ? nullptr : Picture(bg.image.c_str(), bg.baseurl.c_str());
    if (!picture) return;
    const int w = bg.image_size.width > 0 ? bg.image_size.width : picture->width;
    const int h = bg.image_size.height > 0 ? bg.image_size.height : picture->height;
    if (w <= 0 || h <= 0) return;
    const litehtml::position& clip = bg.clip_box;
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, clip.x, clip.y, clip.right(), clip.bottom());
    // The first tile at the picture's place; repeated ones cover the clip box.
    const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    int x0 = bg.position_x, y0 = bg.position_y;
    if (repeatX) x0 -= ((x0 - clip.x) / w + 1) * w;
    if (repeatY) y0 -= ((y0 - clip.y) / h + 1) * h;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(picture->dib.data());
    const void* bits = picture->dib.data() + info->bmiHeader.biSize;
    for (int y = y0; y < (repeatY ? clip.bottom() : y0 + 1); y += h)
      for (int x = x0; x < (repeatX ? clip.right() : x0 + 1); x += w)
        ::StretchDIBits(dc, x, y, w, h, 0, 0, picture->width, picture->height, bits, info, DIB_RGB_COLORS, SRCCOPY);
    ::RestoreDC(dc, saved);
  }
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) override {
    HDC dc = reinterpret_cast<HDC>(hdc);
    auto side = [&](const litehtml::border& border, int x, int y, int w, int h) {
      if (border.width > 0 && border.style != litehtml::border_style_none &&
          border.style != litehtml::border_style_hidden && border.color.alpha)
        Fill(dc, litehtml::position(x, y, w, h), border.color);
    };
    side(b.top, p.x, p.y, p.width, b.top.width);
    side(b.bottom, p.x, p.bottom() - b.bottom.width, p.width, b.bottom.width);
    side(b.left, p.x, p.y, b.left.width, p.height);
    side(b.right, p.right() - b.right.width, p.y, b.right.width, p.height);
  }
  void set_caption(const litehtml::tchar_t*) override {}
  void set_base_url(const litehtml::tchar_t* base) override {
    // A new page: the pictures of the last one go.
    m_base = base ? base : "";
    m_pictures.clear();
  }
  const std::string& BaseUrl() const { return m_base; }
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override {
    const char* rel = el->get_attr("rel");
    const char* href = el->get_attr("href");
    if (!rel || !href || Lower(rel) != "stylesheet") return;
    std::string css;
    const std::string url = m_view->Resolve(href);
    if (pkIsServiceAddress(KxString(url.c_str())) && m_view->Fetch(url, css, kPageLimit))
      doc->add_stylesheet(css.c_str(), url.c_str(), el->get_attr("media"));
  }
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override {
    if (url && *url) m_clicked = url;
  }
  std::string TakeClicked() {
    std::string out;
    out.swap(m_clicked);
    return out;
  }
  void set_cursor(const litehtml::tchar_t* cursor) override {
    const std::string next = cursor ? cursor : "";
    if (next != m_cursor) m_cursorChanged = true;
    m_cursor = next;
  }
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    for (char& c : text) {
      if (tt == litehtml::text_transform_uppercase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (tt == litehtml::text_transform_lowercase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {
    const std::string resolved = m_view->Resolve(url);
    text.clear();
    if (pkIsServiceAddress(KxString(resolved.c_str())) && m_view->Fetch(resolved, text, kPageLimit))
      baseurl = resolved;
  }
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
    m_clips.push_back(pos);
  }
  void del_clip() override {
    if (!m_clips.empty()) m_clips.pop_back();
  }
  void get_client_rect(litehtml::position& client) const override {
    client = litehtml::position(0, 0, m_width, m_height);
  }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>& doc) override {
    if (tag && EqualNoCase(tag, "input")) return std::make_shared<PKHTMLInput>(doc);
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = m_width;
    media.height = media.device_height = m_height;
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "zh";
    culture = "zh-CN";
  }

  void Fill(HDC dc, const litehtml::position& p, litehtml::web_color color) {
    RECT r{p.x, p.y, p.x + p.width, p.y + p.height};
    HBRUSH brush = ::CreateSolidBrush(RGB(color.red, color.green, color.blue));
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
  }

 private:
  // A picture as a packed bottom-up 24-bit DIB (header and rows).
  struct PagePicture {
    int width = 0, height = 0;
    std::vector<uint8_t> dib;
  };
  // The picture at src (resolved against base, or the page), fetched and read
  // on first use; null when it is not the service's or cannot be read.
  const PagePicture* Picture(const char* src, const char* base) {
    if (!src || !*src) return nullptr;
    const std::string url = base && *base ? litehtml::resolve(litehtml::url(base), litehtml::url(src)).string()
                                          : m_view->Resolve(src);
    auto found = m_pictures.find(url);
    if (found != m_pictures.end()) return found->second.get();
    std::unique_ptr<PagePicture>& slot = m_pictures[url];
    std::string bytes;
    if (pkIsServiceAddress(KxString(url.c_str())) && m_view->Fetch(url, bytes, kPictureLimit)) slot = ReadPicture(bytes);
    return slot.get();
  }
  static std::unique_ptr<PagePicture> ReadPicture(const std::string& bytes);

  PKWMTHTMLView* m_view;
  std::map<std::string, std::unique_ptr<PagePicture>> m_pictures;
  litehtml::context m_context;
  HDC m_measure = nullptr;
  int m_width = 300, m_height = 200;
  std::string m_base, m_clicked, m_cursor;
  bool m_cursorChanged = false;
  std::vector<litehtml::position> m_clips;
};

std::unique_ptr<PKHTMLPainter::PagePicture> PKHTMLPainter::ReadPicture(const std::string& bytes) {
  // GIF pictures, which no file format of the program reads, are decoded here.
  if (IsGifPicture(bytes.data(), bytes.size())) {
    std::unique_ptr<PagePicture> picture;
    try {
      std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(
          DecodeGifPicture(bytes.data(), bytes.size(), kPictureMaxSide), &KxVOffscreen::DeleteOffscreen);
      KxHandle dib;
      if (image && image->GetWidth() > 0 && image->GetHeight() > 0 && OffscreenToPackedDib(dib, image.get())) {
        picture = std::make_unique<PagePicture>();
        picture->width = image->GetWidth();
        picture->height = image->GetHeight();
        const auto* data = static_cast<const uint8_t*>(dib.Lock());
        picture->dib.assign(data, data + dib.GetSize());
        dib.Unlock();
      }
    } catch (...) {
      picture.reset();  // a picture that cannot be read is left out
    }
    return picture;
  }
  PKAppHost* app = pkGetAppHost();
  PKFPIManager* formats = app ? app->GetFileFormatPlugIns() : nullptr;
  PKPictureBytes read;
  if (!formats || !pkReadPictureBytes(bytes, *formats, read)) return nullptr;
  auto picture = std::make_unique<PagePicture>();
  picture->width = read.width;
  picture->height = read.height;
  picture->dib = std::move(read.dib);
  return picture;
}

void PKHTMLInput::draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) {
  litehtml::html_tag::draw(hdc, x, y, clip);
  const char* type = get_attr("type", "text");
  const char* value = get_attr("value", "");
  if (!value || !*value || EqualNoCase(type, "hidden")) return;
  std::string shown = value;
  if (EqualNoCase(type, "password")) shown.assign(std::strlen(value), '*');
  auto* painter = static_cast<PKHTMLPainter*>(get_document()->container());
  litehtml::font_metrics fm;
  const litehtml::uint_ptr font = get_font(&fm);
  const litehtml::position box = get_position();
  const int tx = x + box.x + (EqualNoCase(type, "submit") || EqualNoCase(type, "button")
                                  ? std::max(0, (box.width - painter->text_width(shown.c_str(), font)) / 2)
                                  : 0);
  painter->DrawText(reinterpret_cast<HDC>(hdc), shown, reinterpret_cast<HFONT>(font), get_color("color", true),
                    tx, y + box.y + std::max(0, (box.height - fm.height) / 2));
}

// ---- The white cover ----

int PKWWhiteOutWnd::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result, DWORD mapId) {
  if (mapId || message != WM_PAINT) return 0;
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd, &ps);
  ::FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::EndPaint(hwnd, &ps);
  *result = 0;
  return 1;
}

// ---- The page window ----

void PKWHTMLHostWnd::SetScroll(int y) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int most = std::max(0, m_view->DocumentHeight() - (client.bottom - client.top));
  m_scroll = std::clamp(y, 0, most);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, m_view->DocumentHeight() - 1);
  si.nPage = static_cast<UINT>(client.bottom - client.top);
  si.nPos = m_scroll;
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PKWHTMLHostWnd::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_view->Draw(dc, m_scroll, client);
}

int PKWHTMLHostWnd::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId) return 0;
  *result = 0;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      Paint(dc);
      ::EndPaint(hwnd, &ps);
      return 1;
    }
    case WM_ERASEBKGND: *result = 1; return 1;
    case WM_SIZE:
      m_view->Relayout();
      SetScroll(m_scroll);
      return 1;
    case WM_VSCROLL: {
      RECT client{};
      ::GetClientRect(hwnd, &client);
      const int page = std::max<int>(client.bottom - client.top - kLineStep, kLineStep);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: SetScroll(m_scroll - kLineStep); break;
        case SB_LINEDOWN: SetScroll(m_scroll + kLineStep); break;
        case SB_PAGEUP: SetScroll(m_scroll - page); break;
        case SB_PAGEDOWN: SetScroll(m_scroll + page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetScroll(HIWORD(wParam)); break;
        default: break;
      }
      return 1;
    }
    case WM_MOUSEWHEEL:
      SetScroll(m_scroll - static_cast<short>(HIWORD(wParam)) / 120 * kLineStep);
      return 1;
    case WM_LBUTTONDOWN:
      ::SetFocus(hwnd);
      return 1;
    case WM_LBUTTONUP:
      m_view->OnClick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), m_scroll);
      return 1;
    case WM_MOUSEMOVE: m_view->OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), m_scroll); return 1;
    case WM_CONTEXTMENU: return 1;  // pages show no context menu
    case WM_GETDLGCODE: *result = DLGC_WANTALLKEYS | DLGC_WANTCHARS; return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR: {
      MSG msg{};
      msg.hwnd = hwnd;
      msg.message = message;
      msg.wParam = wParam;
      msg.lParam = lParam;
      return m_view->TranslateAccelerator(&msg) ? 1 : 0;
    }
    default: return 0;
  }
}

// ---- The view ----

PKWMTHTMLView::PKWMTHTMLView(PKWMaterialPalette* owner) : m_owner(owner), m_painter(new PKHTMLPainter(this)) {
  static const int started = PKNInitialize();
  (void)started;
  m_sink.Attach(this);
}

PKWMTHTMLView::~PKWMTHTMLView() {
  m_sink.OnQuit();
  m_focus.reset();
  m_document.reset();
  if (m_whiteOut.GetHandle()) ::DestroyWindow(m_whiteOut.GetHandle());
  if (m_host.GetHandle()) ::DestroyWindow(m_host.GetHandle());
}

int PKWMTHTMLView::CreateBrowser(HWND parent, int id, const RECT& r) {
  if (!m_host.Create(parent, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), "", r.left, r.top, r.right - r.left,
                     r.bottom - r.top))
    return 0;
  if (!m_whiteOut.Create(parent, WS_CHILD, WS_EX_CLIENTEDGE,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id + kWhiteOutIdOffset)), "", CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
    return 0;
  m_browserShown = 1;
  return 1;
}

HWND PKWMTHTMLView::GetWindow() { return m_browserShown ? m_host.GetHandle() : m_whiteOut.GetHandle(); }

void PKWMTHTMLView::ShowBrowser(int show) {
  if ((show ? 1 : 0) == m_browserShown) return;
  HWND parent = ::GetParent(m_host.GetHandle());
  HWND from = show ? m_whiteOut.GetHandle() : m_host.GetHandle();
  HWND to = show ? m_host.GetHandle() : m_whiteOut.GetHandle();
  RECT r{};
  ::GetWindowRect(from, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(parent, &corners[0]);
  ::ScreenToClient(parent, &corners[1]);
  const bool visible = ::IsWindowVisible(from);
  ::MoveWindow(to, corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y, FALSE);
  ::ShowWindow(from, SW_HIDE);
  // A view the palette keeps hidden stays hidden.
  if (visible) ::ShowWindow(to, SW_SHOWNA);
  m_browserShown = show ? 1 : 0;
  ::InvalidateRect(parent, nullptr, TRUE);
  ::UpdateWindow(parent);
}

void PKWMTHTMLView::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui || group != PKMaterialPalette::kCommandGroup) return;
  // The folder list's commands mean nothing on a web page.
  for (int id : {44000, 44001, 44002, 44003, 44005, 44006, 44007, 44009, 44010, 44011, 44012, 44013, 44014, 44017,
                 44018, 44019, 44050, 44051, 44052, 44053, 44101, 44102, 44153, 44500})
    ui->Enable(id, 1, 0);
  // Forward and back always answer (without history the page stays).
  ui->Enable(kCmdForward, 1, 1);
  ui->Enable(kCmdBack, 1, 1);
}

int PKWMTHTMLView::ExecuteCommand(int id) {
  switch (id) {
    case kCmdForward: GoForward(); return 1;
    case kCmdBack: GoBack(); return 1;
    default: return 0;
  }
}

void PKWMTHTMLView::Refresh() {
  if (!m_location.IsEmpty()) Load(m_location, false);
}

void PKWMTHTMLView::ShowItem(PKWMTItem* item) {
  if (!item || !(item->GetKind() & PKWMTItem::kKindWebPage)) return;
  const KxString address = static_cast<PKWMTURLItem*>(item)->GetURL();
  if (address.IsEmpty()) {
    Refused(Text(kTextNoService));
    return;
  }
  Navigate(address);
}

void PKWMTHTMLView::ShowContextMenu(int x, int y) {
  if (m_owner) m_owner->ShowContextMenu(x, y);
}

std::string PKWMTHTMLView::Resolve(const std::string& reference) const {
  const std::string base = m_painter->BaseUrl().empty() ? std::string(m_location.GetStr()) : m_painter->BaseUrl();
  if (base.empty()) return reference;
  return litehtml::resolve(litehtml::url(base), litehtml::url(reference)).string();
}

bool PKWMTHTMLView::Fetch(const std::string& url, std::string& out, uint64_t limit, const std::string* postData) {
  out.clear();
  const PKNFetchOptions options{limit, kFetchTotalMs, nullptr};
  const int got = postData ? PKNFetchURL(url.c_str(), postData->data(), static_cast<uint32_t>(postData->size()),
                                         &FetchSink, &out, &options)
                           : PKNFetchURL(url.c_str(), nullptr, 0, &FetchSink, &out, &options);
  if (got == 0) return true;
  m_fetchError = PKNGetLastErrorEx();
  out.clear();
  return false;
}

void PKWMTHTMLView::Refused(const KxString& message) {
  m_problem = message;
  if (m_host.GetHandle()) ::InvalidateRect(m_host.GetHandle(), nullptr, FALSE);
}

bool PKWMTHTMLView::Navigate(const KxString& address, const std::string* postData) {
  const std::string resolved = Resolve(address.GetStr());
  const KxString target(resolved.c_str());
  if (m_sink.OnBeforeNavigate2(target)) return false;
  return Load(target, true, postData);
}

bool PKWMTHTMLView::Load(const KxString& address, bool addToHistory, const std::string* postData) {
  if (!pkIsServiceAddress(address)) {
    Refused(Text(kTextRefusedHost));
    return false;
  }
  std::string page;
  if (!Fetch(address.GetStr(), page, kPageLimit, postData)) {
    // A refused certificate or a server that did not answer in time is said so.
    if (const uint32_t id = pkNetworkFailureAlert(m_fetchError)) {
      KxAlert alert;
      alert.SetAlertID(id, 0);
      KxString message;
      alert.GetAlertMessage(message);
      Refused(message);
    } else {
      Refused(Text(kTextPageFailed));
    }
    return false;
  }
  if (addToHistory && !m_location.IsEmpty()) {
    m_back.push_back(m_location);
    m_forward.clear();
  }
  m_problem.Empty();
  m_location = address;
  m_source = page;
  m_focus.reset();
  m_painter->set_base_url(address.GetStr());
  m_document.reset();
  m_document = litehtml::document::createFromUTF8(m_source.c_str(), m_painter.get(), m_painter->Context());
  Relayout();
  if (m_host.GetHandle()) m_host.SetScroll(0);
  m_sink.OnDocumentComplete();
  return true;
}

bool PKWMTHTMLView::GoBack() {
  if (m_back.empty()) return false;
  const KxString previous = m_back.back();
  const KxString current = m_location;
  if (!Load(previous, false)) return false;
  m_back.pop_back();
  if (!current.IsEmpty()) m_forward.push_back(current);
  return true;
}

bool PKWMTHTMLView::GoForward() {
  if (m_forward.empty()) return false;
  const KxString next = m_forward.back();
  const KxString current = m_location;
  if (!Load(next, false)) return false;
  m_forward.pop_back();
  if (!current.IsEmpty()) m_back.push_back(current);
  return true;
}

void PKWMTHTMLView::Relayout() {
  if (!m_document) return;
  RECT client{0, 0, 400, 300};
  if (m_host.GetHandle()) ::GetClientRect(m_host.GetHandle(), &client);
  const int width = std::max<int>(client.right - client.left, 50);
  m_painter->SetClient(width, std::max<int>(client.bottom - client.top, 50));
  m_document->render(width);
}

int PKWMTHTMLView::DocumentHeight() const {
  return (m_document ? m_document->height() : 0) + (m_problem.IsEmpty() ? 0 : kMessageBarHeight);
}

void PKWMTHTMLView::Draw(HDC dc, int scroll, const RECT& client) {
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  int top = 0;
  if (!m_problem.IsEmpty()) {
    // The message of a refused or failed page stays on top until the next page.
    RECT bar{client.left, client.top, client.right, client.top + kMessageBarHeight};
    HBRUSH brush = ::CreateSolidBrush(RGB(0xFF, 0xF4, 0xC0));
    ::FillRect(dc, &bar, brush);
    ::DeleteObject(brush);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0x60, 0x30, 0x00));
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::TextOutA(dc, 6, 4, m_problem.GetStr(), static_cast<int>(std::strlen(m_problem.GetStr())));
    ::SelectObject(dc, old);
    top = kMessageBarHeight;
  }
  if (!m_document) return;
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, client.left, client.top + top, client.right, client.bottom);
  litehtml::position clip(0, scroll, client.right - client.left, client.bottom - client.top);
  m_document->draw(reinterpret_cast<litehtml::uint_ptr>(dc), 0, top - scroll, &clip);
  ::RestoreDC(dc, saved);
}

void PKWMTHTMLView::OnMouseMove(int x, int y, int scroll) {
  if (!m_document) return;
  litehtml::position::vector redraw;
  const int top = m_problem.IsEmpty() ? 0 : kMessageBarHeight;
  if (m_document->on_mouse_over(x, y + scroll - top, x, y - top, redraw) && m_host.GetHandle())
    ::InvalidateRect(m_host.GetHandle(), nullptr, FALSE);
  m_painter->TakeCursorChange();
  ::SetCursor(::LoadCursorA(nullptr, m_painter->Cursor() == "pointer" ? IDC_HAND : IDC_ARROW));
}

void PKWMTHTMLView::OnClick(int x, int y, int scroll) {
  if (!m_document) return;
  const int top = m_problem.IsEmpty() ? 0 : kMessageBarHeight;
  const int docX = x, docY = y + scroll - top;
  // Inputs: a text input takes the focus, a submit button sends its form.
  litehtml::element::ptr hit = m_document->root()->get_element_by_point(docX, docY, x, y - top);
  litehtml::element::ptr input;
  for (litehtml::element::ptr el = hit; el; el = el->parent())
    if (IsTag(el, "input") || IsTag(el, "button")) {
      input = el;
      break;
    }
  if (input) {
    const std::string type = Lower(input->get_attr("type", IsTag(input, "button") ? "submit" : "text"));
    if (type == "submit" || type == "image") {
      SubmitForm(input);
      return;
    }
    if (type == "text" || type == "password") {
      m_focus = input;
      return;
    }
  }
  litehtml::position::vector redraw;
  m_document->on_mouse_over(docX, docY, x, y - top, redraw);
  m_document->on_lbutton_down(docX, docY, x, y - top, redraw);
  m_document->on_lbutton_up(docX, docY, x, y - top, redraw);
  const std::string clicked = m_painter->TakeClicked();
  if (!clicked.empty()) Navigate(KxString(clicked.c_str()));
}

void PKWMTHTMLView::SetInputValue(const std::shared_ptr<litehtml::element>& input, const std::string& value) {
  if (!input) return;
  input->set_attr("value", value.c_str());
  if (m_host.GetHandle()) ::InvalidateRect(m_host.GetHandle(), nullptr, FALSE);
}

bool PKWMTHTMLView::OnChar(unsigned code) {
  if (!m_focus) return false;
  std::string value = m_focus->get_attr("value", "");
  if (code == '\b') {
    // The last character, a whole UTF-8 sequence.
    while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xC0) == 0x80) value.pop_back();
    if (!value.empty()) value.pop_back();
  } else if (code == '\r') {
    SubmitForm(m_focus);
    return true;
  } else if (code >= 0x20 && code < 0x7F) {
    value += static_cast<char>(code);
  } else {
    return code >= 0x80;  // text of other code pages comes as typed text, not as keys
  }
  SetInputValue(m_focus, value);
  return true;
}

void PKWMTHTMLView::SubmitForm(const std::shared_ptr<litehtml::element>& from) {
  litehtml::element::ptr form;
  for (litehtml::element::ptr el = from; el; el = el->parent())
    if (IsTag(el, "form")) {
      form = el;
      break;
    }
  if (!form) return;
  // The named inputs in order, URL-encoded: the query of a form sent by GET,
  // the body of one sent by POST. A form that carries a password is always
  // sent by POST, whatever its method says: a password never goes into an
  // address (addresses are kept in the history and the logs).
  std::string query;
  bool password = false;
  auto escape = [](const std::string& s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
        out += static_cast<char>(c);
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    return out;
  };
  Walk(form, [&](const litehtml::element::ptr& el) {
    if (!IsTag(el, "input")) return;
    const char* name = el->get_attr("name");
    const std::string type = Lower(el->get_attr("type", "text"));
    if (!name || !*name || ((type == "submit" || type == "image") && el != from)) return;
    if ((type == "checkbox" || type == "radio") && !el->get_attr("checked")) return;
    if (type == "password" && *el->get_attr("value", "")) password = true;
    if (!query.empty()) query += '&';
    query += escape(name) + "=" + escape(el->get_attr("value", ""));
  });
  std::string action = form->get_attr("action", "");
  if (action.empty()) action = m_location.GetStr();
  if (password || Lower(form->get_attr("method", "get")) == "post") {
    Navigate(KxString(action.c_str()), &query);
    return;
  }
  const size_t mark = action.find('?');
  if (mark != std::string::npos) action.resize(mark);
  Navigate(KxString((action + "?" + query).c_str()));
}

bool PKWMTHTMLView::TranslateAccelerator(const MSG* msg) {
  if (!msg || !m_host.GetHandle() || !m_browserShown) return false;
  if (msg->message == WM_CHAR) return OnChar(static_cast<unsigned>(msg->wParam));
  const bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
  if (msg->message == WM_SYSKEYDOWN || (msg->message == WM_KEYDOWN && alt)) {
    if (msg->wParam == VK_LEFT) return GoBack() || true;
    if (msg->wParam == VK_RIGHT) return GoForward() || true;
    return false;
  }
  if (msg->message != WM_KEYDOWN) return false;
  RECT client{};
  ::GetClientRect(m_host.GetHandle(), &client);
  const int page = std::max<int>(client.bottom - client.top - kLineStep, kLineStep);
  const int at = m_host.GetScroll();
  switch (msg->wParam) {
    case VK_UP: m_host.SetScroll(at - kLineStep); return true;
    case VK_DOWN: m_host.SetScroll(at + kLineStep); return true;
    case VK_PRIOR: m_host.SetScroll(at - page); return true;
    case VK_NEXT:
    case VK_SPACE:
      if (m_focus && msg->wParam == VK_SPACE) return false;  // a space typed into an input
      m_host.SetScroll(at + page);
      return true;
    case VK_HOME:
      if (m_focus) return false;
      m_host.SetScroll(0);
      return true;
    case VK_END:
      if (m_focus) return false;
      m_host.SetScroll(DocumentHeight());
      return true;
    case VK_BACK:
      if (m_focus) return false;  // the character message edits the input
      GoBack();
      return true;
    case VK_F5: Refresh(); return true;
    case VK_TAB: {
      // The next text input of the page takes the focus.
      if (!m_document) return false;
      std::vector<litehtml::element::ptr> inputs;
      Walk(m_document->root(), [&](const litehtml::element::ptr& el) {
        if (!IsTag(el, "input")) return;
        const std::string type = Lower(el->get_attr("type", "text"));
        if (type == "text" || type == "password") inputs.push_back(el);
      });
      if (inputs.empty()) return false;
      auto it = std::find(inputs.begin(), inputs.end(), m_focus);
      m_focus = it == inputs.end() || it + 1 == inputs.end() ? inputs.front() : *(it + 1);
      return true;
    }
    default: return false;
  }
}

// ---- The page watcher ----

bool PKWIESink::OnBeforeNavigate2(const KxString& address) {
  if (!m_view) return false;
  const std::string shown = Lower(m_view->GetLocation().GetStr());
  const std::string next = address.GetStr();
  if (shown.find("materialview.html") == std::string::npos) return false;
  const size_t dot = next.rfind('.');
  if (dot == std::string::npos || Lower(next.substr(dot)) != ".dat") return false;
  // A material elsewhere is not fetched: the page load refuses the address.
  if (!pkIsServiceAddress(address)) return false;
  PKMaterialPalette* palette = m_view->GetOwner();
  if (!palette) palette = pkGetMaterialPalette();
  if (!palette) return true;
  PKWURLDownloadDlg& download = palette->GetDownloadDialog();
  if (!download.GetHandle()) {
    download.SetURL(address);
    if (download.DoModal(kxwGetMainWnd()) != 1) {
      uint32_t alertId = 0;
      if (download.State() == PKWURLDownloadDlg::kStateCancelled) alertId = kAlertDownloadCancelled;
      if (download.State() == PKWURLDownloadDlg::kStateFailed) alertId = kAlertDownloadFailed;
      if (alertId) {
        KxAlert alert;
        alert.SetAlertID(alertId, 0);
        alert.doAlert(nullptr);
      }
    }
  }
  // The page never opens the material file itself.
  return true;
}

void PKWIESink::OnDocumentComplete() {
  if (!m_view) return;
  if (!m_view->IsBrowserShown()) m_view->ShowBrowser(1);
  if (ReadMaterialInfo()) {
    // The palette's exchange uploads the upload box's first entry to the place
    // the block names; without a running exchange the page stays as it is.
    PKMaterialPalette* palette = m_view->GetOwner();
    if (!palette || !palette->CanUploadExtranetPage()) return;
    m_view->ShowBrowser(0);
    PKRelaydeskAccount account;
    if (PKRelaydeskPreferences* store = pkGetNetworkPreferences()) store->ReadAccount(account);
    int ended = 0;
    if (palette->UploadExtranetPage(*this, account.passive, 21, &ended)) {
      m_view->Navigate(m_confirmURL);
      return;
    }
    const uint32_t alertId = ended == 2 ? uint32_t(kAlertUploadCancelled) : ended == 0 ? uint32_t(kAlertUploadFailed) : 0u;
    if (alertId) {
      KxAlert alert;
      alert.SetAlertID(alertId, 0);
      alert.doAlert(nullptr);
    }
    m_view->GoBack();
    return;
  }
  const int found = ReadLoginFields(kFoundLogout | kFoundID | kFoundPassword);
  if (found == 0) {
    KxString news, index;
    GetExtranetPageAddresses(&news, &index);
    std::string start = index.GetStr();
    const size_t lineFeed = start.find('\n');
    if (lineFeed != std::string::npos) start.resize(lineFeed);
    if (start == m_view->GetLocation().GetStr()) ReadLoginFields(kFilledID | kFilledPassword);
  } else if (found & kFoundLogout) {
    m_view->ShowBrowser(0);
    KxString news, index;
    GetExtranetPageAddresses(&news, &index);
    m_view->Navigate(index);
  }
}

bool PKWIESink::ReadMaterialInfo() {
  litehtml::document* doc = m_view ? m_view->GetDocument() : nullptr;
  if (!doc || !doc->root()) return false;
  enum Label { kSmall, kLarge, kReal, kAddress, kUser, kPassword, kConfirm, kLabelCount };
  static const char* const kLabels[kLabelCount] = {
      "イメージファイル名(小)", "イメージファイル名(大)", "実ファイルのファイル名", "ftp アドレス", "ftp UID",
      "ftp PWD", "確認URL"};
  std::string found[8];  // small, large, real, server, folder, user, password, confirmation
  bool inside = false;
  Walk(doc->root(), [&](const litehtml::element::ptr& el) {
    if (IsTag(el, "input")) {
      const char* name = el->get_attr("name", "");
      if (!inside && EqualNoCase(name, "beginJVKMaterialCCCInfo")) inside = true;
      else if (inside && EqualNoCase(name, "endJVKMaterialCCCInfo")) inside = false;
      return;
    }
    if (!inside || !IsTag(el, "table")) return;
    std::vector<litehtml::element::ptr> rows;
    CollectRows(el, rows, true);
    for (const litehtml::element::ptr& row : rows) {
      bool pending[kLabelCount] = {};
      for (size_t c = 0; c < row->get_children_count(); ++c) {
        litehtml::element::ptr cell = row->get_child(static_cast<int>(c));
        if (!IsTag(cell, "td") && !IsTag(cell, "th")) continue;
        const std::string text = OuterText(cell);
        if (text.empty()) {
          std::fill(std::begin(pending), std::end(pending), false);
          continue;
        }
        bool taken = false;
        for (int label = kSmall; label <= kPassword && !taken; ++label) {
          if (!pending[label]) continue;
          taken = true;
          if (label == kAddress) {
            const size_t slash = text.rfind('/');
            if (slash == std::string::npos) continue;  // stays pending for the next cell
            found[3] = text.substr(0, slash);
            found[4] = text.substr(slash);
          } else {
            found[label == kUser ? 5 : label == kPassword ? 6 : label] = text;
          }
          pending[label] = false;
        }
        if (taken) continue;
        if (pending[kConfirm]) {
          Walk(cell, [&](const litehtml::element::ptr& inner) {
            if (found[7].empty() && IsTag(inner, "a")) found[7] = inner->get_attr("href", "");
          });
          pending[kConfirm] = false;
          continue;
        }
        for (int label = 0; label < kLabelCount; ++label)
          if (text == kLabels[label]) pending[label] = true;
      }
    }
  });
  for (const std::string& value : found)
    if (value.empty()) return false;
  m_smallImage = Utf8ToAnsi(found[0]).c_str();
  m_largeImage = Utf8ToAnsi(found[1]).c_str();
  m_realFile = Utf8ToAnsi(found[2]).c_str();
  m_ftpServer = Utf8ToAnsi(found[3]).c_str();
  m_ftpFolder = Utf8ToAnsi(found[4]).c_str();
  m_ftpUser = Utf8ToAnsi(found[5]).c_str();
  m_ftpPassword = Utf8ToAnsi(found[6]).c_str();
  m_confirmURL = m_view->Resolve(found[7]).c_str();
  return true;
}

bool PKWIESink::ExtractBetween(std::string& out, const std::string& text, const std::string& begin,
                               const std::string& end) {
  out.clear();
  const size_t b = text.find(begin);
  if (b == std::string::npos) return false;
  const size_t e = text.find(end, b + begin.size());
  if (e == std::string::npos) return false;
  out = text.substr(b + begin.size(), e - b - begin.size());
  return true;
}

int PKWIESink::ReadLoginFields(int flags) {
  litehtml::document* doc = m_view ? m_view->GetDocument() : nullptr;
  if (!doc || !doc->root()) return 0;
  std::vector<litehtml::element::ptr> inputs;
  Walk(doc->root(), [&](const litehtml::element::ptr& el) {
    if (IsTag(el, "input")) inputs.push_back(el);
  });
  PKRelaydeskAccount stored;
  PKRelaydeskPreferences* store = pkGetNetworkPreferences();
  if (store) store->ReadAccount(stored);
  const std::string body = OuterHtml(FindBody(doc->root()));
  struct Pair {
    int flag;
    const char* begin;
    const char* end;
    const char* placeholder;
    std::string beginText;
    int beginIndex = -1;
    std::string read;
  } pairs[2] = {{kFoundID, "beginUID", "endUID", "txJVKOAUID", {}, -1, {}},
                {kFoundPassword, "beginPWD", "endPWD", "txJVKOAPWD", {}, -1, {}}};
  int result = 0;
  for (int i = 0; i < static_cast<int>(inputs.size()); ++i) {
    const litehtml::element::ptr& input = inputs[i];
    const char* name = input->get_attr("name", "");
    if ((flags & kFoundLogout) && EqualNoCase(name, "closeDialogBox")) result |= kFoundLogout;
    for (Pair& pair : pairs) {
      if (!(flags & pair.flag)) continue;
      if (EqualNoCase(name, pair.begin)) {
        pair.beginText = OuterHtml(input);
        pair.beginIndex = i;
      } else if (EqualNoCase(name, pair.end)) {
        std::string between;
        if (i == pair.beginIndex + 1 && pair.beginIndex >= 0 &&
            ExtractBetween(between, body, pair.beginText, OuterHtml(input)) && between != pair.placeholder) {
          pair.read = between;
          result |= pair.flag;
        }
        pair.beginText.clear();
        pair.beginIndex = -1;
      }
    }
    const std::string value = input->get_attr("value", "");
    if ((flags & kFilledID) && EqualNoCase(name, "txIUID") && (value.empty() || value == "txJVKOAUID")) {
      m_view->SetInputValue(input, pkAnsiToUtf8(stored.account.GetStr()));
      result |= kFilledID;
    }
    if ((flags & kFilledPassword) && EqualNoCase(name, "txIPWD") && (value.empty() || value == "txJVKOAPWD")) {
      m_view->SetInputValue(input, pkAnsiToUtf8(stored.password.GetStr()));
      result |= kFilledPassword;
    }
  }
  if ((result & kFoundID) && (result & kFoundPassword) && store)
    store->StoreFromPage(KxString(Utf8ToAnsi(pairs[0].read).c_str()), KxString(Utf8ToAnsi(pairs[1].read).c_str()));
  return result;
}

}  // namespace PKTOOL
