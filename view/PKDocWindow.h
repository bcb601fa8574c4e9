// The base of the two document windows, the page window (kind 2) and the story
// window (kind 1): the document it shows and the document life cycle both
// share (new, open, a second window on an open document, save, save as,
// revert, the unsaved-changes question, close).
//
// Several windows may show one document ("siblings"). They are found through
// the application's document windows in z-order (GetFirstDocWindow and
// GetNextDocWindow), never through a list of their own. The document is
// shared, not owned by one window: the last window of a kind that shows it
// deletes it, and a revert hands the fresh document to every sibling at once,
// so no window is left pointing at a deleted one.
//
// Life cycle: the Windows side makes the object without handle or document;
// exactly one of NewDocument, OpenDocument and AttachDocument then gives it
// both. Close destroys the handle only; whoever got 1 from Close deletes the
// object. Failures throw KxException; they are shown by the user-interface
// entry point that called. User-interface thread only.
#pragma once

#include <cstdint>

#include "PKWindow.h"

class KxFilePath;
class KxString;

namespace PKTOOL {

class PKCmdUI;
class PKDocument;

class PKDocWindow : public PKWindow {
public:
  // Answers of QuerySave and of the close question (MessageBox codes).
  static constexpr int kAnswerYes = 6;
  static constexpr int kAnswerNo = 7;
  static constexpr int kAnswerCancel = 2;

  explicit PKDocWindow(uint32_t kind);
  // Deletes the document when no sibling of the same kind shows it.
  ~PKDocWindow() override;
  PKDocWindow(const PKDocWindow&) = delete;
  PKDocWindow& operator=(const PKDocWindow&) = delete;

  virtual int IsModified();
  // Never saved to a file.
  virtual int IsNewDocument();
  // 1 shown with a new document; 0 when the document refused to be set up.
  virtual int NewDocument();
  // 1 shown with the file; 0 when it could not be read, or when a window of
  // this kind already shows the path (that one is restored and activated and
  // this object is never shown).
  virtual int OpenDocument(const KxFilePath& path);
  // 1 saved, 0 not (dialog cancelled, save refused). A read-only target
  // throws 0x20012EE1; a cancelled dialog during action playback throws the
  // user abort.
  virtual int SaveDocument(int saveAs);
  // 1 when the document was read again from its file.
  virtual int Revert(int ask);
  // A second window on the other window's document; 1.
  virtual int AttachDocument(PKDocWindow* other);
  // 1 closed (the caller deletes the object), 0 stays open; Cancel throws
  // the user abort, which ends a close-all.
  virtual int Close();
  // Called on the top document window when a menu opens.
  virtual void UpdateCommandUI(PKCmdUI* ui, int menuGroup);
  // The top document window is asked first with every menu command; 1 handled.
  virtual int OnCommand(int id);
  // 6 Yes, 7 No or 2 Cancel; the question names the document as the
  // window's title does.
  virtual int QuerySave();
  // The document's name as the window's title gives it: a new document's
  // name, else the file name of its path.
  virtual void GetDocumentTitle(KxString& out);
  virtual void RedrawSiblings();
  virtual void UpdateSiblings(int what);
  virtual void OnActivate(int activated);
  virtual void OnBeforeSave();
  virtual void OnDocumentSaved();
  // The Windows side makes the MDI child (null on failure).
  virtual HWND CreateWindowHandle() = 0;
  // An empty document of the window's kind.
  virtual PKDocument* CreateDocument() = 0;
  // Rebuilds the menus and hides the document palettes when the last
  // document window goes, then destroys the handle.
  void Destroy() override;

  // Other windows of this kind showing this window's document.
  int CountSiblings() const;
  // 1 when this is the first document window of any kind in z-order.
  int IsTopWindow() const;
  // The file name part of the document's path; 1 when not empty.
  int GetDocumentFileName(KxString& out) const;

  PKDocument* document = nullptr;  // shared with the siblings; see the destructor
  int32_t workWord = 0;            // the page window's own use

private:
  // Creates and attaches the handle, then updates, shows and activates.
  void ShowWithDocument();
  void ReleaseDocument();
};

// Whether a window object is a document window.
int IsDocWindow(const KxWindow* window);

// The application's document windows of a kind (0 = any) in z-order, top first;
// every walk over page or story windows uses these.
PKDocWindow* GetFirstDocWindow(uint32_t kind);
PKDocWindow* GetNextDocWindow(const PKDocWindow* window, uint32_t kind);

}  // namespace PKTOOL
