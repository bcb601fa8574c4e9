// The document window of a story: the story's pages as a scrolling grid of
// two-page spreads, each page as its thumbnail with a label. The user selects,
// opens and reorders pages (by dragging), zooms the grid and runs the story
// commands. The list is rendered into an off-screen bitmap as large as the
// largest monitor whenever its content changes; painting only copies from it.
// The window's placement, scale and scroll positions live in "view.pff" in the
// story folder. The child controls (tool buttons 103-110, scroll bars 100 and
// 101, status bar 102) are made by the Windows side (PKWStoryWindow); this
// class only reads and sets them. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxBitmap.h"
#include "KxString.h"
#include "KxTime.h"
#include "PKDocWindow.h"

class KxGdi;

namespace PKTOOL {

class PKStoryDocument;
class PKStoryLayer;

class PKStoryWindow : public PKDocWindow {
 public:
  static constexpr int kMinScale = 10;
  static constexpr int kMaxScale = 100;
  static constexpr int kToolBandHeight = 22;
  static constexpr int kHScrollId = 100;
  static constexpr int kVScrollId = 101;
  static constexpr int kStatusId = 102;
  static constexpr int kNone = -1;  // no spread, page or target

  PKStoryWindow();
  ~PKStoryWindow() override;

  // ---- Document-window operations ----
  void Destroy() override;
  void InitialUpdate() override;
  void Redraw() override;
  int OnKeyDown(int key, int down) override;
  int Close() override;
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int OnCommand(int id) override;
  void OnDocumentSaved() override;
  // The Windows side puts the text into part 0 of the status bar.
  virtual void SetStatusText(const char* text) = 0;

  PKStoryDocument* GetStory() const;
  // The first document window (any kind) that shows the entry's page file.
  static PKDocWindow* FindOpenPageWindow(PKStoryLayer* entry);

  // ---- Grid geometry (list coordinates unless inClient is 1) ----
  void GetListRect(RECT* rect) const;
  int GetPageCellWidth() const;
  int GetPageCellHeight() const;
  static void GetSideRect(int left, int top, int right, int bottom, int which, RECT* rect);
  int CountSpreads() const;
  int CountColumns() const;
  int GetContentWidth() const;
  int GetContentHeight() const;
  // Page numbers (0-based) of a spread's two sides; kNone where there is none.
  void GetSpreadPages(int spread, int* left, int* right) const;
  void GetSpreadRect(int spread, RECT* rect) const;
  void GetSpreadViewRect(int spread, int inClient, RECT* rect) const;
  int HitSpread(int x, int y, int inClient) const;
  int HitPage(int x, int y, int inClient) const;
  // The start side: 1 when the first page lies on the right-hand side.
  int GetStartSide() const;
  int GetBinding() const;

  // ---- Scale and scrolling ----
  int GetViewScale() const { return m_viewScale; }
  void SetViewScale(int scale);
  void ChangeViewScale(int up, int step);
  int GetScrollX() const { return m_scrollX; }
  int GetScrollY() const { return m_scrollY; }
  int ScrollList(int dx, int dy, int redraw);
  void ScrollRow(int down, int redraw);
  void UpdateScrollBars();
  // Scrolls the list the least that brings the spread showing the story's
  // entry (by index, extra pages included) into view; 0 when no page of the
  // grid shows it.
  int ShowEntry(int entry);
  void RefreshList();

  // ---- Mode, status and texts ----
  int GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = mode ? 1 : 0; }
  void UpdateStatusText();
  void GetPageLabel(int page, KxString& out) const;
  void UpdateTitle();
  void ClampClientSize(SIZE* size) const;
  void UpdateCursor();
  int RunCommand(int number);

  // ---- Drawing ----
  KxBitmap& GetListBitmap() { return m_listBitmap; }
  // Draws the spreads in view; a page whose thumbnail is still being decoded is drawn blank
  // and its thumbnail asked for next, and the thumbnail timer runs until every one is in.
  void RenderList();
  void PaintList(KxGdi* gdi, const RECT* update);
  // The thumbnail timer's tick: the decoded thumbnails handed to their pages, the list drawn
  // again when any came in (here or through another window of the story); the timer ends
  // once the story decodes no more.
  static constexpr unsigned kTimerThumbnails = 7710;
  static constexpr unsigned kThumbnailTimerMs = 15;
  void OnThumbnailTimer();

  // ---- Input ----
  void OnLButtonDown(int x, int y, int dbl);
  void OnMouseWheel(int delta);
  void ShowContextMenu(int x, int y);
  // The drag loop; answers 1 when pages were moved or inserted.
  int DragPages(int x, int y, PKStoryWindow* source);
  int IsDragging() const { return m_dragging; }

  // ---- View state ("view.pff") ----
  void LoadViewState();
  void SaveViewState();

 protected:
  // The steps of DragPages: another story window whose list is under the
  // client point outside this one's list (null: none), and the drop at the
  // release (1 when pages were moved or inserted).
  PKStoryWindow* OtherStoryListAt(const POINT& now, const RECT& list);
  int DropDraggedPages(int target, int ownSource, PKStoryWindow* source, int overPalette);
  void DrawPageThumbnail(KxGdi& gdi, PKStoryLayer* entry, const RECT& rect);
  // The target page under a client point inside a spread, as HitPage's rule.
  int PageInSpread(int spread, int x, int y) const;
  // The picture rectangle (client coordinates) of a page; 0 when it is not shown.
  int GetPageViewRect(int page, RECT* rect) const;
  int IsPageSelected(int page) const;
  int IsAppEnabled() const;
  void InvalidateAll();

  KxBitmap m_listBitmap;
  KxTime m_fileTime;
  int32_t m_scrollX = 0;
  int32_t m_scrollY = 0;
  int32_t m_viewScale = kMinScale;
  int32_t m_mode = 1;  // 1 select, 0 scroll
  int32_t m_dragging = 0;
  int32_t m_dragSource = kNone;
  int32_t m_thumbnailsShown = -1;  // the story's thumbnail count the list was drawn with
};

}  // namespace PKTOOL
