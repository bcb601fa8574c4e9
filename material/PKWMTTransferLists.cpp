/*
 * Shows the palette's transfer records and its two file queues as list views over a common base.
 * The base owns the row mechanics: a derived view's Fill builds a record and passes it to
 * AppendRow, the control keeps the pointer in the row's lParam, and notifications come back
 * through ProcessWindowMessage to the derived GetRowText, GetRowImage, DeleteRecord and click
 * handlers. A record lives as long as its row. Changes are made in the palette or its session
 * first, and the rows are then filled again from there. Both views keep their order in m_sortKey,
 * one field bit plus kDescending, which CompareRecords reads.
 */
#include "PKWMTTransferLists.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "KxAlert.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKCmdUI.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKMaterialModule.h"
#include "PKMaterialPaletteMenu.h"
#include "kxThrowError.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/shell.h"
#include "win32/shlobj.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr UINT kReflectedNotify = 0x2000 + WM_NOTIFY;
constexpr uint32_t kAskRemoveFromSendBox = 0xD0002580u;
constexpr uint32_t kAskRemoveFromUploadBox = 0xD0002581u;
constexpr uint32_t kTextFolder = 9100, kTextReceived = 9101, kTextEnded = 9103, kTextNotYet = 9104;
constexpr uint32_t kTextToneFile = 9105;
constexpr int kMenuArrange = 4, kMenuView = 5;
constexpr int kIconEdge = 58;

KxString Text(uint32_t id) {
  KxString text;
  LoadMaterialString(text, id);
  return text;
}

int Ask(uint32_t id, HWND owner) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  return alert.doAlert(owner);
}

// The records' strings are the row's own: a refresh of the palette's lists
// never leaves a row pointing into freed records.
char* Dup(const char* text) { return text ? strdup(text) : nullptr; }

// The plain copy takes over the numbers and, for a moment, the original's string pointers. Each
// string is then replaced by a duplicate, and next is cleared so the copy is not tied to the
// palette's chain. A string field added to the record must be entered here and in FreeRecord
// alike.
_PKNReceivedListEntry* CopyRecord(const _PKNReceivedListEntry& r) {
  auto* copy = new _PKNReceivedListEntry(r);
  copy->next = nullptr;
  for (char** field : {&copy->code, &copy->sender, &copy->senderName, &copy->status, &copy->location, &copy->user,
                       &copy->password, &copy->phrase, &copy->sendComment, &copy->receiveComment})
    *field = Dup(*field);
  return copy;
}

_PKNSentListEntry* CopyRecord(const _PKNSentListEntry& r) {
  auto* copy = new _PKNSentListEntry(r);
  copy->next = nullptr;
  for (char** field : {&copy->code, &copy->receiver, &copy->receiverName, &copy->status, &copy->location,
                       &copy->user, &copy->password, &copy->sendComment, &copy->receiveComment})
    *field = Dup(*field);
  return copy;
}

// Undoes CopyRecord: the strings came from strdup and go through free, the record came from new
// and goes through delete. Null fields and a null record are accepted.
void FreeRecord(_PKNReceivedListEntry* r) {
  if (!r) return;
  for (char* field : {r->code, r->sender, r->senderName, r->status, r->location, r->user, r->password, r->phrase,
                      r->sendComment, r->receiveComment})
    std::free(field);
  delete r;
}

void FreeRecord(_PKNSentListEntry* r) {
  if (!r) return;
  for (char* field : {r->code, r->receiver, r->receiverName, r->status, r->location, r->user, r->password,
                      r->sendComment, r->receiveComment})
    std::free(field);
  delete r;
}

const char* Safe(const char* text) { return text ? text : ""; }

