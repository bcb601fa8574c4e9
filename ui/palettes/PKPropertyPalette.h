// The property palette's logic: the palette that shows the settings of the
// layer the user works on, of a tone or of a material, each on a page of its
// one panel. It knows the page document, which layer is the target and which
// inner page of the layer page was asked for, whether the palette is enabled
// (0 while a page holds the program in a modal edit), and it answers the
// other subsystems' questions by searching the pages. The window class
// (PKWPropertyPalette) implements the operations that reach the panel.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKPaletteWindow.h"

class PKWPropertyChildDlg;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKTone;

class PKPropertyPalette : public PKPaletteWindow {
public:
  // The panel's pages.
  enum : int { kPageLayer = 0, kPageTone = 1, kPageMaterial = 2, kPageNone = -1 };
  // No page kind (the attribute page, or none asked).
  static constexpr int32_t kNoPageKind = 0x7fffffff;
  // The layer-move tool, whose mode is kept while the palette is disabled.
  enum : int { kLayerMoveToolKind = 24 };

  PKPropertyPalette() : PKPaletteWindow(kProperty) {}

  void GetDefaultRect(KxRect* out) const override { *out = KxRect(0, 0, 100, 100); }
  // The palette has no commands of its own: the window hook answers.
  virtual int OnCommand(int id) { return OnWindowHook(id); }
  // The palette's size for the first-run arrangement.
  virtual void GetContentSize(SIZE* out) const { GetIdealSize(out); }
  // Room for the window class; does nothing.
  virtual int OnWindowHook(int) { return 0; }

  // ---- The window's part ----
  // Hides the previous page and shows the page, titling the palette after it.
  virtual void ShowPage(int previousPage, int page, int flag) = 0;
  // The panel fits its page and the palette its panel; with redraw 1 the
  // palette refreshes when its size changed.
  virtual void FitToViews(int redraw) = 0;
  virtual void ShowTone(PKTone* tone, int value, int flag, HWND list, int activate) = 0;
  virtual void ReleaseTone(PKTone* tone, int ignored) = 0;
  virtual void ReleaseTone(PKTone* tone) = 0;
  // OK and Cancel of the first page; 0 without one.
  virtual int Decide() = 0;
  virtual int Cancel() = 0;
  // The layer the layer page shows; null on another page or without one.
  virtual PKLayer* GetTargetLayer() = 0;
  // The panel's current page; kPageNone without a panel.
  virtual int GetCurrentPage() = 0;
  // The first page of the kind (PKWPropertyChildDlg's kinds) on the panel:
  // with currentOnly 1 only in the current page; null without a panel.
  virtual PKWPropertyChildDlg* FindChild(int kind, int currentOnly) = 0;

  // ---- The palette's own state ----
  int32_t GetTargetLayerId() const { return m_targetLayerId; }
  int32_t GetRequestedPageKind() const { return m_requestedPageKind; }
  // The layer (by its id; null: the page's current layer) and the inner page
  // kind the next refresh shows.
  void SetTarget(PKLayer* layer, int32_t pageKind);
  // 0 while a page's edit has disabled the rest of the program; 1 at its end
  // puts the layer-move tool's mode and the layer in view back.
  void SetEnable(int enable);
  int IsEnabled() const { return m_enabled; }
  // The palette's mode flag as the page windows ask it.
  int GetModeFlag() const { return m_enabled; }
  void SetPageKind(int32_t kind) { m_shownPageKind = kind; }
  int32_t GetPageKind() const { return m_shownPageKind; }
  // 1: the simple attribute page; kept as the application's preference.
  void SetDisplayMode(int mode);
  int GetDisplayMode() const;
  void SetPageDocument(PKPageDocument* document);
  void SetDocument(PKPageDocument* document) { SetPageDocument(document); }
  PKPageDocument* GetPageDocument() const { return m_pPageDocument; }
  // Shows the hidden palette for an edit whose end hides it again (mode 1
  // through Show, else in place).
  void Open(int mode);
  // The page window's activation: the layer page refreshes.
  void RefreshCurrentPage();
  // The layer settings command's part: with a page of the layer's special
  // settings the palette comes up there (unrolled, moved to the place kept
  // for that page and onto a monitor, its moves held back until it shows
  // the page; the place it left is kept as the attribute page's); with page
  // 0 it comes up at the layer's attribute page. 1.
  int ShowLayerSettings(PKLayer* layer, int32_t page);
  // Moves the palette fully onto the work area of its nearest monitor, from
  // where it is about to go while its moves are held back (what is not yet
  // asked for, where it is now).
  void FitToMonitor();
  int IsOpenedForEdit() const { return m_openedForEdit; }
  int IsUnshadedForEdit() const { return m_unshadedForEdit; }
  void SetUnshadedForEdit(int flag) { m_unshadedForEdit = flag; }
  // Both edit flags cleared.
  void ClearEditFlags() { m_openedForEdit = m_unshadedForEdit = 0; }

  PKWPropertyChildDlg* FindImport2DRXDlg(int currentOnly) { return FindChild(2, currentOnly); }
  PKWPropertyChildDlg* FindTransformLayerDlg(int currentOnly) { return FindChild(3, currentOnly); }
  PKWPropertyChildDlg* FindLayerDlg(int currentOnly) { return FindChild(7, currentOnly); }
  PKWPropertyChildDlg* FindTransformDlg(int currentOnly) { return FindChild(1, currentOnly); }
  PKWPropertyChildDlg* FindTextDlg(int currentOnly) { return FindChild(5, currentOnly); }
  PKWPropertyChildDlg* FindToneDesigner(int currentOnly) { return FindChild(4, currentOnly); }
  PKWPropertyChildDlg* FindVanishingPointDlg(int currentOnly) { return FindChild(6, currentOnly); }

protected:
  // The layer in view again after an edit of members inside closed folders:
  // the outermost closed folder that holds the current layer becomes current.
  void RestoreLayerInView();

  PKPageDocument* m_pPageDocument = nullptr;
  int32_t m_targetLayerId = -1;
  int32_t m_requestedPageKind = kNoPageKind;
  int32_t m_shownPageKind = kNoPageKind;
  int32_t m_enabled = 1;
  int32_t m_savedMoveMode = 0;
  int32_t m_openedForEdit = 0;
  int32_t m_unshadedForEdit = 0;
};

// A palette rolled up to its caption is unrolled for an edit, which rolls it
// up again when it ends.
void RestoreShadedPalette(PKPropertyPalette& palette);

// The application's property palette while it exists, else null.
PKPropertyPalette* pkGetPropertyPalette();

// A tone list's tone (null: a new tone) handed to the property palette,
// read-only when readOnly is 1: with activate the palette shows it on its
// tone page and comes forward; without, only an open tone designer on the
// palette's current page follows it. 1 (0 without a palette).
int pkShowToneInPropertyPalette(PKTone* tone, int readOnly, HWND list, int activate);

}  // namespace PKTOOL
