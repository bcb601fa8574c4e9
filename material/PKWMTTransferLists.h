// The material palette's transfer views: the exchange service's sent or
// received list (one row per record, with the commands that delete sent
// transfers and download received ones), the send box (materials and folders
// queued for the next manuscript send) and the upload box (what waits for the
// online material service). The lists own no data: the records and the two
// queues belong to the palette, and the rows mirror them. Row texts are given
// on request. User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKNInterface.h"
#include "PKWMaterialListView.h"

namespace PKTOOL {

// What the three lists share over the material list base (the palette, the
// context menu, the rows' records): the shown tree item, the reflected
// notifications and the row texts given on request.
class PKWMTTransferListView : public PKWMaterialListView {
public:
  enum : int {
    kCmdDeleteSent = 44005, kCmdSend = 44006, kCmdDownload = 44007, kCmdRemove = 44019, kCmdSortType = 44050,
    kCmdSortName = 44051, kCmdSortDescription = 44052, kCmdSortDescending = 44053
  };
  enum : int { kDescending = 0x8000 };

  explicit PKWMTTransferListView(PKWMaterialPalette* palette) : PKWMaterialListView(palette) {}

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int GetSortKey() const { return m_sortKey; }
  // The row's text of a column, as the list gives it.
  std::string RowText(int row, int column) const;
  // Sorts by the current key.
  void Sort();

protected:
  // Fills the text and image of a row request; the record is the row's.
  virtual void GetRowText(void* record, int column, KxString& out) = 0;
  virtual int GetRowImage(void* /*record*/) { return -1; }
  virtual void DeleteRecord(void* record) = 0;
  virtual int CompareRecords(void* a, void* b) = 0;
  virtual void OnColumnClick(int column) = 0;
  virtual void OnDoubleClick(int /*row*/) {}
  // Inserts a row at the end with the record; throws error 87 when refused.
  void AppendRow(void* record);
  // Whether a transfer window of the palette is open (alert 0x80000190 shown when asked).
  bool TransferRunning(bool alert) const;
  // Drops the row records without the control's deletion notices (the control goes).
  void ForgetRows();

  PKWMTItem* m_shown = nullptr;  // the tree's, not owned
  int m_sortKey = 1;
  int m_columns = 1;

private:
  static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM list);
};

class PKWMTSendAndRecvListView : public PKWMTTransferListView {
public:
  struct _ENTRY {
    _PKNSentListEntry* sent = nullptr;          // a copy of the record, strings shared; owned
    _PKNReceivedListEntry* received = nullptr;  // the same
    KxString date;
    KxString comment;
    int number = 0;  // -1 once its sent transfer is deleted
  };
  static constexpr uint32_t kAskDeleteSent = 0xD00001C4u;

  explicit PKWMTSendAndRecvListView(PKWMaterialPalette* palette);
  ~PKWMTSendAndRecvListView() override;

  void OnAttach() override;
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int ExecuteCommand(int id) override;
  void Refresh() override;
  void ShowItem(PKWMTItem* item) override;
  int HasViewModes() override { return 0; }

  void Fill();
  // "YYYY/MM/DD hh:mm:ss" from a code's first 14 characters; empty for shorter codes.
  static KxString FormatDate(const char* code);
  // Every "<br>" becomes one blank.
  static KxString StripBreaks(const char* text);
  static int Compare(const _ENTRY& a, const _ENTRY& b, int key);
  void DeleteSentTransfers();
  void DownloadSelected();
  // The shown list: PKWMTListItem::kSendList, kReceiveList or 0.
  int ShownList() const;
  const std::vector<_PKNReceivedListEntry*>& GetDownloads() const { return m_downloads; }

protected:
  void GetRowText(void* record, int column, KxString& out) override;
  void DeleteRecord(void* record) override;
  int CompareRecords(void* a, void* b) override;
  void OnColumnClick(int column) override;

private:
  void FreeDownloads();
  std::vector<_PKNReceivedListEntry*> m_downloads;  // copies, owned
};

// The send box and the upload box: icons or details, sorting, removing rows.
class PKWMTQueueListView : public PKWMTTransferListView {
public:
  // A material or folder row; or, in the upload box, a screen-tone file's.
  struct _ENTRY : PKWMaterialListRow {
    int tone = 0;
    KxString toneName;  // the tone's name in lists
  };
  enum : int { kLargeEdge = 58 };

  PKWMTQueueListView(PKWMaterialPalette* palette, bool uploadBox);
  ~PKWMTQueueListView() override;

  void OnAttach() override;
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int ExecuteCommand(int id) override;
  void Refresh() override { Fill(); }
  void ShowItem(PKWMTItem* item) override;
  int HasViewModes() override { return 1; }

  void Fill();
  void Rebuild();
  int IsDetails() const;
  void SetSortKey(int key) { m_sortKey = key; }
  static int Compare(const _ENTRY& a, const _ENTRY& b, int key, bool uploadBox);
  // The text a row sorts by under the key (1 name, 2 type, 4 description).
  static std::string GetSortText(const _ENTRY& entry, int key, bool uploadBox);
  void RemoveSelected();

protected:
  void GetRowText(void* record, int column, KxString& out) override;
  int GetRowImage(void* record) override;
  void DeleteRecord(void* record) override;
  int CompareRecords(void* a, void* b) override;
  void OnColumnClick(int column) override;
  void OnDoubleClick(int row) override;

private:
  int QueueSize() const;
  KxFilePath QueuePath(int index) const;
  void RemoveQueuePath(const KxFilePath& path);
  // The entry of a queued path, or null when it opens as neither.
  std::unique_ptr<_ENTRY> MakeEntry(const KxFilePath& path);
  void AddImage(_ENTRY& entry);
  void ResetImages();
  bool m_upload;
  HIMAGELIST m_large = nullptr;
  HIMAGELIST m_small = nullptr;
};

class PKWMTSendListView : public PKWMTQueueListView {
public:
  explicit PKWMTSendListView(PKWMaterialPalette* palette) : PKWMTQueueListView(palette, false) {}
};

class PKWMTUploadListView : public PKWMTQueueListView {
public:
  explicit PKWMTUploadListView(PKWMaterialPalette* palette) : PKWMTQueueListView(palette, true) {}
};

}  // namespace PKTOOL
