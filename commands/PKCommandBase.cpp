/*
 * Holds the state and default behaviour that concrete commands build on: identity fields set once
 * through Setup or SetupFromTable, an owned settings record and an owned edit record. An Execute
 * typically decides on its dialog with ShouldShowDialog, leaves through Cancelled when refused,
 * and brackets its change with OpenUndoContext and CloseUndoContext. The playback and recording
 * state is asked of PKActionPalette at each call, not stored here.
 */
#include "PKCommandBase.h"

#include <memory>

#include "KxArchive.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandFactory.h"
#include "PKCommandTable.h"
#include "PKCommandSettingsDataBase.h"
#include "PKCommandStrings.h"
#include "PKUndoManager.h"
#include "PKEditContext.h"
#include "PKPageDocument.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKCommandBase::PKCommandBase() = default;

PKCommandBase::~PKCommandBase() {
  delete m_editContext;
  delete m_settings;
}

PKCommandBase& PKCommandBase::operator=(const PKCommandBase& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void PKCommandBase::Setup(int32_t historyStringId, int32_t number, int32_t category, int32_t menuId,
                          int32_t dialogFlag, int32_t kind) {
  m_historyStringId = historyStringId;
  m_number = number;
  m_category = category;
  m_menuId = menuId;
  m_dialogFlag = dialogFlag;
  m_kind = kind;
}

// SetupFromTable passes the row's step value on as the category without converting it, so the two
// enumerations must agree number for number.
static_assert(int(pkcmd::kStepFile) == int(PKCommandBase::kCategoryFile) && int(pkcmd::kStepEdit) == int(PKCommandBase::kCategoryEdit) &&
                  int(pkcmd::kStepSelect) == int(PKCommandBase::kCategorySelection) &&
                  int(pkcmd::kStepLayer) == int(PKCommandBase::kCategoryLayer) &&
                  int(pkcmd::kStepRuler) == int(PKCommandBase::kCategoryRuler) &&
                  int(pkcmd::kStepFilter) == int(PKCommandBase::kCategoryFilter) &&
                  int(pkcmd::kStepStory) == int(PKCommandBase::kCategoryStory),
              "the step column of the command table holds the category bits");

// A number without a row still gives a usable command: history string id -1 makes GetName fall
// back to the command's own text, and category and menu id become 0.
void PKCommandBase::SetupFromTable(int32_t number, int32_t dialogFlag, int32_t kind) {
  const pkcmd::Row* row = pkcmd::FindByNumber(number);
  if (row)
    Setup(row->text, number, row->step, row->id, dialogFlag, kind);
  else
    Setup(-1, number, 0, 0, dialogFlag, kind);
}

void PKCommandBase::SetSettings(PKCommandSettingsDataBase* settings) {
  // Setting the record already held must do nothing; otherwise the delete below would leave
  // m_settings pointing at freed memory.
  if (settings == m_settings) return;
  delete m_settings;
  m_settings = settings;
}

int PKCommandBase::Reserved1() { return 1; }

void PKCommandBase::Terminate() {}

int PKCommandBase::MayRunWhileBusy() { return 0; }

void PKCommandBase::CreateSettingsRecord() {}

int PKCommandBase::NeedsDialog() { return m_settings ? m_settings->NeedsDialog() : 0; }

int PKCommandBase::IsEnabled() { return 1; }

int PKCommandBase::Reserved7() { return 1; }

int PKCommandBase::HasSettings() { return m_settings != nullptr; }

// Asks the virtual HasSettings, as HasDialog does, so a class that overrides HasSettings changes
// all three answers.
int PKCommandBase::CanEditSettings() { return HasSettings(); }

int PKCommandBase::HasDialog() { return HasSettings(); }

int PKCommandBase::EditSettings() { return 1; }

void PKCommandBase::CopyFrom(const PKCommandBase& other) {
  m_historyStringId = other.m_historyStringId;
  m_number = other.m_number;
  m_category = other.m_category;
  m_menuId = other.m_menuId;
  m_dialogFlag = other.m_dialogFlag;
  m_kind = other.m_kind;
  m_text = other.m_text;
  if (m_settings && other.m_settings) m_settings->CopyFrom(*other.m_settings);
}

void PKCommandBase::SerializeSettings(KxArchive& ar) {
  if (m_settings) m_settings->Serialize(ar);
}

// Never returns null: with a null context, or a document that is not a page, the caller gets an
// edit record in its default state.
PKEditContext* PKCommandBase::OpenUndoContext(PKCommandContext* context) {
  PKPageDocument* page = context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
  PKUndoManager* undo = context ? context->undoManager : nullptr;
  if (!undo && page) undo = page->GetUndoManager();
  // A stroke still open on the page must become its own undo step before
  // this command's change is recorded after it.
  if (undo) undo->FinishPendingDraw(1);
  // The object is reused when one is still open, so a second call gives the same pointer but wipes
  // what the first had gathered.
  if (!m_editContext) m_editContext = new PKEditContext();
  *m_editContext = PKEditContext();
  if (page) page->BeginLayerEdit(*m_editContext);
  return m_editContext;
}

// Frees the record, so pointers from OpenUndoContext or GetEditContext die here; the null makes a
// repeated call and the destructor harmless.
void PKCommandBase::CloseUndoContext() {
  delete m_editContext;
  m_editContext = nullptr;
}

void PKCommandBase::GetName(KxString& out) const {
  if (m_historyStringId == -1)
    out = m_text;
  else
    LoadCommandString(out, static_cast<uint32_t>(m_historyStringId));
}

// The flag and the record count only during playback: flag 0 with a complete record gives 0, flag
// 0 with NeedsDialog 1 gives 1.
int PKCommandBase::ShouldShowDialog() {
  if (!PKActionPalette::IsPlaying()) return 1;
  return m_dialogFlag != 0 || NeedsDialog() != 0;
}

int PKCommandBase::Cancelled() {
  // The throw leaves the caller's Execute at once, so cleanup written after the call is skipped
  // during playback.
  if (PKActionPalette::IsPlaying()) kxThrowError(KXERR_USER_ABORT, KXALERT_FROM_CODE);
  return 0;
}

void PKCommandBase::RecordWithoutSettings() const {
  if (PKActionPalette::IsRecording()) CreateAndRecordCommand(m_number);
}

}  // namespace PKTOOL