// Brings a wide difference down to -1, 0 or 1. A size difference of 3000000000 does not fit an
// int, so a plain cast could turn the order round.
int Sign(int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

std::string FileTitle(const KxFilePath& path) {
  // Separators at the end are dropped first, so "tones/dots.tne/" gives "dots.tne" and not an
  // empty name.
  std::string name = path.GetPathString().GetStr();
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  return name;
}

// The name alone decides, without regard to case: "dots.TNE" passes, while "tne" without a dot
// does not. The file is not opened here.
bool IsToneFile(const KxFilePath& path) {
  const std::string name = FileTitle(path);
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && strcasecmp(name.c_str() + dot + 1, "tne") == 0;
}

// A tone file's icon: the tone drawn by the screen-tone library at the active
// page's standard resolution, else the file's shell icon on the icon's white.
HBITMAP MakeToneIconBitmap(const KxFilePath& path) {
  // The drawing must go back through DeleteOffscreen, hence the special deleter. The pointer stays
  // empty when no tone drawing function is registered.
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> preview(nullptr, &KxVOffscreen::DeleteOffscreen);
  if (const auto make = pkGetTonePreviews().make) {
    const PKAppHost* app = pkGetAppHost();
    // Without a program host the tone is drawn at 600.
    preview.reset(make(path, kIconEdge, kIconEdge, app ? app->GetPageResolutionStandard() : 600.0));
  }
  return preview ? MakeIconBitmap(preview.get(), nullptr) : MakeIconBitmap(nullptr, &path);
}

// The image list the shell answers with belongs to the system and must not be destroyed. The icon
// taken from it is a new one, which the caller has to destroy; null means the shell gave none.
HICON ShellIcon(const char* path, UINT size, DWORD attributes = 0, UINT extra = 0) {
  SHFILEINFOA info{};
  auto list = reinterpret_cast<HIMAGELIST>(
      ::SHGetFileInfoA(path, attributes, &info, sizeof info, SHGFI_SYSICONINDEX | size | extra));
  return list ? ::ImageList_GetIcon(list, info.iIcon, ILD_NORMAL) : nullptr;
}

HIMAGELIST MakeImageList(int width, int height, UINT size) {
  HIMAGELIST list = ::ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 999);
  if (!list) return nullptr;
  ::ImageList_SetBkColor(list, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  // Image 0: the system folder's icon, which folders show in details mode.
  char system[MAX_PATH] = "";
  ::GetWindowsDirectoryA(system, sizeof system);
  // With SHGFI_USEFILEATTRIBUTES the shell goes by the directory attribute and does not look at
  // the disk, so "/" is good enough when the system folder's name is not available.
  HICON icon = ShellIcon(system[0] ? system : "/", size, FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES);
  if (icon) {
    ::ImageList_AddIcon(list, icon);
    ::DestroyIcon(icon);
  }
  return list;
}

}  // namespace

// ---- What the lists share ----

std::string PKWMTTransferListView::RowText(int row, int column) const {
  // At most 511 characters come back; longer cell texts are cut.
  char text[512] = "";
  ListViewGetItemText(row, column, text, sizeof text);
  return text;
}

// Takes over the record in every case: the new row owns it, or it is freed here before the error
// is thrown. Callers must not touch it after a failure.
void PKWMTTransferListView::AppendRow(void* record) {
  LVITEMA row{};
  row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  row.iItem = GetItemCount();
  row.pszText = LPSTR_TEXTCALLBACKA;
  row.iImage = I_IMAGECALLBACK;
  row.lParam = reinterpret_cast<LPARAM>(record);
  const int at = static_cast<int>(::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)));
  if (at < 0) {
    DeleteRecord(record);
    kxThrowError(87);
  }
  // Every column's text comes on request.
  for (int column = 1; column < m_columns; ++column) {
    LVITEMA sub{};
    sub.iSubItem = column;
    sub.pszText = LPSTR_TEXTCALLBACKA;
    ::SendMessageA(m_hWnd, LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&sub));
  }
}

// The control hands over the lParams of two rows and the view that Sort passed along, so the
// static function can reach the view's own comparison.
int CALLBACK PKWMTTransferListView::CompareRows(LPARAM a, LPARAM b, LPARAM list) {
  return reinterpret_cast<PKWMTTransferListView*>(list)->CompareRecords(reinterpret_cast<void*>(a),
                                                                         reinterpret_cast<void*>(b));
}

void PKWMTTransferListView::Sort() {
  if (m_hWnd) ::SendMessageA(m_hWnd, LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&CompareRows));
}

// An open transfer window or an open list window counts as running. Callers that change queues or
// records ask this first and stop on true; with alert set the user has been told by then.
bool PKWMTTransferListView::TransferRunning(bool alert) const {
  const bool running = m_palette && (m_palette->IsTransferWindowOpen() || m_palette->IsListWindowOpen());
  if (running && alert) Ask(PKMaterialPalette::kAlertTransferRunning, kxwGetMainWnd());
  return running;
}

