/*
 * Fills the material tree and keeps it in line with the disk. Build makes three group items, each
 * holding a list of child items; the nodes below them are made on first expansion or by
 * RefreshItems, from new objects that the parent item hands out. A node owns the item in its
 * lParam, so a group's list and the nodes under it are separate objects, and a change to the list
 * shows after the next expansion or refresh. Items are freed through the control's delete
 * notification, or by ForgetItems when the window goes.
 */
#include "PKWMaterialTree.h"

#include <cstring>
#include <strings.h>

#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKMaterialPalette.h"
#include "PKMaterialPaletteMenu.h"
#include "PKTonePalette.h"
#include "PKWMTHTMLView.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/shell.h"
#include "win32/shlobj.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Node texts of the string table.
constexpr uint32_t kTextLocal = 9008, kTextExchange = 9013, kTextExtranet = 9009;
constexpr uint32_t kTextFactory = 650, kTextUser = 651, kTextVersion2 = 652, kTextReceived = 9005;
constexpr uint32_t kTextSendQueue = 9004, kTextSendList = 9006, kTextReceiveList = 9007;
constexpr uint32_t kTextSite = 9015, kTextUploadBox = 9014, kTextMyMaterials = 9011;
// Pictures of the boxes and of the received folder (16 x 16, magenta clear).
constexpr uint32_t kPictureBox = 741, kPictureList = 742, kPictureReceived = 743;
constexpr COLORREF kClear = RGB(255, 0, 255);
// A notification the owner reflects back to the control.
constexpr UINT kReflectedNotify = 0x2000 + WM_NOTIFY;

KxString Text(uint32_t id) {
  KxString text;
  LoadMaterialString(text, id);
  return text;
}

// The path without trailing delimiters, so that "/data/Mat/" and "/data/Mat" compare equal. A lone
// "/" stays, since the loop keeps at least one character.
KxString FullForm(const KxFilePath& path) {
  std::string s = path.GetPathString().GetStr();
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return KxString(s.c_str());
}

// The image list belongs to the system and is not destroyed here; the icon taken from it is a new
// one that the caller must destroy, as AddIcon does.
HICON ShellSmallIcon(const char* path, UINT extra, DWORD attributes = 0) {
  SHFILEINFOA info{};
  auto list = reinterpret_cast<HIMAGELIST>(
      ::SHGetFileInfoA(path, attributes, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extra));
  return list ? ::ImageList_GetIcon(list, info.iIcon, 0) : nullptr;
}

// The shell's folder icons (this platform's shell has no pictures of its own
// for the special folders: they show as folders).
HICON FolderIcon(int open) {
  // With SHGFI_USEFILEATTRIBUTES the shell answers from the directory attribute, so "/" is just a
  // name and no folder is looked up.
  return ShellSmallIcon("/", open ? SHGFI_OPENICON | SHGFI_USEFILEATTRIBUTES : SHGFI_USEFILEATTRIBUTES,
                        FILE_ATTRIBUTE_DIRECTORY);
}

// Takes over the icon: the image list keeps its own copy, so the handle is destroyed here. A null
// icon gives -1, which the callers pass on as the node's picture index.
int AddIcon(HIMAGELIST list, HICON icon) {
  if (!icon) return -1;
  const int index = ::ImageList_AddIcon(list, icon);
  ::DestroyIcon(icon);
  return index;
}

// A picture of the library added once per image list.
int AddPicture(HIMAGELIST list, uint32_t id) {
  struct Added {
    HIMAGELIST list;
    int index;
  };
  static Added added[3] = {{nullptr, -1}, {nullptr, -1}, {nullptr, -1}};
  // The id must be one of the three picture ids, 741 to 743: 743 - 741 = 2 is the last slot.
  Added& slot = added[id - kPictureBox];
  if (slot.list == list) return slot.index;
  int index = -1;
  if (HBITMAP picture = LoadMaterialBitmap(id)) {
    index = ::ImageList_AddMasked(list, picture, kClear);
    ::DeleteObject(picture);
  }
  // A failed load is remembered too: the slot keeps -1 for this list, and the picture is not tried
  // again until another list asks.
  slot = {list, index};
  return index;
}

