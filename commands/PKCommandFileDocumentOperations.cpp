// The file commands that hand their whole work to one operation of the
// context's page or story document: each answers the operation's result and,
// when it did its work, records its bare number while an action is recorded.
#include "PKCommandContext.h"
#include "PKCommandFileExportNoncom.h"
#include "PKCommandFileExportTextFile.h"
#include "PKCommandFileExportWeb.h"
#include "PKCommandFileImportLayerFile.h"
#include "PKCommandFileImportPageFile.h"
#include "PKCommandFileImportTextFile.h"
#include "PKCommandFileRegistMaterial.h"
#include "PKCommandHost.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"

namespace PKTOOL {

namespace {

PKPageDocument* PageOf(PKCommandContext* context) {
  return context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
}

PKStoryDocument* StoryOf(PKCommandContext* context) {
  return context ? dynamic_cast<PKStoryDocument*>(context->document) : nullptr;
}

}  // namespace

PKCommandFileRegistMaterial::PKCommandFileRegistMaterial() { SetupFromTable(kNumber); }

int PKCommandFileRegistMaterial::Execute(PKCommandContext* context) {
  int result = 0;
  if (PKPageDocument* page = PageOf(context))
    result = page->RegisterSelectedLayersAsMaterial();
  else if (PKStoryDocument* story = StoryOf(context))
    result = story->RegisterPagesAsMaterial();
  if (result) RecordWithoutSettings();
  return result;
}

PKCommandFileImportPageFile::PKCommandFileImportPageFile() { SetupFromTable(kNumber); }

int PKCommandFileImportPageFile::Execute(PKCommandContext* context) {
  PKStoryDocument* story = StoryOf(context);
  if (!story) return 0;
  const int result = story->ImportPageFile();
  if (!result) return 0;
  pkGetCommandHost()->RefreshStoryWindow(context->window, PKCommandHost::kRefreshAll);
  RecordWithoutSettings();
  return result;
}

PKCommandFileImportLayerFile::PKCommandFileImportLayerFile() { SetupFromTable(kNumber); }

int PKCommandFileImportLayerFile::Execute(PKCommandContext* context) {
  PKPageDocument* page = PageOf(context);
  const int result = page ? page->ImportLayerFile() : 0;
  if (result) RecordWithoutSettings();
  return result;
}

PKCommandFileImportTextFile::PKCommandFileImportTextFile() { SetupFromTable(kNumber); }

int PKCommandFileImportTextFile::Execute(PKCommandContext* context) {
  PKPageDocument* page = PageOf(context);
  const int result = page ? page->ImportTextFileFromDialog() : 0;
  if (result) RecordWithoutSettings();
  return result;
}

PKCommandFileExportTextFile::PKCommandFileExportTextFile() { SetupFromTable(kNumber); }

int PKCommandFileExportTextFile::Execute(PKCommandContext* context) {
  int result = 0;
  if (PKPageDocument* page = PageOf(context))
    result = page->ExportTextFile();
  else if (PKStoryDocument* story = StoryOf(context))
    result = story->ExportText();
  if (result) RecordWithoutSettings();
  return result;
}

PKCommandFileExportWeb::PKCommandFileExportWeb() { SetupFromTable(kNumber); }

int PKCommandFileExportWeb::Execute(PKCommandContext* context) {
  PKStoryDocument* story = StoryOf(context);
  const int result = story ? story->ExportForWeb() : 0;
  if (result) RecordWithoutSettings();
  return result;
}

PKCommandFileExportNoncom::PKCommandFileExportNoncom() { SetupFromTable(kNumber); }

int PKCommandFileExportNoncom::Execute(PKCommandContext* context) {
  PKStoryDocument* story = StoryOf(context);
  const int result = story ? story->ExportForPrintShop() : 0;
  if (result) RecordWithoutSettings();
  return result;
}

}  // namespace PKTOOL