void PKWMTTransferListView::ForgetRows() {
  for (int row = 0, n = GetItemCount(); row < n; ++row) {
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (::SendMessageA(m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) && item.lParam) {
      DeleteRecord(reinterpret_cast<void*>(item.lParam));
      // Deleting the row later sends LVN_DELETEITEM with this value; zero makes DeleteRecord do
      // nothing, where the old pointer would be freed twice.
      item.lParam = 0;
      ::SendMessageA(m_hWnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
}

int PKWMTTransferListView::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                                DWORD mapId) {
  // Only message map 0 is served here.
  if (mapId) return 0;
  if (message == WM_DESTROY) {
    // The control drops its rows after the wrapper let go of the window.
    ForgetRows();
    return 0;
  }
  // Everything but the list's own notifications goes on to the base view.
  if (message != kReflectedNotify || !lParam)
    return PKWMaterialListView::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  HWND owner = ::GetParent(m_hWnd);
  *result = 0;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      void* record = reinterpret_cast<void*>(info->item.lParam);
      // A row's data may be missing from the notification and is then fetched by row number. If
      // there is none either, the request counts as handled and nothing is filled in.
      if (!record) record = RowData(info->item.iItem);
      if (!record) return 1;
      pkMaterialGuard(owner, [&] {
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
          KxString text;
          GetRowText(record, info->item.iSubItem, text);
          // Cuts the text to the control's buffer, terminator included.
          std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", text.GetStr());
        }
        if (info->item.mask & LVIF_IMAGE) info->item.iImage = GetRowImage(record);
      });
      return 1;
    }
    case LVN_DELETEITEM:
      // The usual end of a record: it is freed whenever the control deletes its row, singly or
      // with all the others.
      pkMaterialGuard(owner, [&] { DeleteRecord(reinterpret_cast<void*>(reinterpret_cast<NMLISTVIEW*>(lParam)->lParam)); });
      return 1;
    case LVN_COLUMNCLICK:
      pkMaterialGuard(owner, [&] { OnColumnClick(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem); });
      return 1;
    case NM_DBLCLK: {
      LVHITTESTINFO hit{};
      ::GetCursorPos(&hit.pt);
      ::ScreenToClient(m_hWnd, &hit.pt);
      const int row = static_cast<int>(::SendMessageA(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      // Only a click on an item's icon or text, or its state image, passes the test; the empty
      // part of the list does nothing.
      if (row >= 0 && (hit.flags & LVHT_ONITEM)) pkMaterialGuard(owner, [&] { OnDoubleClick(row); });
      return 1;
    }
    default: return 0;
  }
}

// ---- The sent and received lists ----

PKWMTSendAndRecvListView::PKWMTSendAndRecvListView(PKWMaterialPalette* palette) : PKWMTTransferListView(palette) {
  // Key 16 is the date, which Compare puts newest first.
  m_sortKey = 16;
}

PKWMTSendAndRecvListView::~PKWMTSendAndRecvListView() { FreeDownloads(); }

// The copies outlive DownloadSelected because the palette is given pointers to them. They go when
// the next download begins or the view ends.
void PKWMTSendAndRecvListView::FreeDownloads() {
  for (_PKNReceivedListEntry* record : m_downloads) FreeRecord(record);
  m_downloads.clear();
}

void PKWMTSendAndRecvListView::OnAttach() {
  // The order here fixes the column numbers that GetRowText and the key table in OnColumnClick
  // rely on; a column moved or added must be changed in all three.
  static const struct {
    uint32_t text;
    int width;
  } kColumns[] = {{9064, 40}, {9060, 100}, {9061, 40}, {9062, 100}, {9063, 120}, {9065, 80}, {9066, 200}};
  int index = 0;
  for (const auto& c : kColumns) {
    KxString header = Text(c.text);
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = c.width;
    column.pszText = const_cast<char*>(header.GetStr());
    ::SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, index++, reinterpret_cast<LPARAM>(&column));
  }
  m_columns = index;
  // The view's type bits are replaced as a whole, since columns show only in report mode and the
  // types are not independent flags.
  const LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
  ::SetWindowLongA(m_hWnd, GWL_STYLE, (style & ~LVS_TYPEMASK) | LVS_REPORT);
  ::SendMessageA(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

// Zero stands for no list: nothing is shown, or the shown item is not an exchange list. The kind
// is checked before the cast.
int PKWMTSendAndRecvListView::ShownList() const {
  if (!m_shown || !(m_shown->GetKind() & PKWMTItem::kKindExchangeList)) return 0;
  return static_cast<const PKWMTListItem*>(m_shown)->GetList();
}

void PKWMTSendAndRecvListView::ShowItem(PKWMTItem* item) {
  ::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
  m_shown = item;
  Fill();
  Sort();
}

void PKWMTSendAndRecvListView::Refresh() {
  ::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
  Fill();
  Sort();
}

KxString PKWMTSendAndRecvListView::FormatDate(const char* code) {
  // The first 14 characters are cut up by place without checking that they are digits:
  // "12345678901234" becomes "1234/56/78 90:12:34". A shorter or null code gives an empty text.
  // The fixed width lets Compare order dates as plain strings.
  if (!code || std::strlen(code) < 14) return KxString();
  const std::string c(code, 14);
  const std::string date = c.substr(0, 4) + "/" + c.substr(4, 2) + "/" + c.substr(6, 2) + " " + c.substr(8, 2) + ":" +
                           c.substr(10, 2) + ":" + c.substr(12, 2);
  return KxString(date.c_str());
}

KxString PKWMTSendAndRecvListView::StripBreaks(const char* text) {
  std::string out = text ? text : "";
  // Each mark becomes one space, so "a<br><br>b" ends up with two. Only the lower-case form is
  // replaced.
  for (size_t at = out.find("<br>"); at != std::string::npos; at = out.find("<br>", at + 1)) out.replace(at, 4, " ");
  return KxString(out.c_str());
}

void PKWMTSendAndRecvListView::Fill() {
  if (!m_shown || !m_palette || !m_hWnd) return;
  const int list = ShownList();
  int counter = 1;
  if (list == PKWMTListItem::kReceiveList) {
    for (const _PKNReceivedListEntry* e = m_palette->GetReceivedRecords(); e; e = e->next) {
      auto* entry = new _ENTRY;
      // The row gets its own copy of the record; the date and comment are worked out once here, as
      // GetRowText and Compare ask for them often.
      entry->received = CopyRecord(*e);
      entry->date = FormatDate(e->code);
      entry->comment = StripBreaks(e->sendComment);
      entry->number = counter++;
      AppendRow(entry);
    }
  } else if (list == PKWMTListItem::kSendList) {
    for (const _PKNSentListEntry* e = m_palette->GetSentRecords(); e; e = e->next) {
      auto* entry = new _ENTRY;
      entry->sent = CopyRecord(*e);
      entry->date = FormatDate(e->code);
      entry->comment = StripBreaks(e->receiveComment);
      // The number rises after this row when the next record's location differs: locations A, A, B
      // give 1, 1, 2. Only neighbours are compared, so A, B, A would give 1, 2, 3.
      // DeleteSentTransfers relies on these numbers.
      entry->number = counter;
      // The records of one transfer (one FTP place, several receivers) share a number.
      if (e->next && std::strcmp(Safe(e->next->location), Safe(e->location)) != 0) ++counter;
      AppendRow(entry);
    }
  }
}

void PKWMTSendAndRecvListView::GetRowText(void* record, int column, KxString& out) {
  const _ENTRY& e = *static_cast<_ENTRY*>(record);
  const _PKNReceivedListEntry* r = e.received;
  const _PKNSentListEntry* s = e.sent;
  switch (column) {
    case 0: out.Format("%d", e.number); break;
    case 1: out = Safe(r ? r->senderName : s ? s->receiverName : nullptr); break;
    case 2: {
      const char* status = r ? r->status : s ? s->status : nullptr;
      // The stored status is compared with the program's own text for "received"; an equal one
      // shows as ended, anything else, a missing status included, as not yet.
      out = Text(status && std::strcmp(status, Text(kTextReceived).GetStr()) == 0 ? kTextEnded : kTextNotYet);
      break;
    }
    case 3: out = Safe(r ? r->sender : s ? s->receiver : nullptr); break;
    case 4: out = e.date; break;
    case 5: {
      // A size of zero is shown as a dash.
      const uint32_t size = r ? r->fileSize : s ? s->fileSize : 0;
      if (size == 0)
        out = "-";
      else
        out.ByteToString(size);
      break;
    }
    case 6: out = e.comment; break;
    default: out.Empty(); break;
  }
}

void PKWMTSendAndRecvListView::DeleteRecord(void* record) {
  auto* entry = static_cast<_ENTRY*>(record);
  if (!entry) return;
  // An entry holds either a received or a sent record; FreeRecord passes over the null one.
  FreeRecord(entry->received);
  FreeRecord(entry->sent);
  delete entry;
}

// The bits below kDescending choose one field and kDescending turns the result round. Received
// fields are used only when both rows are received ones. Texts are compared with case, unlike in
// the queue lists.
int PKWMTSendAndRecvListView::Compare(const _ENTRY& a, const _ENTRY& b, int key) {
  const bool received = a.received && b.received;
  auto text = [&](const _ENTRY& e, int k) -> const char* {
    if (received) {
      switch (k) {
        case 2: return Safe(e.received->senderName);
        case 4: return Safe(e.received->status);
        case 8: return Safe(e.received->sender);
        default: return e.comment.GetStr();
      }
    }
    if (!e.sent) return "";
    switch (k) {
      case 2: return Safe(e.sent->receiverName);
      case 4: return Safe(e.sent->status);
      case 8: return Safe(e.sent->receiver);
      default: return e.comment.GetStr();
    }
  };
  // Sizes are widened to 64 bits before they are subtracted, so the difference can be negative.
  auto size = [&](const _ENTRY& e) -> int64_t {
    return received ? e.received->fileSize : e.sent ? e.sent->fileSize : 0;
  };
  int result = 0;
  switch (key & ~kDescending) {
    case 1: result = Sign(int64_t{a.number} - b.number); break;
    case 32: result = Sign(size(a) - size(b)); break;
    // A later date first.
    case 16: result = std::strcmp(b.date.GetStr(), a.date.GetStr()); break;
    case 2:
    case 4:
    case 8:
    case 64: result = std::strcmp(text(a, key & ~kDescending), text(b, key & ~kDescending)); break;
    default: break;
  }
  return key & kDescending ? -result : result;
}

int PKWMTSendAndRecvListView::CompareRecords(void* a, void* b) {
  return Compare(*static_cast<_ENTRY*>(a), *static_cast<_ENTRY*>(b), m_sortKey);
}

void PKWMTSendAndRecvListView::OnColumnClick(int column) {
  static const int kKeys[] = {1, 2, 4, 8, 16, 32, 64};
  if (column < 0 || column > 6) return;
  const int key = kKeys[column];
  // Clicking the column already sorted by flips the direction; another column starts without
  // kDescending. As the view begins with key 16, the first click on the date column puts the
  // oldest first.
  m_sortKey = (m_sortKey & ~kDescending) == key ? m_sortKey ^ kDescending : key;
  Sort();
}

void PKWMTSendAndRecvListView::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui || group != PKMaterialPalette::kCommandGroup) return;
  const bool selected = !Rows(true).empty();
  // Download belongs to the receive list and delete to the send list, and each needs at least one
  // selected row.
  ui->Enable(kCmdDownload, 1, selected && ShownList() == PKWMTListItem::kReceiveList ? 1 : 0);
  ui->Enable(kCmdDeleteSent, 1, selected && ShownList() == PKWMTListItem::kSendList ? 1 : 0);
  ui->Enable(kMenuView, 0, 1);
  ui->Enable(kMenuArrange, 0, 0);
  for (int id : {44000, 44001, 44002, 44003, 44006, 44009, 44010, 44012, 44013, 44014, 44017, 44018, 44019, 44050,
                 44051, 44052, 44053, 44101, 44102, 44153, 44500})
    ui->Enable(id, 1, 0);
}

