/*
 * Edits the first and last night of a contract inside limits taken from its neighbours in the
 * CGAGFE index. SetCgRecord works out the limits and ShowDates puts them on the two date edits;
 * from then on DateChange lets each date bound the other. Save passes the old and new records to
 * TUpdateCupos, and Revert loads the stored record again. A contract whose Hasta is 0 is a new one
 * throughout, so its agency comes from SetAgRecord, which must be called before SetCgRecord.
 */
#include "frontoffice/booking/cuposfechapanel.h"

#include <algorithm>

#include "frontoffice/booking/updatecupos.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "platform/classlib/stdctrls.h"

namespace {
constexpr uint16_t kSinLimite = 0x7FFF;
}

TLimitesCupo LimitesCupo(int16_t agencia, const CG_RECORD& cg)
{
    TLimitesCupo l;
    OwnCursor ix("CGAGFE");
    if (cg.Hasta == 0) {
        // A new contract follows the agency's last one.
        ix->Clear();
        // Searches from the next agency number and steps back one entry to reach this agency's
        // last contract; when nothing follows, the last entry of the index is the candidate. With
        // agencies 12 and 15 stored, a search from 13 stops at 15's first contract, and Prev gives
        // 12's last. The agency test rejects a neighbour's contract when this agency has none.
        ix->Rec<CG_RECORD>().Agencia = static_cast<int16_t>(agencia + 1);
        const bool more = ix->Search();
        const bool prev = more ? ix->Prev() : ix->Last();
        if (prev && ix->Rec<CG_RECORD>().Agencia == agencia) {
            l.MinDesde = DateSum(ix->Rec<CG_RECORD>().Hasta, 1);
            l.Desde = l.Hasta = l.MinDesde;
        }
        return l;
    }
    l.Desde = cg.Desde;
    l.Hasta = cg.Hasta;
    ix->Clear();
    ix->Rec<CG_RECORD>().Agencia = cg.Agencia;
    ix->Rec<CG_RECORD>().Hasta = cg.Hasta;
    // With contracts 1-10, 20-30 and 40-50, editing the middle one gives MinDesde 11 and MaxHasta
    // 39. If the contract is no longer stored, both limits keep their open defaults.
    if (ix->Find()) {
        if (ix->Prev() && ix->Rec<CG_RECORD>().Agencia == cg.Agencia) l.MinDesde = DateSum(ix->Rec<CG_RECORD>().Hasta, 1);
        ix->Clear();
        ix->Rec<CG_RECORD>().Agencia = cg.Agencia;
        ix->Rec<CG_RECORD>().Hasta = cg.Hasta;
        // Prev has moved the cursor, so the contract is found again before stepping to its
        // successor.
        if (ix->Find() && ix->Next() && ix->Rec<CG_RECORD>().Agencia == cg.Agencia)
            l.MaxHasta = DateSum(ix->Rec<CG_RECORD>().Desde, -1);
    }
    return l;
}

TCuposFechaPanel::TCuposFechaPanel(TComponent* owner) : TQGroupBox(owner) {}

void TCuposFechaPanel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    DesdeLabel = Create<TLabel>(this);
    DesdeLabel->SetParent(this);
    DesdeLabel->SetCaption("Fecha desde ");
    HastaLabel = Create<TLabel>(this);
    HastaLabel->SetParent(this);
    HastaLabel->SetCaption("Fecha hasta");
    DesdeEdit = Create<TDEdit>(this);
    DesdeEdit->SetParent(this);
    DesdeEdit->OnDateChange = [this](TObject* sender) { DateChange(sender); };
    HastaEdit = Create<TDEdit>(this);
    HastaEdit->SetParent(this);
    HastaEdit->OnDateChange = [this](TObject* sender) { DateChange(sender); };
    VolverButton = Create<TQButton>(this);
    VolverButton->SetParent(this);
    VolverButton->SetCaption("Volver");
    VolverButton->OnClick = [this](TObject* sender) {
        if (OnVolver) OnVolver(sender);
    };
    Resize();
}

int TCuposFechaPanel::AnchoNecesario() const
{
    const int label = std::max(TextWidth(DesdeLabel->Caption()), TextWidth(HastaLabel->Caption()));
    return std::max(
        {label + CharWidths(11) + 3 * GapWidth(), TextWidth(Caption()) + 2 * GapWidth(), CharWidths(10) + 2 * GapWidth()});
}

void TCuposFechaPanel::Resize()
{
    if (DesdeEdit && HastaEdit && VolverButton) {
        const int gap = GapWidth();
        const int h = CharHeights(1) + gap;
        const int label = std::max(TextWidth(DesdeLabel->Caption()), TextWidth(HastaLabel->Caption()));
        VolverButton->SetBounds(gap, gap, CharWidths(10), h);
        HastaLabel->SetBounds(gap, TopPlusGap(*VolverButton), label, h);
        HastaEdit->SetBounds(RightPlusGap(*HastaLabel), HastaLabel->Bottom(), CharWidths(11), h);
        DesdeLabel->SetBounds(gap, TopPlusGap(*HastaLabel), label, h);
        DesdeEdit->SetBounds(RightPlusGap(*DesdeLabel), DesdeLabel->Bottom(), CharWidths(11), h);
    }
    TQGroupBox::Resize();
}