bool IsVisibleSubFolder(const WIN32_FIND_DATAA& found) {
  if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) return false;
  return std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0;
}

}  // namespace

// The one copy shared by the folder items, which have no link to the tree view. Build sets it; it
// is empty when there is no such folder.
KxFilePath& pkMaterialVersion2Folder() {
  static KxFilePath folder;
  return folder;
}

// Compares without regard to case, and the folder counts as within itself. The folder must exist
// on disk; the path need not. Example: for "/data/Mat" n is 9, so "/data/Mat/x" has '/' at index 9
// and is within, while "/data/Material" has 'e' there and is not.
bool IsPathWithinFolder(const KxFilePath& folder, const KxFilePath& path) {
  if (folder.IsEmpty() || path.IsEmpty() || !IsExistingFolder(folder)) return false;
  const KxString outer = FullForm(folder), inner = FullForm(path);
  const size_t n = std::strlen(outer.GetStr());
  if (std::strlen(inner.GetStr()) < n || strncasecmp(inner.GetStr(), outer.GetStr(), n) != 0) return false;
  // A folder holds what follows a delimiter, not a longer name of its own.
  const char next = inner.GetStr()[n];
  // The last test serves the root: outer "/" keeps its delimiter, so for "/x" the character at
  // index 1 is already 'x'.
  return next == '\0' || next == '/' || next == '\\' || (n > 0 && (outer.GetStr()[n - 1] == '/'));
}

// ---- Items ----

void PKWMTItem::AddIcons(HIMAGELIST list, int* normal, int* selected) const {
  *normal = AddIcon(list, GetIcon());
  *selected = AddIcon(list, GetOpenIcon());
}

HICON PKWMTItem::GetIcon() const { return FolderIcon(0); }

HICON PKWMTItem::GetOpenIcon() const { return FolderIcon(1); }

// Hands out a copy that the caller owns, so a tree node can delete its item without touching the
// group's list.
PKWMTItem* PKWMTRootItem::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return m_children[index]->Clone();
}

void PKWMTRootItem::GetText(KxString& out) const {
  switch (m_group) {
    case kGroupLocal: out = Text(kTextLocal); break;
    case kGroupExchange: out = Text(kTextExchange); break;
    case kGroupExtranet: out = Text(kTextExtranet); break;
    default: out.Empty(); break;
  }
}

HICON PKWMTRootItem::GetIcon() const {
  // A null icon for an unknown group ends as picture index -1 in AddIcon.
  return m_group == kGroupLocal || m_group == kGroupExchange || m_group == kGroupExtranet ? FolderIcon(0) : nullptr;
}

HICON PKWMTRootItem::GetOpenIcon() const {
  return m_group == kGroupLocal || m_group == kGroupExchange || m_group == kGroupExtranet ? FolderIcon(1) : nullptr;
}

// Drops children that are no longer valid and adds none. The index stays put after an erase,
// because the next child has moved into that place.
void PKWMTRootItem::Refresh() {
  for (size_t i = 0; i < m_children.size();) {
    if (!m_children[i]->IsValid())
      m_children.erase(m_children.begin() + static_cast<long>(i));
    else
      ++i;
  }
}

// Groups are the same when their children match one by one in the same order; the same folders in
// another order make them differ.
int PKWMTRootItem::IsSame(const PKWMTItem& other) const {
  if (other.GetKind() != m_kind) return 0;
  const auto& root = static_cast<const PKWMTRootItem&>(other);
  if (root.m_group != m_group || root.m_children.size() != m_children.size()) return 0;
  for (size_t i = 0; i < m_children.size(); ++i)
    if (!m_children[i]->IsSame(*root.m_children[i])) return 0;
  return 1;
}

PKWMTItem* PKWMTRootItem::Clone() const {
  auto* copy = new PKWMTRootItem(m_group);
  copy->CopyFrom(*this);
  return copy;
}