int PKWMTSendAndRecvListView::ExecuteCommand(int id) {
  switch (id) {
    case kCmdDeleteSent: DeleteSentTransfers(); return 1;
    case kCmdDownload: DownloadSelected(); return 1;
    default: return 0;
  }
}

void PKWMTSendAndRecvListView::DeleteSentTransfers() {
  const std::vector<int> selected = Rows(true);
  if (ShownList() != PKWMTListItem::kSendList || selected.empty() || !m_palette) return;
  // Asked before the confirmation, so the user is not questioned about something that cannot
  // start.
  if (TransferRunning(true)) return;
  HWND main = kxwGetMainWnd();
  if (Ask(kAskDeleteSent, main) != IDYES) return;
  PKRelaydeskSession& session = m_palette->GetSession();
  {
    KxWaitCursor wait;
    try {
      // A session that is already open is used as it stands. If opening fails, the error is
      // reported, the session is closed and no row is touched.
      if (!session.SessionHandle() && !session.Open(1)) {
        session.ReportError(main);
        session.Close();
        return;
      }
      // A set, so that several selected rows of one transfer count once.
      std::set<int> numbers;
      for (int row : selected)
        if (auto* e = static_cast<_ENTRY*>(RowData(row)); e && e->number != -1) numbers.insert(e->number);
      // Every row of a chosen transfer goes, each once.
      for (int number : numbers) {
        // All rows are searched, not just the selected ones. With rows numbered 1, 1, 2 and only
        // the first selected, both rows of transfer 1 are deleted and row 2 stays.
        for (int row : Rows(false)) {
          auto* e = static_cast<_ENTRY*>(RowData(row));
          if (!e || e->number != number) continue;
          if (e->sent) session.DeleteSentRecord(e->sent);
          // Marks the row as dealt with; the selection loop above passes over rows marked -1.
          e->number = -1;
        }
      }
    } catch (...) {
      // An exception ends the work at once: the session is closed and the lists are not fetched
      // again.
      if (session.HasError()) session.ReportError(main);
      session.Close();
      return;
    }
  }
  // The lists are fetched anew before the refresh, because Refresh fills the rows from the
  // palette's records and would otherwise bring the deleted ones back.
  m_palette->FetchLists(PKMaterialPalette::kListReceived | PKMaterialPalette::kListSent);
  m_palette->Refresh();
}

