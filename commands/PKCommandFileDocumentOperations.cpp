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

// The operation's result on the document (0 without one); record() runs when
// it did its work.
template <class Document, class Record>
int RunRecorded(Document* document, int (Document::*operation)(), Record record) {
  const int result = document ? (document->*operation)() : 0;
  if (result) record();
  return result;
}

// The same with the page's operation when the context holds a page, else the story's.
template <class Record>
int RunRecorded(PKCommandContext* context, int (PKPageDocument::*onPage)(), int (PKStoryDocument::*onStory)(),
                Record record) {
  if (PKPageDocument* page = PageOf(context)) return RunRecorded(page, onPage, record);
  return RunRecorded(StoryOf(context), onStory, record);
}

}  // namespace

PKCommandFileRegistMaterial::PKCommandFileRegistMaterial() { SetupFromTable(kNumber); }

int PKCommandFileRegistMaterial::Execute(PKCommandContext* context) {
  return RunRecorded(context, &PKPageDocument::RegisterSelectedLayersAsMaterial,
                     &PKStoryDocument::RegisterPagesAsMaterial, [this] { RecordWithoutSettings(); });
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
  return RunRecorded(PageOf(context), &PKPageDocument::ImportLayerFile, [this] { RecordWithoutSettings(); });
}

PKCommandFileImportTextFile::PKCommandFileImportTextFile() { SetupFromTable(kNumber); }

int PKCommandFileImportTextFile::Execute(PKCommandContext* context) {
  return RunRecorded(PageOf(context), &PKPageDocument::ImportTextFileFromDialog, [this] { RecordWithoutSettings(); });
}

PKCommandFileExportTextFile::PKCommandFileExportTextFile() { SetupFromTable(kNumber); }

int PKCommandFileExportTextFile::Execute(PKCommandContext* context) {
  return RunRecorded(context, &PKPageDocument::ExportTextFile, &PKStoryDocument::ExportText,
                     [this] { RecordWithoutSettings(); });
}

PKCommandFileExportWeb::PKCommandFileExportWeb() { SetupFromTable(kNumber); }

int PKCommandFileExportWeb::Execute(PKCommandContext* context) {
  return RunRecorded(StoryOf(context), &PKStoryDocument::ExportForWeb, [this] { RecordWithoutSettings(); });
}

PKCommandFileExportNoncom::PKCommandFileExportNoncom() { SetupFromTable(kNumber); }

int PKCommandFileExportNoncom::Execute(PKCommandContext* context) {
  return RunRecorded(StoryOf(context), &PKStoryDocument::ExportForPrintShop, [this] { RecordWithoutSettings(); });
}

}  // namespace PKTOOL
