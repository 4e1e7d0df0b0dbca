// TEtPanel: the access passwords page.
#include "frontoffice/config/etpanel.h"

#include "frontoffice/client/credentials.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/config/fijostabs.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/masterdata/usecur.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/tedit.h"

namespace {
// The rights a group grants, which a user must hold all of to set its password.
constexpr int32_t kNeeded[3] = {kDerechoSiempre, kDerechoFacturacion, kDerechoContabilidad};
}  // namespace

void TEtPanel::SetupComponent()
{
    TTablePanel::SetupComponent();
    Table = &SyncCatalog().Table("ENTRA");
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(4);
    const int32_t rights = GetCurrentRights();
    for (int group = 1; group <= 3; ++group) {
        TEdit* clave = Clave(group);
        clave->SetWidth(CharWidths(15));
        clave->SetPassword(true);
        const int32_t needed = kNeeded[group - 1];
        if ((rights & needed) != needed) {
            clave->SetReadOnly(true);
            clave->SetTabStop(false);
        }
    }
    master_ = IsMasterRights(rights);
    EditPanel->SetLabelVisible(4, master_);
    DebugBox()->SetVisible(master_);
}

void TEtPanel::DoShow()
{
    ShowFilling(0);
    Resize();
    TQPanel::DoShow();
}

TEdit* TEtPanel::Clave(int group) const
{
    return group >= 1 && group <= 3 ? dynamic_cast<TEdit*>(fields_[static_cast<size_t>(group - 1)]) : nullptr;
}

TQCheckBox* TEtPanel::DebugBox() const { return dynamic_cast<TQCheckBox*>(fields_[3]); }

void TEtPanel::ShowRecord(int32_t)
{
    // No stored password is ever shown: the edits only take a new one.
    for (int group = 1; group <= 3; ++group) Clave(group)->SetText("");
}

void TEtPanel::SaveRecord()
{
    result_ = 0;
    {
        recordstore::WriteGroup group(DbEngine());
        result_ = group.Status();
        // Only a missing record is written: the requirements the authorisations page keeps stay.
        if (result_ == 0) result_ = EnsureEntraRecord();
        for (int g = 1; g <= 3 && result_ == 0; ++g) {
            const TEdit* clave = Clave(g);
            if (!clave->ReadOnly() && !clave->Text().empty()) result_ = SetCredential(CredentialOwner::Group, g, clave->Text());
        }
        if (result_ == 0) result_ = group.Commit();
    }
    if (result_ != 0) return;  // the edits stay for another try
    SyncCatalog().WaitForNotices();
    ShowFilling(0);
    if (master_ && DebugBox()->Checked()) SetDebugMode();
}