void PKWMTSendAndRecvListView::DownloadSelected() {
  const std::vector<int> selected = Rows(true);
  if (ShownList() != PKWMTListItem::kReceiveList || selected.empty() || !m_palette) return;
  if (TransferRunning(true)) return;
  // This frees the copies handed out by the last download, so it must stay behind the check for a
  // running transfer.
  FreeDownloads();
  for (int row : selected)
    if (auto* e = static_cast<_ENTRY*>(RowData(row)); e && e->received) m_downloads.push_back(CopyRecord(*e->received));
  m_palette->ReceiveRecords(std::vector<const _PKNReceivedListEntry*>(m_downloads.begin(), m_downloads.end()));
}

// ---- The send box and the upload box ----


PKWMTQueueListView::PKWMTQueueListView(PKWMaterialPalette* palette, bool uploadBox)
    : PKWMTTransferListView(palette), m_upload(uploadBox) {
  m_sortKey = 1;
}

PKWMTQueueListView::~PKWMTQueueListView() {
  if (m_large) ::ImageList_Destroy(m_large);
  if (m_small) ::ImageList_Destroy(m_small);
}

void PKWMTQueueListView::OnAttach() {
  static const struct {
    uint32_t text;
    int width;
  } kColumns[] = {{9050, 150}, {9051, 100}, {9052, 300}};
  int index = 0;
  for (const auto& c : kColumns) {
    KxString header = Text(c.text);
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = c.width;
    column.pszText = const_cast<char*>(header.GetStr());
    ::SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, index++, reinterpret_cast<LPARAM>(&column));
  }
  m_columns = index;
  // Both lists survive a new attachment. They are shared with the control, which therefore leaves
  // them to the destructor.
  if (!m_large) m_large = MakeImageList(kLargeEdge, kLargeEdge, SHGFI_LARGEICON);
  if (!m_small) m_small = MakeImageList(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), SHGFI_SMALLICON);
  ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(m_large));
  ::SendMessageA(m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_small));
}