void PKWMTRootItem::CopyFrom(const PKWMTItem& other) {
  Clear();
  PKWMTItem::CopyFrom(other);
  if (other.GetKind() != kKindRoot) return;
  const auto& root = static_cast<const PKWMTRootItem&>(other);
  m_group = root.m_group;
  for (const auto& child : root.m_children)
    if (PKWMTItem* copy = child->Clone()) m_children.emplace_back(copy);
}

// Ignores an empty or missing folder without a report, so a folder has to be created before it is
// added. It does not look for duplicates. An index outside 0 to the child count appends.
void PKWMTRootItem::AddFolder(const KxFilePath& path, int userAdded, int index) {
  if (path.IsEmpty() || !IsExistingFolder(path)) return;
  auto folder = std::make_unique<PKWMTFolderItem>();
  folder->SetPath(path);
  folder->SetUserAdded(userAdded);
  if (index < 0 || index > GetChildCount())
    m_children.push_back(std::move(folder));
  else
    m_children.insert(m_children.begin() + index, std::move(folder));
}

// Changes the group's list alone. The node in the tree goes later, when RefreshItems finds its own
// item invalid.
void PKWMTRootItem::RemoveFolder(const KxFilePath& path) {
  for (size_t i = 0; i < m_children.size();) {
    const PKWMTItem& child = *m_children[i];
    if ((child.GetKind() & kKindFolder) && static_cast<const PKWMTFolderItem&>(child).GetPath() == path)
      m_children.erase(m_children.begin() + static_cast<long>(i));
    else
      ++i;
  }
}

// The new item reads its own subfolders in SetPath. This look one level ahead lets InsertItem know
// whether the node needs an expand button before it is opened.
PKWMTItem* PKWMTFolderItem::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  auto* child = new PKWMTFolderItem;
  child->SetPath(m_subFolders[index]);
  return child;
}

bool PKWMTFolderItem::IsReceivedFolder() const {
  const KxFilePath received = PKMaterialPalette::GetDataFolder(6);
  return !received.IsEmpty() && FullForm(received) == FullForm(m_path);
}

// The special folders show a text of the string table in place of their name on disk. The match is
// on the whole path, so a folder inside one of them keeps its own name.
void PKWMTFolderItem::GetText(KxString& out) const {
  const KxString self = FullForm(m_path);
  if (self == FullForm(PKMaterialPalette::GetDataFolder(4)))
    out = Text(kTextFactory);
  else if (self == FullForm(PKMaterialPalette::GetDataFolder(5)))
    out = Text(kTextUser);
  else if (IsReceivedFolder())
    out = Text(kTextReceived);
  else if (pkMaterialVersion2Folder().IsEmpty() == false &&
           self == FullForm(pkMaterialVersion2Folder()))
    out = Text(kTextVersion2);
  else
    m_path.GetFileName(out);
}

void PKWMTFolderItem::AddIcons(HIMAGELIST list, int* normal, int* selected) const {
  if (IsReceivedFolder()) {
    *normal = *selected = AddPicture(list, kPictureReceived);
    return;
  }
  // Every other folder shares one pair, added once per image list.
  static HIMAGELIST addedTo = nullptr;
  static int pair[2] = {-1, -1};
  // The pair comes from the first such folder that asks. A different image list makes both indices
  // stale, so they are added again.
  if (addedTo != list) {
    PKWMTItem::AddIcons(list, &pair[0], &pair[1]);
    addedTo = list;
  }
  *normal = pair[0];
  *selected = pair[1];
}

HICON PKWMTFolderItem::GetIcon() const {
  return ShellSmallIcon(m_path.GetPathString().GetStr(), SHGFI_USEFILEATTRIBUTES, FILE_ATTRIBUTE_DIRECTORY);
}

HICON PKWMTFolderItem::GetOpenIcon() const {
  return ShellSmallIcon(m_path.GetPathString().GetStr(), SHGFI_USEFILEATTRIBUTES | SHGFI_OPENICON,
                        FILE_ATTRIBUTE_DIRECTORY);
}

void PKWMTFolderItem::Refresh() {
  if (m_path.IsEmpty()) return;
  Clear();
  // Reads the subfolders from the disk again. SetPath gets a copy because it assigns m_path while
  // still using its argument.
  if (IsExistingFolder(m_path)) SetPath(KxFilePath(m_path));
}

