// Everything one call of a filter module's "EntryPoint" sees: the parameter record, the
// information record, the ten callback suites, and the page and layer objects of the
// call's target. One block lives for exactly one host call; nothing in it may be kept by
// the module afterwards.
//
// The suites never let a failure of the host escape into the module's frames (a module
// may be compiled without unwinding support): a suite entry that fails stores the
// failure in the block, answers a neutral value, and the host raises the failure again
// once "EntryPoint" has returned (PKFilterPlugInBlock::Call).
//
// The error record that modules report through (the error suite) is process-wide and
// survives from one call to the next until ShowError shows and clears it.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>

#include "KxString.h"
#include "PKLPIParam.h"

class KxArchive;
class KxHandle;

namespace PKTOOL {
class PKLayer;
class PKLayerForPlugIn;
class PKPageDocument;
class PKPageForPlugIn;
}  // namespace PKTOOL

// The process-wide error record of filter modules.
struct FilterErrorState {
  int32_t state = 0;  // 0 none, 1 code, 2 message
  int32_t kind = 0;   // icon kind of a message: 0 error, 1 warning, 2 information
  int32_t code = 0;
  KxString text;
};
FilterErrorState& pkFilterErrorState();
// The error suite's operations, as the host calls them too.
int32_t pkFilterHasError();
void pkFilterSetErrorCode(int32_t code);
void pkFilterSetErrorMessage(const char* text, int32_t kind);
// Shows the pending error (owner may be null) and clears it; a message of an unknown icon
// kind stays pending and nothing is shown.
void pkFilterShowError(HWND owner);

// The progress suite's three functions over the program's one progress bar; the
// program's own progress displays use them too.
int32_t ProgressBarCreate(int32_t maximum, const char* text);
void ProgressBarStep();
void ProgressBarDestroy();

class PKFilterPlugInBlock {
 public:
  PKFilterPlugInBlock();
  // Ends the image access of the layer objects and frees the images they own.
  ~PKFilterPlugInBlock();
  PKFilterPlugInBlock(const PKFilterPlugInBlock&) = delete;
  PKFilterPlugInBlock& operator=(const PKFilterPlugInBlock&) = delete;

  // The call's target: the page object and the layer object, each put into the record.
  void SetPage(PKTOOL::PKPageDocument* page);
  void SetLayer(PKTOOL::PKPageDocument* page, PKTOOL::PKLayer* layer);
  void SetArchive(KxArchive* archive);
  void SetSettings(KxHandle* settings);

  PKLPIParam& GetParam() { return m_param; }
  PKLPIInfo& GetInfo() { return m_info; }

  // Sends the selector through the entry point (kPKLPIFailed without one). An exception
  // that the module lets escape becomes a pending error (code 0x6001138E) and that answer;
  // a failure of the host inside a suite entry is raised again here.
  int32_t Call(PKLPIEntryPoint entry, int32_t selector);

  // A suite entry's failure, kept for Call (the first one wins).
  static void NoteFailure(std::exception_ptr failure);

 private:
  PKLPIAppSuite m_appSuite;
  PKLPIProgressSuite m_progressSuite;
  PKLPIAbortSuite m_abortSuite;
  PKLPIImageAllocSuite m_imageAllocSuite;
  PKLPIImageSuite m_imageSuite;
  PKLPIPageSuite m_pageSuite;
  PKLPILayerSuite m_layerSuite;
  PKLPIErrorSuite m_errorSuite;
  PKLPIArchiveSuite m_archiveSuite;
  PKLPIHandleSuite m_handleSuite;
  std::unique_ptr<PKTOOL::PKPageForPlugIn> m_pageObject;
  std::unique_ptr<PKTOOL::PKLayerForPlugIn> m_layerObject;
  PKLPIInfo m_info;
  PKLPIParam m_param;
  std::exception_ptr m_failure;
  PKFilterPlugInBlock* m_outer = nullptr;  // the block of an enclosing call, if any
};
