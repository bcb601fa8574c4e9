// The left pane of the material palette: a tree of material sources. Each
// node carries an item object whose kind word tells the palette which view
// belongs to it; the item knows its text, its icons and how to make its
// children. Children are made on first expansion, and a refresh walk brings
// the tree in line with the disk: items report themselves invalid (a deleted
// folder, a user folder taken off the palette) and their nodes go.
//
// Ownership: a node owns its item (deleted with the node); GetChild and Clone
// answer new objects owned by the caller. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWTreeViewCtrl.h"
#include "win32/commctrl.h"

namespace PKTOOL {

// Whether path lies within folder: folder exists and the path's full form
// (without a trailing delimiter, any case) begins with folder's.
bool IsPathWithinFolder(const KxFilePath& folder, const KxFilePath& path);
// The previous major version's user material folder found by the last tree
// built (empty when there is none).
KxFilePath& pkMaterialVersion2Folder();

class PKWMTItem {
public:
  // Kind bits: each selects the palette's view for the item.
  enum : uint16_t {
    kKindSendQueue = 0x0001,
    kKindExchangeList = 0x0004,
    kKindWebPage = 0x0008,
    kKindUploadBox = 0x0010,
    kKindRoot = 0x1000,
    kKindFolder = 0x2000,
  };

  explicit PKWMTItem(uint16_t kind = 0) : m_kind(kind) {}
  virtual ~PKWMTItem() = default;
  virtual int GetChildCount() const { return 0; }
  virtual PKWMTItem* GetChild(int /*index*/) const { return nullptr; }
  virtual void GetText(KxString& /*out*/) const {}
  // Adds the item's two icons to the list and answers their indexes.
  virtual void AddIcons(HIMAGELIST list, int* normal, int* selected) const;
  // Small icons (the caller's): the folder icon of the shell here.
  virtual HICON GetIcon() const;
  virtual HICON GetOpenIcon() const;
  virtual void Refresh() {}
  virtual int IsSame(const PKWMTItem& other) const { return this == &other ? 1 : 0; }
  virtual int IsValid() const { return 1; }
  virtual PKWMTItem* Clone() const { return nullptr; }
  virtual void CopyFrom(const PKWMTItem& other) { m_kind = other.m_kind; }
  virtual void Clear() {}
  uint16_t GetKind() const { return m_kind; }

protected:
  uint16_t m_kind;
};

// A top-level group: the local folders, the exchange service or the extranet.
class PKWMTRootItem : public PKWMTItem {
public:
  enum : uint16_t { kGroupLocal = 0x1000, kGroupExchange = 0x2000, kGroupExtranet = 0x4000 };
  explicit PKWMTRootItem(uint16_t group = kGroupLocal) : PKWMTItem(kKindRoot), m_group(group) {}
  ~PKWMTRootItem() override { Clear(); }
  int GetChildCount() const override { return static_cast<int>(m_children.size()); }
  PKWMTItem* GetChild(int index) const override;
  void GetText(KxString& out) const override;
  HICON GetIcon() const override;
  HICON GetOpenIcon() const override;
  void Refresh() override;
  int IsSame(const PKWMTItem& other) const override;
  PKWMTItem* Clone() const override;
  void CopyFrom(const PKWMTItem& other) override;
  void Clear() override { m_children.clear(); }
  // Appends (index -1) or inserts a folder item when the path exists.
  void AddFolder(const KxFilePath& path, int userAdded, int index);
  // Deletes every folder child of the path.
  void RemoveFolder(const KxFilePath& path);
  void AddChild(PKWMTItem* child) { m_children.emplace_back(child); }
  uint16_t GetGroup() const { return m_group; }

private:
  uint16_t m_group;
  std::vector<std::unique_ptr<PKWMTItem>> m_children;
};

// A material folder (not itself a material); its children are its visible
// sub-folders that are no materials.
class PKWMTFolderItem : public PKWMTItem {
public:
  PKWMTFolderItem() : PKWMTItem(kKindFolder) {}
  int GetChildCount() const override { return static_cast<int>(m_subFolders.size()); }
  PKWMTItem* GetChild(int index) const override;
  void GetText(KxString& out) const override;
  void AddIcons(HIMAGELIST list, int* normal, int* selected) const override;
  HICON GetIcon() const override;
  HICON GetOpenIcon() const override;
  void Refresh() override;
  int IsSame(const PKWMTItem& other) const override;
  int IsValid() const override;
  PKWMTItem* Clone() const override;
  void CopyFrom(const PKWMTItem& other) override;
  void Clear() override { m_subFolders.clear(); }
  // Stores the path and lists its sub-folders (in the finder's order).
  void SetPath(const KxFilePath& path);
  const KxFilePath& GetPath() const { return m_path; }
  void SetUserAdded(int userAdded) { m_userAdded = userAdded; }
  int IsUserAdded() const { return m_userAdded; }
  bool IsInFactoryFolder() const;
  bool IsInReceivedFolder() const;
  bool IsInVersion2Folder() const;

private:
  bool IsReceivedFolder() const;
  KxFilePath m_path;
  std::vector<KxFilePath> m_subFolders;
  int m_userAdded = 0;
};

// The send queue ("送信准备箱").
class PKWMTSendItem : public PKWMTItem {
public:
  PKWMTSendItem() : PKWMTItem(kKindSendQueue) {}
  void GetText(KxString& out) const override;
  void AddIcons(HIMAGELIST list, int* normal, int* selected) const override;
  void Refresh() override;
  int IsSame(const PKWMTItem& other) const override { return other.GetKind() == m_kind; }
  PKWMTItem* Clone() const override { return new PKWMTSendItem; }
};

// The send list or the receive list of the exchange service.
class PKWMTListItem : public PKWMTItem {
public:
  enum : uint16_t { kSendList = 0x1000, kReceiveList = 0x2000 };
  explicit PKWMTListItem(uint16_t list = kSendList) : PKWMTItem(kKindExchangeList), m_list(list) {}
  void GetText(KxString& out) const override;
  void AddIcons(HIMAGELIST list, int* normal, int* selected) const override;
  int IsSame(const PKWMTItem& other) const override;
  PKWMTItem* Clone() const override { return new PKWMTListItem(m_list); }
  void CopyFrom(const PKWMTItem& other) override;
  uint16_t GetList() const { return m_list; }

private:
  uint16_t m_list;
};

// A web page: a fixed address, or (site flag) the extranet's pages.
class PKWMTURLItem : public PKWMTItem {
public:
  PKWMTURLItem(const char* name = "", const char* address = "", int site = 0)
      : PKWMTItem(kKindWebPage), m_name(name), m_address(address), m_site(site) {}
  void GetText(KxString& out) const override { out = m_name; }
  HICON GetIcon() const override;
  HICON GetOpenIcon() const override { return GetIcon(); }
  int IsSame(const PKWMTItem& other) const override;
  PKWMTItem* Clone() const override { return new PKWMTURLItem(m_name, m_address, m_site); }
  void CopyFrom(const PKWMTItem& other) override;
  const KxString& GetAddress() const { return m_address; }
  int IsSite() const { return m_site; }
  // The address the web view opens: the fixed one, or for the site the
  // extranet's start page once the account was taken from the service, else
  // its registration page.
  KxString GetURL() const;

private:
  KxString m_name, m_address;
  int m_site;
};

// The upload box ("上传箱").
class PKWMTUploadItem : public PKWMTItem {
public:
  PKWMTUploadItem() : PKWMTItem(kKindUploadBox) {}
  void GetText(KxString& out) const override;
  void AddIcons(HIMAGELIST list, int* normal, int* selected) const override;
  int IsSame(const PKWMTItem& other) const override { return other.GetKind() == m_kind; }
  PKWMTItem* Clone() const override { return new PKWMTUploadItem; }
};

// The sort rank of a node text: the group and box names first, in a fixed
// order, then every other text (folder names).
int GetTreeTextRank(const char* text);
// Sibling order: rank, then the texts byte-wise.
int CompareTreeTexts(const char* a, const char* b);

class PKWMaterialTreeView : public KxWTreeViewCtrl {
public:
  PKWMaterialTreeView() = default;
  ~PKWMaterialTreeView() override;