int PKWMTFolderItem::IsSame(const PKWMTItem& other) const {
  // The path decides; the user-added mark does not count. AddMissingChildren therefore skips a
  // user's folder that already has a node there.
  return other.GetKind() == m_kind && static_cast<const PKWMTFolderItem&>(other).m_path == m_path ? 1 : 0;
}

// A folder is valid while it exists and, if marked as added by the user, while the palette's own
// list still has it. This second test is what removes the node after the user takes a folder off
// the palette.
int PKWMTFolderItem::IsValid() const {
  if (m_path.IsEmpty() || !IsExistingFolder(m_path)) return 0;
  if (m_userAdded) {
    PKMaterialPalette* palette = pkGetMaterialPalette();
    if (!palette || palette->FindFolder(m_path) < 0) return 0;
  }
  return 1;
}

PKWMTItem* PKWMTFolderItem::Clone() const {
  auto* copy = new PKWMTFolderItem;
  copy->CopyFrom(*this);
  return copy;
}

void PKWMTFolderItem::CopyFrom(const PKWMTItem& other) {
  PKWMTItem::CopyFrom(other);
  if (!(other.GetKind() & kKindFolder)) return;
  const auto& folder = static_cast<const PKWMTFolderItem&>(other);
  m_path = folder.m_path;
  m_userAdded = folder.m_userAdded;
  m_subFolders = folder.m_subFolders;
}

// Stores the path even when the folder is missing, then lists the visible subfolders one level
// deep. Calling it again replaces the earlier list.
void PKWMTFolderItem::SetPath(const KxFilePath& path) {
  m_path = path;
  m_kind |= kKindFolder;
  m_subFolders.clear();
  if (path.IsEmpty() || !IsExistingFolder(path)) return;
  KxFilePath pattern = path;
  pattern += "*";
  WIN32_FIND_DATAA found{};
  HANDLE find = ::FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!IsVisibleSubFolder(found)) continue;
    // Starts from the parent path for each entry, since += changes the path it is applied to.
    KxFilePath sub = path;
    sub += found.cFileName;
    // A material shows in the folder list, never in the tree.
    if (!PKMaterial::IsMaterialFolder(sub)) m_subFolders.push_back(sub);
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
}

bool PKWMTFolderItem::IsInFactoryFolder() const {
  return IsPathWithinFolder(PKMaterialPalette::GetDataFolder(4), m_path);
}

bool PKWMTFolderItem::IsInReceivedFolder() const {
  return IsPathWithinFolder(PKMaterialPalette::GetDataFolder(6), m_path);
}

bool PKWMTFolderItem::IsInVersion2Folder() const {
  const KxFilePath v2 = pkMaterialVersion2Folder();
  return !v2.IsEmpty() && IsPathWithinFolder(v2, m_path);
}

void PKWMTSendItem::GetText(KxString& out) const { out = Text(kTextSendQueue); }

void PKWMTSendItem::AddIcons(HIMAGELIST list, int* normal, int* selected) const {
  *normal = *selected = AddPicture(list, kPictureBox);
}

void PKWMTSendItem::Refresh() {
  // The queue is kept by the palette, not by this item, so refreshing means having the palette
  // drop paths that are gone.
  if (PKMaterialPalette* palette = pkGetMaterialPalette()) palette->RemoveMissingSendPaths();
}

void PKWMTListItem::GetText(KxString& out) const {
  out = Text(m_list == kReceiveList ? kTextReceiveList : kTextSendList);
}

void PKWMTListItem::AddIcons(HIMAGELIST list, int* normal, int* selected) const {
  *normal = *selected = AddPicture(list, kPictureList);
}

// Both lists have the same kind, so m_list has to tell them apart; otherwise the second would be
// taken for the first and not inserted.
int PKWMTListItem::IsSame(const PKWMTItem& other) const {
  return other.GetKind() == m_kind && static_cast<const PKWMTListItem&>(other).m_list == m_list ? 1 : 0;
}