void TCuposFechaPanel::SetCgRecord(const CG_RECORD& cg)
{
    cg_ = cg;
    // An existing contract carries its own agency; an empty record has none, so the panel's agency
    // is used.
    limites_ = LimitesCupo(cg.Hasta != 0 ? int16_t{cg.Agencia} : int16_t{ag_.Numero}, cg);
    ShowDates(limites_.Desde, limites_.Hasta);
    VolverButton->SetVisible(true);
}

void TCuposFechaPanel::ShowDates(uint16_t desde, uint16_t hasta)
{
    // The settings below can raise OnDateChange; loading_ keeps them from hiding "Volver" and
    // firing OnChange as if the user had typed.
    loading_ = true;
    // Wide bounds first, so neither date is pulled onto a stale bound of the other.
    DesdeEdit->SetMinDate(0);
    DesdeEdit->SetMaxDate(0xFFFF);
    HastaEdit->SetMinDate(0);
    HastaEdit->SetMaxDate(0xFFFF);
    DesdeEdit->SetDate(desde);
    HastaEdit->SetDate(hasta);
    DesdeEdit->SetMinDate(limites_.MinDesde);
    // With limits 11 to 39 and dates 20 and 30, Desde may run from 11 to 30 and Hasta from 20 to
    // 39. A last night still at 0 puts no bound on Desde, so the contract limit applies.
    DesdeEdit->SetMaxDate(hasta != 0 ? hasta : limites_.MaxHasta);
    HastaEdit->SetMinDate(std::max(desde, limites_.MinDesde));
    HastaEdit->SetMaxDate(limites_.MaxHasta);
    loading_ = false;
}

void TCuposFechaPanel::DateChange(TObject* sender)
{
    if (loading_) return;
    loading_ = true;
    if (sender == DesdeEdit) {
        // Only the other field's bound moves, so the first night cannot pass the last.
        HastaEdit->SetMinDate(std::max(DesdeEdit->Date(), limites_.MinDesde));
    } else {
        DesdeEdit->SetMaxDate(HastaEdit->Date() != 0 ? HastaEdit->Date() : limites_.MaxHasta);
    }
    loading_ = false;
    // "Volver" goes away with the first change and returns when Save succeeds or the record is set
    // again.
    VolverButton->SetVisible(false);
    if (OnChange) OnChange(this);
}

bool TCuposFechaPanel::Save()
{
    fallo_ = 0;
    const uint16_t desde = DesdeEdit->Date();
    const uint16_t hasta = HastaEdit->Date();
    if (desde == 0 || hasta == 0) {
        ShowWarning("Falta la fecha desde o la fecha hasta del periodo");
        return false;
    }
    // The difference of the two dates counts: 100 to 280 is 180 and asks, 100 to 279 does not.
    // Declining leaves fallo_ at 0, as a missing date does, so the caller can tell both from a
    // failed write.
    if (hasta - desde >= kDiasAviso && !ConfirmDialog("¡¡¡ Ojo,Periodo de más de medio año !!!")) return false;
    CG_RECORD stored = cg_;
    // A new contract passes an all-zero record as the old one, while cg_ takes the agency so that
    // nuevo inherits it.
    if (cg_.Hasta == 0) {
        stored = CG_RECORD{};
        cg_ = CG_RECORD{};
        cg_.Agencia = ag_.Numero;
    }
    CG_RECORD nuevo = cg_;
    nuevo.Estado = ' ';
    nuevo.Desde = desde;
    nuevo.Hasta = hasta;
    TUpdateCupos u;
    if (const int rc = u.SetCgRecord(stored, nuevo); rc != 0) {
        // Puts back the record as it was before the attempt; for a new contract Hasta is 0 again,
        // so another Save still treats it as new.
        cg_ = stored;
        fallo_ = rc;
        return false;
    }
    cg_ = nuevo;
    VolverButton->SetVisible(true);
    if (OnVolver) OnVolver(this);
    return true;
}

bool TCuposFechaPanel::Revert()
{
    // Nothing is stored for a new contract, so the limits and proposed dates are worked out again
    // from the agency's contracts.
    if (cg_.Hasta == 0) {
        SetCgRecord(CG_RECORD{});
        return true;
    }
    OwnCursor ix("CGAGFE");
    ix->Clear();
    ix->Rec<CG_RECORD>().Agencia = cg_.Agencia;
    ix->Rec<CG_RECORD>().Hasta = cg_.Hasta;
    if (ix->Find()) {
        SetCgRecord(ix->Rec<CG_RECORD>());
        return true;
    }
    // Tells a contract that is gone from a read that failed; only the failure keeps the typing and
    // returns false.
    if (!IsNoRecord(ix->Result)) {
        ShowWarning(kLecturaGuardadaFallida);
        return false;
    }
    VolverButton->SetVisible(true);
    if (OnVolver) OnVolver(this);  // gone from where it was: the list shows what is stored
    return true;
}