  void GetWndClassName(KxString* out) override { *out = "SysTreeView32"; }
  void OnAttach() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  PKWMTItem* GetItemObject(HTREEITEM node) const;
  uint32_t GetItemKind(HTREEITEM node) const;
  // The node whose item equals item, from start (TVI_ROOT: the first
  // top-level node) over its following siblings and their descendants.
  HTREEITEM FindItem(const PKWMTItem& item, HTREEITEM start) const;
  // Inserts a node for the item, which it then owns (deleted when refused).
  HTREEITEM InsertItem(PKWMTItem* item, HTREEITEM parent, HTREEITEM after);
  // Fills the tree: the local, exchange and extranet groups; selects the
  // first. fresh: the palette started without preferences ("我的素材" is
  // made in the user's folder).
  void Build(const std::vector<KxFilePath>& userFolders, int fresh);
  // The refresh walk from start (TVI_ROOT: the first top-level node) over its
  // following siblings.
  void RefreshItems(HTREEITEM start);
  void RefreshFromItem(const PKWMTItem& item);
  // Changes of the local group's items; the nodes follow at the next refresh.
  void AddUserFolder(const KxFilePath& path);
  void RemoveUserFolder(const KxFilePath& path);
  void AddVersion2Folder();
  void RemoveVersion2Folder();
  // Children of a node made on its first expansion.
  void OnItemExpanding(HTREEITEM node);
  void SortChildren(HTREEITEM node);
  const KxFilePath& GetVersion2Path() const { return m_version2; }
  PKWMTRootItem* GetLocalRoot() const;
  HIMAGELIST GetImageList() const { return m_images; }

private:
  void AddMissingChildren(HTREEITEM node);
  void ForgetItems(HTREEITEM node);
  HIMAGELIST m_images = nullptr;
  KxFilePath m_version2;
};

}  // namespace PKTOOL