void PKWMTListItem::CopyFrom(const PKWMTItem& other) {
  PKWMTItem::CopyFrom(other);
  if (other.GetKind() & kKindExchangeList) m_list = static_cast<const PKWMTListItem&>(other).m_list;
}

HICON PKWMTURLItem::GetIcon() const {
  // The shell's icon of web page files (the name needs no file).
  return ShellSmallIcon("dmy.htm", SHGFI_USEFILEATTRIBUTES, FILE_ATTRIBUTE_NORMAL);
}

int PKWMTURLItem::IsSame(const PKWMTItem& other) const {
  return other.GetKind() == m_kind && static_cast<const PKWMTURLItem&>(other).m_address == m_address ? 1 : 0;
}


void PKWMTURLItem::CopyFrom(const PKWMTItem& other) {
  PKWMTItem::CopyFrom(other);
  if (!(other.GetKind() & kKindWebPage)) return;
  const auto& url = static_cast<const PKWMTURLItem&>(other);
  m_name = url.m_name;
  m_address = url.m_address;
  m_site = url.m_site;
}

// An ordinary item gives its stored address. A site item works its address out at each call, so a
// changed account takes effect without rebuilding the tree.
KxString PKWMTURLItem::GetURL() const {
  if (!m_site) return m_address;
  // The account as the program's network preferences hold it; without them,
  // as the palette's exchange was handed it.
  PKRelaydeskAccount settings;
  if (PKRelaydeskPreferences* preferences = pkGetNetworkPreferences())
    preferences->ReadAccount(settings);
  else if (PKMaterialPalette* palette = pkGetMaterialPalette())
    settings = palette->ReadNetworkPreferences();
  KxString news, index;
  GetExtranetPageAddresses(&news, &index);
  // The index page needs both the registration mark and a non-empty leading string; if either is
  // missing, the news page is given.
  return settings.registeredExtranet && !CopyLeadingString(settings).IsEmpty() ? index : news;
}

void PKWMTUploadItem::GetText(KxString& out) const { out = Text(kTextUploadBox); }

void PKWMTUploadItem::AddIcons(HIMAGELIST list, int* normal, int* selected) const {
  *normal = *selected = AddPicture(list, kPictureBox);
}

// ---- Sort order ----

int GetTreeTextRank(const char* text) {
  // The place in this array is the rank, so the order of the entries is the order in the tree.
  static const uint32_t kRanked[] = {kTextLocal,       kTextExchange,  kTextExtranet,    kTextFactory,
                                     kTextUser,        kTextVersion2,  kTextReceived,    kTextSendQueue,
                                     kTextReceiveList, kTextSendList,  kTextSite,        kTextUploadBox};
  for (int i = 0; i < static_cast<int>(sizeof kRanked / sizeof kRanked[0]); ++i)
    if (Text(kRanked[i]) == text) return i;
  // One past the last rank, 11, so all other texts follow the ranked ones. The number must grow
  // with the array.
  return 12;
}

// Ranked texts go first, the rest by strcmp. The factory folder (rank 3) comes before a folder
// "Apple" (12), and among plain names "Zoo" comes before "apple", since capitals have lower codes.
int CompareTreeTexts(const char* a, const char* b) {
  const int ra = GetTreeTextRank(a), rb = GetTreeTextRank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  return std::strcmp(a, b);
}

// ---- The tree ----

PKWMaterialTreeView::~PKWMaterialTreeView() {
  if (m_images) ::ImageList_Destroy(m_images);
}