int PKWMTQueueListView::IsDetails() const {
  return m_hWnd && (::GetWindowLongA(m_hWnd, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT ? 1 : 0;
}

int PKWMTQueueListView::QueueSize() const {
  if (!m_palette) return 0;
  return static_cast<int>(m_upload ? m_palette->GetUploadQueue().size() : m_palette->GetSendQueue().size());
}

// Needs a palette and an index below QueueSize; Fill checks both before calling.
KxFilePath PKWMTQueueListView::QueuePath(int index) const {
  return m_upload ? m_palette->GetUploadPath(index) : m_palette->GetSendPath(index);
}

void PKWMTQueueListView::RemoveQueuePath(const KxFilePath& path) {
  if (m_upload)
    m_palette->RemoveUploadPath(path);
  else
    m_palette->RemoveSendPath(path);
}

void PKWMTQueueListView::ResetImages() {
  // Images are taken from the end until only image 0, the folder icon made by MakeImageList, is
  // left.
  for (HIMAGELIST list : {m_large, m_small})
    if (list)
      while (::ImageList_GetImageCount(list) > 1) ::ImageList_Remove(list, ::ImageList_GetImageCount(list) - 1);
}

void PKWMTQueueListView::ShowItem(PKWMTItem* item) {
  ::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
  ResetImages();
  m_shown = item;
  Fill();
}

// An entry's image number counts in the large or the small list depending on the view mode, so a
// change of mode needs every row made again.
void PKWMTQueueListView::Rebuild() {
  ::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0);
  ResetImages();
  Fill();
  Sort();
}

std::unique_ptr<PKWMTQueueListView::_ENTRY> PKWMTQueueListView::MakeEntry(const KxFilePath& path) {
  auto entry = std::make_unique<_ENTRY>();
  entry->path = path;
  // The order matters: a material folder is recognised first, then a tone file, in the upload box
  // only, and the rest must open as a plain folder. Null means the path gets no row.
  if (PKMaterial::IsMaterialFolder(path)) {
    entry->material = std::make_unique<PKMaterial>();
    if (!entry->material->Open(path)) return nullptr;
  } else if (m_upload && IsToneFile(path)) {
    // A screen-tone file is read as a tone, which names its row; one that
    // holds no readable tone gets none.
    entry->tone = 1;
    // Without a registered name reader no tone file can be listed.
    const auto readName = pkGetTonePreviews().name;
    if (!readName || !readName(path.GetPathString().GetStr(), &entry->toneName)) return nullptr;
  } else {
    entry->folder = std::make_unique<PKMaterialFolder>();
    if (!entry->folder->Open(path, 0)) return nullptr;
  }
  return entry;
}

void PKWMTQueueListView::AddImage(_ENTRY& entry) {
  // Takes over the bitmap: the image list keeps its own copy, so the handle is deleted. Pure
  // magenta becomes the transparent part. False lets the caller try another picture.
  auto addBitmap = [&](HIMAGELIST list, HBITMAP bitmap) {
    if (!list || !bitmap) return false;
    entry.image = ::ImageList_GetImageCount(list);
    ::ImageList_AddMasked(list, bitmap, RGB(0xFF, 0x00, 0xFF));
    ::DeleteObject(bitmap);
    return true;
  };
  auto addIcon = [&](HIMAGELIST list, HICON icon) {
    if (!list || !icon) return false;
    // The number of images before adding is the new image's index: with only the folder icon
    // present it is 1.
    entry.image = ::ImageList_GetImageCount(list);
    ::ImageList_AddIcon(list, icon);
    ::DestroyIcon(icon);
    return true;
  };
  if (!IsDetails()) {
    if (entry.material)
      addBitmap(m_large, entry.material->GetIconBitmap());
    else if (entry.folder)
      addBitmap(m_large, entry.folder->GetIconBitmap());
    else
      addBitmap(m_large, MakeToneIconBitmap(entry.path));
    return;
  }
  if (entry.folder) {
    // In details mode all folders share image 0, so no image is added for them.
    entry.image = 0;
  } else if (entry.material) {
    // The picture for the material's kind is preferred; the shell's small icon steps in when there
    // is none.
    if (!addBitmap(m_small, entry.material->LoadKindPicture(kxwGetInstanceHandle())))
      addIcon(m_small, entry.material->GetShellSmallIcon());
  } else {
    addIcon(m_small, ShellIcon(entry.path.GetPathString().GetStr(), SHGFI_SMALLICON));
  }
}

void PKWMTQueueListView::Fill() {
  if (!m_shown || !m_palette || !m_hWnd) return;
  if (m_upload) {
    // Rows whose file went or that left the box go.
    for (int row = GetItemCount() - 1; row >= 0; --row) {
      auto* e = static_cast<_ENTRY*>(RowData(row));
      // Going from the bottom up keeps the remaining row numbers valid. DeleteItem also frees the
      // record through LVN_DELETEITEM, so e must not be used afterwards.
      if (!e || !e->path.IsExistence() || m_palette->FindUploadPath(e->path) < 0) DeleteItem(row);
    }
  }
  // The index moves on only past a path that exists. Once a missing one is removed, its successor
  // takes its place: of A, B, C with B gone, C moves to index 1 and is looked at next. The size is
  // read again on each pass for the same reason.
  for (int i = 0; i < QueueSize();) {
    const KxFilePath path = QueuePath(i);
    if (!path.IsExistence()) {
      RemoveQueuePath(path);
      continue;
    }
    ++i;
    bool listed = false;
    for (int row = 0, n = GetItemCount(); row < n && !listed; ++row) {
      auto* e = static_cast<_ENTRY*>(RowData(row));
      // A path that already has a row gets no second one, which also lets Fill run again on a
      // filled list.
      listed = e && e->path == path;
    }
    if (listed) continue;
    std::unique_ptr<_ENTRY> entry = MakeEntry(path);
    // A path that opens as neither stays queued without a row.
    if (!entry) continue;
    AddImage(*entry);
    // AppendRow owns the entry from here on, even if it throws, hence the release before the call.
    AppendRow(entry.release());
  }
}

void PKWMTQueueListView::GetRowText(void* record, int column, KxString& out) {
  const _ENTRY& e = *static_cast<_ENTRY*>(record);
  out.Empty();
  if (e.material) {
    // Column 1 is the kind and every column from 2 on is the description; folders and tones leave
    // the description empty.
    out = column == 0 ? e.material->GetName() : column == 1 ? e.material->GetKindText() : e.material->GetDescription();
  } else if (e.folder) {
    if (column == 0) out = e.folder->GetName();
    if (column == 1) out = Text(kTextFolder);
  } else {
    if (column == 0) out = e.toneName;
    if (column == 1) out = Text(kTextToneFile);
  }
}

int PKWMTQueueListView::GetRowImage(void* record) { return static_cast<_ENTRY*>(record)->image; }

void PKWMTQueueListView::DeleteRecord(void* record) { delete static_cast<_ENTRY*>(record); }

std::string PKWMTQueueListView::GetSortText(const _ENTRY& e, int key, bool uploadBox) {
  // Key 2 is the type, 4 the description and anything else the name; the direction bit plays no
  // part in the text.
  const int k = key & ~kDescending;
  if (e.material)
    return (k == 2 ? e.material->GetKindText() : k == 4 ? e.material->GetDescription() : e.material->GetName())
        .GetStr();
  // Folders have one sort text whatever the key. In the send box it is empty, as Compare orders
  // folders there by path.
  if (e.folder) return uploadBox ? e.folder->GetName().GetStr() : "";
  // A tone file.
  if (k == 2) return Text(kTextToneFile).GetStr();
  if (k == 4) return "";
  return e.toneName.GetStr();
}

int PKWMTQueueListView::Compare(const _ENTRY& a, const _ENTRY& b, int key, bool uploadBox) {
  auto keyText = [&](const _ENTRY& e) { return GetSortText(e, key, uploadBox); };
  int result = 0;
  if (uploadBox) {
    // In the upload box folders come first, then tones, then materials; the key text orders only
    // rows of the same group.
    auto group = [](const _ENTRY& e) { return e.folder ? 0 : e.tone ? 1 : 2; };
    result = group(a) - group(b);
    if (!result) result = strcasecmp(keyText(a).c_str(), keyText(b).c_str());
  } else {
    result = (a.folder ? 0 : 1) - (b.folder ? 0 : 1);
    if (!result && a.material && b.material) result = strcasecmp(keyText(a).c_str(), keyText(b).c_str());
    // In the send box the path settles what is left: two folders, or two materials with equal
    // texts.
    if (!result) result = strcasecmp(a.path.GetPathString().GetStr(), b.path.GetPathString().GetStr());
  }
  result = Sign(result);
  // The grouping is turned round as well, so in descending order folders come last: folder against
  // material gives -1, then 1.
  return key & kDescending ? -result : result;
}

int PKWMTQueueListView::CompareRecords(void* a, void* b) {
  return Compare(*static_cast<_ENTRY*>(a), *static_cast<_ENTRY*>(b), m_sortKey, m_upload);
}

void PKWMTQueueListView::OnColumnClick(int column) {
  static const int kKeys[] = {1, 2, 4};
  if (column < 0 || column > 2) return;
  const int key = kKeys[column];
  // The same column flips the direction, another one starts ascending.
  m_sortKey = (m_sortKey & ~kDescending) == key ? m_sortKey ^ kDescending : key;
  Sort();
}

void PKWMTQueueListView::OnDoubleClick(int row) {
  auto* e = static_cast<_ENTRY*>(RowData(row));
  // Only folder rows open in the tree; a double click on a material or tone does nothing.
  if (!e || !e->folder || !m_palette) return;
  PKWMaterialTreeView& tree = m_palette->GetTree();
  HTREEITEM current = tree.GetSelectedItem();
  if (!current) return;
  tree.Expand(current, TVE_EXPAND);
  // The tree is searched by item, so a temporary folder item with the row's path serves as the
  // pattern.
  PKWMTFolderItem probe;
  probe.SetPath(e->path);
  if (HTREEITEM found = tree.FindItem(probe, current)) tree.SelectItem(found);
}

void PKWMTQueueListView::UpdateCommandUI(PKCmdUI* ui, int group) {
  if (!ui || group != PKMaterialPalette::kCommandGroup) return;
  ui->Enable(kCmdRemove, 1, Rows(true).empty() ? 0 : 1);
  // Sending takes the whole box, so it depends on there being rows and not on a selection.
  if (!m_upload) ui->Enable(kCmdSend, 1, GetItemCount() > 0 ? 1 : 0);
  for (int id : {44050, 44051, 44052, 44053, 44101, 44102})
    ui->Enable(id, 1, 1);
  ui->Enable(kMenuView, 0, 1);
  const int key = m_sortKey & ~kDescending;
  ui->Check(kCmdSortName, 1, key == 1);
  ui->Check(kCmdSortType, 1, key == 2);
  ui->Check(kCmdSortDescription, 1, key == 4);
  ui->Check(kCmdSortDescending, 1, m_sortKey & kDescending ? 1 : 0);
  ui->Check(PKWMaterialPalette::kCmdIconView, 1, IsDetails() ? 0 : 1);
  ui->Check(PKWMaterialPalette::kCmdDetailsView, 1, IsDetails());
  for (int id : {44000, 44001, 44002, 44003, 44005, 44007, 44010, 44012, 44013, 44014, 44017, 44018, 44153, 44500})
    ui->Enable(id, 1, 0);
  // The upload box shares this class but cannot send; ExecuteCommand refuses the command there
  // too.
  if (m_upload) {
    ui->Enable(kCmdSend, 1, 0);
    ui->Enable(44009, 1, 0);
  }
}

int PKWMTQueueListView::ExecuteCommand(int id) {
  switch (id) {
    case kCmdSend:
      if (m_upload) return 0;
      if (m_palette) m_palette->SendFiles();
      return 1;
    case kCmdRemove: RemoveSelected(); return 1;
    case kCmdSortName:
    case kCmdSortType:
    case kCmdSortDescription:
      // Unlike a click on a column header, the menu commands keep the direction and change only
      // the field.
      m_sortKey = (m_sortKey & kDescending) | (id == kCmdSortName ? 1 : id == kCmdSortType ? 2 : 4);
      Sort();
      return 1;
    case kCmdSortDescending:
      m_sortKey ^= kDescending;
      Sort();
      return 1;
    case PKWMaterialPalette::kCmdIconView:
    case PKWMaterialPalette::kCmdDetailsView: {
      const int details = id == PKWMaterialPalette::kCmdDetailsView ? 1 : 0;
      // Asking for the mode already shown counts as handled and spares the rebuild.
      if (IsDetails() == details) return 1;
      const LONG style = ::GetWindowLongA(m_hWnd, GWL_STYLE);
      ::SetWindowLongA(m_hWnd, GWL_STYLE, (style & ~LVS_TYPEMASK) | (details ? LVS_REPORT : LVS_ICON));
      Rebuild();
      return 1;
    }
    default: return 0;
  }
}

void PKWMTQueueListView::RemoveSelected() {
  if (!m_palette || TransferRunning(true)) return;
  if (Ask(m_upload ? kAskRemoveFromUploadBox : kAskRemoveFromSendBox, kxwGetMainWnd()) != IDYES) return;
  {
    KxWaitCursor wait;
    // The search begins at the top each time, because every deletion moves the later rows up. It
    // ends when no selected row is left.
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(-1, LVNI_SELECTED)) {
      // The path must leave the queue before the row is deleted, since deleting the row frees the
      // entry that holds the path.
      if (auto* e = static_cast<_ENTRY*>(RowData(row))) RemoveQueuePath(e->path);
      DeleteItem(row);
    }
  }
  // The files stay on disk.
  m_palette->Refresh();
}

}  // namespace PKTOOL