void PKWMaterialTreeView::OnAttach() {
  ::SendMessageA(m_hWnd, TVM_SETBKCOLOR, 0, 0xFFFFFF);
  // Made once and kept when the view is attached again, so the picture indices cached per image
  // list stay right.
  if (!m_images) {
    const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    m_images = ::ImageList_Create(cx, cy, ILC_COLOR24 | ILC_MASK, 1, 999);
    if (m_images) ::ImageList_SetBkColor(m_images, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  SetImageList(m_images, TVSIL_NORMAL);
}

// The item still belongs to the node: callers must not delete it, nor use it after the node is
// deleted.
PKWMTItem* PKWMaterialTreeView::GetItemObject(HTREEITEM node) const {
  if (!node || !m_hWnd) return nullptr;
  TVITEMA item{};
  item.mask = TVIF_PARAM;
  item.hItem = node;
  if (!GetItem(&item)) return nullptr;
  return reinterpret_cast<PKWMTItem*>(item.lParam);
}

uint32_t PKWMaterialTreeView::GetItemKind(HTREEITEM node) const {
  PKWMTItem* item = GetItemObject(node);
  return item ? item->GetKind() : 0;
}

// Searches start, the siblings after it and everything below them, depth first. Siblings before
// start are not looked at, so a search of a whole level must begin at its first node.
HTREEITEM PKWMaterialTreeView::FindItem(const PKWMTItem& item, HTREEITEM start) const {
  if (start == TVI_ROOT) start = GetRootItem();
  for (HTREEITEM node = start; node; node = GetNextSiblingItem(node)) {
    PKWMTItem* own = GetItemObject(node);
    if (own && own->GetKind() == item.GetKind() && own->IsSame(item)) return node;
    if (HTREEITEM child = GetChildItem(node))
      if (HTREEITEM found = FindItem(item, child)) return found;
  }
  return nullptr;
}

HTREEITEM PKWMaterialTreeView::InsertItem(PKWMTItem* item, HTREEITEM parent, HTREEITEM after) {
  // Takes ownership at once, so the item is freed if the control refuses the node. After success
  // the node owns it, hence the release.
  std::unique_ptr<PKWMTItem> owned(item);
  if (!item) return nullptr;
  KxString text;
  item->GetText(text);
  int normal = -1, selected = -1;
  if (m_images) item->AddIcons(m_images, &normal, &selected);
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after ? after : TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = const_cast<char*>(text.GetStr());
  insert.item.iImage = normal;
  insert.item.iSelectedImage = selected;
  insert.item.lParam = reinterpret_cast<LPARAM>(item);
  // Shows the expand button although no child nodes exist yet; they are made when the node is
  // first opened.
  insert.item.cChildren = item->GetChildCount() > 0 ? 1 : 0;
  HTREEITEM node = KxWTreeViewCtrl::InsertItem(&insert);
  if (node) owned.release();
  return node;
}

// Relies on Build inserting the local group before the others: the first node of the tree is taken
// for it.
PKWMTRootItem* PKWMaterialTreeView::GetLocalRoot() const {
  PKWMTItem* first = GetItemObject(GetRootItem());
  return first && (first->GetKind() & PKWMTItem::kKindRoot) ? static_cast<PKWMTRootItem*>(first) : nullptr;
}

// Expects an empty tree, as it inserts the three groups without looking for earlier ones. Their
// order here is their order on screen, because the top level is not sorted.
void PKWMaterialTreeView::Build(const std::vector<KxFilePath>& userFolders, int fresh) {
  m_version2 = PKTonePalette::GetPreviousVersionDataFolder();
  if (!m_version2.IsEmpty()) {
    m_version2 += "Material";
    if (!IsExistingFolder(m_version2)) m_version2.Empty();
  }
  // Set before any folder node is made, since folder texts and the read-only checks read it.
  pkMaterialVersion2Folder() = m_version2;

  auto local = std::make_unique<PKWMTRootItem>(PKWMTRootItem::kGroupLocal);
  local->AddFolder(PKMaterialPalette::GetDataFolder(4), 0, -1);
  const KxFilePath user = PKMaterialPalette::GetUserFolder();
  // Just a fresh start makes this subfolder, so one the user deleted does not come back at each
  // later start.
  if (!user.IsEmpty() && fresh) {
    KxFilePath mine = user;
    mine += Text(kTextMyMaterials);
    if (!mine.IsExistence()) mine.CreateFolder2();
  }
  local->AddFolder(user, 0, -1);
  for (const KxFilePath& path : userFolders) local->AddFolder(path, 1, -1);
  InsertItem(local.release(), TVI_ROOT, TVI_LAST);

  auto exchange = std::make_unique<PKWMTRootItem>(PKWMTRootItem::kGroupExchange);
  KxFilePath received = PKMaterialPalette::GetDataFolder(6);
  // Made before AddFolder, which would pass over a missing folder and leave the group without it.
  if (!received.IsEmpty() && !received.IsExistence()) received.CreateFolder2();
  exchange->AddFolder(received, 0, -1);
  exchange->AddChild(new PKWMTSendItem);
  exchange->AddChild(new PKWMTListItem(PKWMTListItem::kReceiveList));
  exchange->AddChild(new PKWMTListItem(PKWMTListItem::kSendList));
  InsertItem(exchange.release(), TVI_ROOT, TVI_LAST);

  auto extranet = std::make_unique<PKWMTRootItem>(PKWMTRootItem::kGroupExtranet);
  extranet->AddChild(new PKWMTURLItem(Text(kTextSite).GetStr(), "", 1));
  extranet->AddChild(new PKWMTUploadItem);
  InsertItem(extranet.release(), TVI_ROOT, TVI_LAST);

  // Selected last, so that the groups are all in place when the owner hears of the selection.
  if (HTREEITEM first = GetRootItem()) SelectItem(first);
}

// Adds nodes for children that have none yet and leaves existing nodes alone, so it can run
// repeatedly. It removes nothing; RefreshItems does that.
void PKWMaterialTreeView::AddMissingChildren(HTREEITEM node) {
  PKWMTItem* item = GetItemObject(node);
  if (!item) return;
  const int count = item->GetChildCount();
  HTREEITEM after = nullptr;
  for (int i = 0; i < count; ++i) {
    // Freed at the end of the round unless InsertItem takes it over, which covers the children
    // skipped below.
    std::unique_ptr<PKWMTItem> child(item->GetChild(i));
    if (!child) continue;
    // A group's items were listed when the tree was built: a new node lists
    // its folder as it is now.
    child->Refresh();
    // Already there (searched from the node over its level and below).
    if (HTREEITEM first = GetChildItem(node))
      if (FindItem(*child, first)) continue;
    TVITEMA children{};
    children.mask = TVIF_CHILDREN;
    children.hItem = node;
    children.cChildren = 1;
    SetItem(&children);
    if (HTREEITEM inserted = InsertItem(child.release(), node, after ? after : TVI_LAST)) after = inserted;
  }
}

void PKWMaterialTreeView::OnItemExpanding(HTREEITEM node) {
  // The control sets this state after the first expansion, so the children are built here once;
  // later changes on disk come in through RefreshItems.
  if (!node || (GetItemState(node, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE)) return;
  pkMaterialGuard(::GetParent(m_hWnd), [&] { AddMissingChildren(node); });
  SortChildren(node);
}

namespace {
// The control passes the lParam of two nodes, here their items. The texts are asked for anew, so
// the order follows the current text, not the label stored in the node.
int CALLBACK CompareTreeItems(LPARAM a, LPARAM b, LPARAM) {
  KxString ta, tb;
  if (a) reinterpret_cast<PKWMTItem*>(a)->GetText(ta);
  if (b) reinterpret_cast<PKWMTItem*>(b)->GetText(tb);
  return CompareTreeTexts(ta.GetStr(), tb.GetStr());
}
}  // namespace

void PKWMaterialTreeView::SortChildren(HTREEITEM node) {
  TVSORTCB sort{};
  sort.hParent = node;
  sort.lpfnCompare = CompareTreeItems;
  SortChildrenCB(&sort);
}

// Refreshes start, its later siblings and all nodes below them. The order matters: the item
// rereads its data first, then its validity is judged, then missing children are added, and these
// are visited in turn.
void PKWMaterialTreeView::RefreshItems(HTREEITEM start) {
  if (start == TVI_ROOT) start = GetRootItem();
  for (HTREEITEM node = start; node;) {
    // Taken before the node can be deleted, as a deleted node can no longer name its sibling.
    HTREEITEM next = GetNextSiblingItem(node);
    PKWMTItem* item = GetItemObject(node);
    if (!item) {
      node = next;
      continue;
    }
    item->Refresh();
    if (!item->IsValid()) {
      DeleteItem(node);
      node = next;
      continue;
    }
    const int count = item->GetChildCount();
    // Children are made only for nodes that were opened or already hold some.
    if (GetChildItem(node) || (GetItemState(node, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE))
      AddMissingChildren(node);
    TVITEMA children{};
    children.mask = TVIF_CHILDREN;
    children.hItem = node;
    // Child nodes count as well as the item's list, since stale nodes may still be there and are
    // removed in the recursion that follows.
    children.cChildren = count > 0 || GetChildItem(node) ? 1 : 0;
    SetItem(&children);
    if (HTREEITEM child = GetChildItem(node)) RefreshItems(child);
    // Sorted after the recursion has left this level; sorting while walking it could make the walk
    // skip or repeat nodes.
    SortChildren(node);
    node = next;
  }
}

// RefreshItems goes on along the siblings, so those after the found node are refreshed too, those
// before it are not. Nothing happens when no node matches.
void PKWMaterialTreeView::RefreshFromItem(const PKWMTItem& item) {
  if (HTREEITEM node = FindItem(item, TVI_ROOT)) RefreshItems(node);
}

void PKWMaterialTreeView::AddUserFolder(const KxFilePath& path) {
  // Enters the folder in the group's list; its node appears at the group's first expansion or the
  // next refresh. The mark 1 ties it to the palette's list, so the palette must hold the folder by
  // then or the node is dropped.
  if (PKWMTRootItem* local = GetLocalRoot()) local->AddFolder(path, 1, -1);
}

void PKWMaterialTreeView::RemoveUserFolder(const KxFilePath& path) {
  if (PKWMTRootItem* local = GetLocalRoot()) local->RemoveFolder(path);
}

void PKWMaterialTreeView::AddVersion2Folder() {
  if (m_version2.IsEmpty() || !IsExistingFolder(m_version2)) return;
  // Index 2 puts it behind the factory and user folders: factory, user, A becomes factory, user,
  // previous version, A. With fewer than two children it is appended.
  if (PKWMTRootItem* local = GetLocalRoot()) local->AddFolder(m_version2, 1, 2);
}

void PKWMaterialTreeView::RemoveVersion2Folder() {
  if (m_version2.IsEmpty() || !IsExistingFolder(m_version2)) return;
  if (PKWMTRootItem* local = GetLocalRoot()) local->RemoveFolder(m_version2);
}

// Frees children before their parent, then goes on to the next sibling.
void PKWMaterialTreeView::ForgetItems(HTREEITEM node) {
  for (; node; node = GetNextSiblingItem(node)) {
    ForgetItems(GetChildItem(node));
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.hItem = node;
    if (GetItem(&item) && item.lParam) {
      delete reinterpret_cast<PKWMTItem*>(item.lParam);
      // Cleared so that the control's later delete notification finds null and does not free the
      // item a second time.
      item.lParam = 0;
      SetItem(&item);
    }
  }
}

// Answers 1 for the notifications it has dealt with, and 0 for everything else, so that normal
// handling goes on, also for WM_DESTROY.
int PKWMaterialTreeView::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result, DWORD) {
  if (message == WM_DESTROY) {
    // The control deletes its nodes after the wrapper let go of the window:
    // the items are freed here, while they can still be reached.
    ForgetItems(GetRootItem());
    return 0;
  }
  if (message != kReflectedNotify || !lParam) return 0;
  auto* nm = reinterpret_cast<NMTREEVIEWA*>(lParam);
  if (nm->hdr.code == TVN_ITEMEXPANDINGA) {
    // Collapsing sends the same notification without this bit and needs no work. The result 0 lets
    // the control go ahead.
    if (nm->action & TVE_EXPAND) OnItemExpanding(nm->itemNew.hItem);
    *result = 0;
    return 1;
  }
  if (nm->hdr.code == TVN_DELETEITEMA) {
    // Each node deleted while the window lives comes through here, also those from DeleteItem in
    // RefreshItems, so callers must not free the item themselves.
    delete reinterpret_cast<PKWMTItem*>(nm->itemOld.lParam);
    *result = 0;
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
