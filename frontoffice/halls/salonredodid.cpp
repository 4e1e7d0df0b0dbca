// salones::TSalonRedodid: loading, the cached records, the days in memory and the notes.
#include "frontoffice/halls/salonredodid.h"

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/helpers/workingdate.h"

namespace salones {

namespace {

// A read that failed for another reason than the end of its records.
int ReadResult(bool ok, const TDbIndex& ix) { return ok || IsNoRecord(ix.Result) ? 0 : int{ix.Result}; }

// 0, or the code of the read that failed (the record then empty, read again at the next call).
template <class R, class Key> int Reread(const char* index, R& cached, Key numero)
{
    // A failed or empty read leaves number 0 in the cache, so a non-zero number is looked up again
    // at the next call, while a header naming nobody is answered here without opening a cursor.
    if (cached.Numero == numero) return 0;
    OwnCursor ix(index);
    ix->Clear();
    ix->template Rec<R>().Numero = numero;
    // Number 0 is never searched. When the header changes from agency 12 to 0, the cached 12
    // differs, Find is skipped and the cache becomes an empty record with result 0.
    const bool found = numero != 0 && ix->Find();
    cached = found ? ix->template Rec<R>() : R{};
    return found || numero == 0 || IsNoRecord(ix->Result) ? 0 : int{ix->Result};
}

}  // namespace

int TSalonRedodid::LoadByLocalizador(int32_t localizador)
{
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = localizador;
    // Locator 0 is answered as not found without a search; another read failure keeps its own
    // code, so the caller can tell a missing booking from a broken read.
    if (localizador == 0 || !eg->Find())
        return localizador == 0 || IsNoRecord(eg->Result) ? recordstore::kNotFound : int{eg->Result};
    const EG_RECORD cabecera = eg->Rec<EG_RECORD>();
    const int rc = SetEgRecord(cabecera);
    headerRecNo_ = eg->RecNo;
    return rc;
}

int TSalonRedodid::SetEgRecord(const EG_RECORD& cabecera)
{
    header_ = cabecera;
    lecturaFallida_ = 0;
    int rc = 0;
    // Days are read only into an empty list. Setting the header again therefore finds the invoices
    // anew but keeps the days being edited, and the as-loaded header and days stay as the earlier
    // load left them.
    if (dias_.empty()) {
        rc = LoadDias();
        loadedHeader_ = header_;
        KeepDias();
    }
    // The invoices are looked up even when the days failed; the days' code is then the one
    // returned.
    const int facturas = LoadFacturas();
    return rc != 0 ? rc : facturas;
}

int TSalonRedodid::LoadDias()
{
    if (header_.Localizador == 0) return 0;
    OwnCursor sr("SRREFE");
    sr->Clear();
    sr->Rec<SR_RECORD>().Localizador = header_.Localizador;
    bool ok = sr->Search();
    // The locator test ends the walk at the first record of another booking. That end leaves ok
    // true, which ReadResult counts as success, just like running out of records.
    for (; ok && sr->Rec<SR_RECORD>().Localizador == header_.Localizador; ok = sr->Next()) dias_.push_back(sr->Rec<SR_RECORD>());
    return ReadResult(ok, *sr);
}

int TSalonRedodid::LoadFacturas()
{
    // Only the flags are reset here, not the invoice records or their dates, so those mean
    // something only while their flag is set.
    tieneFacturas_ = tieneNormal_ = tienePrepago_ = tieneAbono_ = false;
    conocidas_.Clear();
    const int32_t loc = header_.Localizador;
    if (loc == 0) return 0;
    OwnCursor fa("FARE");
    fa->Clear();
    fa->Rec<FA_RECORD>().Localizador = loc;
    bool ok = fa->Search();
    for (; ok && fa->Rec<FA_RECORD>().Localizador == loc; ok = fa->Next()) {
        const FA_RECORD& f = fa->Rec<FA_RECORD>();
        conocidas_.Conocer(f);
        tieneFacturas_ = true;
        if (f.EsPrepago == 0) {
            // The first invoice that is neither the hotel's own agency's nor a partial one.
            if (tieneNormal_ || IsAgenciaPropia(f.Agencia) || f.Parcial == 1) continue;
            // The flag makes the first match in FARE order win; the two prepayment branches below
            // have no such test, so there the last match stays.
            tieneNormal_ = true;
            fechaNormal_ = f.Fecha;
            factura = f;
        } else if (f.Total < 1) {
            // A prepayment invoice with a total below 1 counts as the credit: 0 or -5000 comes
            // here, 5000 goes to the branch below.
            tieneAbono_ = true;
            fechaAbono_ = f.Fecha;
            abonoPrepago = f;
        } else {
            tienePrepago_ = true;
            fechaPrepago_ = f.Fecha;
            prepago = f;
        }
    }
    return ReadResult(ok, *fa);
}

const AG_RECORD& TSalonRedodid::GetAgRecord()
{
    // A later good read does not clear the kept code; only SetEgRecord and a successful Releer set
    // it back to 0, so one check after several reads is enough.
    if (const int rc = Reread("AGNUMERO", agencia_, header_.Agencia); rc != 0) lecturaFallida_ = rc;
    return agencia_;
}

const CL_RECORD& TSalonRedodid::GetClRecord()
{
    if (const int rc = Reread("CLNUMERO", cliente_, header_.Cliente); rc != 0) lecturaFallida_ = rc;
    return cliente_;
}

const EM_RECORD& TSalonRedodid::GetEmRecord()
{
    if (const int rc = Reread("EMNUMERO", empresa_, header_.Empresa); rc != 0) lecturaFallida_ = rc;
    return empresa_;
}

void TSalonRedodid::LoadAgEmRecords()
{
    if (agencia_.Numero == 0 && header_.Agencia != 0) (void)GetAgRecord();
    if (empresa_.Numero == 0 && header_.Empresa != 0) (void)GetEmRecord();
}

SR_RECORD TSalonRedodid::GetDia(int index) const
{
    return index >= 0 && index < GetDiaCount() ? dias_[static_cast<size_t>(index)] : SR_RECORD{};
}

void TSalonRedodid::PutDia(int index, const SR_RECORD& dia)
{
    if (index >= 0 && index < GetDiaCount()) dias_[static_cast<size_t>(index)] = dia;
}

int32_t TSalonRedodid::GetPersonas(uint16_t fecha) const
{
    // The index is the distance from the arrival: with arrival 45000, date 45002 is entry 2 and
    // date 44999 gives -1, which yields 0 persons. This holds only while the list has one entry
    // per day without gaps.
    const int i = static_cast<int>(fecha) - header_.Llegada;
    return i >= 0 && i < GetDiaCount() ? dias_[static_cast<size_t>(i)].Personas : 0;
}

void TSalonRedodid::SetPersonas(int32_t personas, uint16_t fecha)
{
    const int i = static_cast<int>(fecha) - header_.Llegada;
    if (i >= 0 && i < GetDiaCount()) dias_[static_cast<size_t>(i)].Personas = personas;
}

bool TSalonRedodid::HasExtras() const
{
    OwnCursor fx("FXREFE");
    fx->Clear();
    fx->Rec<FX_RECORD>().FX_LOCALIZADOR = header_.Localizador;
    for (bool ok = header_.Localizador != 0 && fx->Search(); ok && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == header_.Localizador;
         ok = fx->Next())
        if (fx->Rec<FX_RECORD>().FX_IMPORTE != 0) return true;
    return false;
}

int TSalonRedodid::Releer()
{
    // The as-loaded locator is used, so edits to the working header cannot redirect the reload.
    const int32_t localizador = loadedHeader_.Localizador;
    if (localizador == 0) return 0;
    // Everything is read into a second object first; a failure at either step returns before this
    // one is touched.
    TSalonRedodid leida;
    if (int rc = leida.LoadByLocalizador(localizador); rc != 0) return rc;
    if (int rc = leida.LoadMemo(); rc != 0) return rc;
    header_ = loadedHeader_ = leida.header_;
    headerRecNo_ = leida.headerRecNo_;
    dias_ = loadedDias_ = leida.dias_;
    notas_ = leida.notas_;
    tieneFacturas_ = leida.tieneFacturas_;
    tieneNormal_ = leida.tieneNormal_;
    tienePrepago_ = leida.tienePrepago_;
    tieneAbono_ = leida.tieneAbono_;
    fechaNormal_ = leida.fechaNormal_;
    fechaPrepago_ = leida.fechaPrepago_;
    fechaAbono_ = leida.fechaAbono_;
    factura = leida.factura;
    prepago = leida.prepago;
    abonoPrepago = leida.abonoPrepago;
    conocidas_ = leida.conocidas_;
    lecturaFallida_ = 0;
    return 0;
}

int TSalonRedodid::LoadMemo()
{
    notas_.clear();
    if (header_.Memo == 0) return 0;
    TDbFile& f = DbCatalog().File("ENGRUPO");
    // GetMemo works on the catalog's shared file, so the header and its record position are put
    // there first. headerRecNo_ must therefore belong to header_.
    f.Rec<EG_RECORD>() = header_;
    f.RecNo = headerRecNo_;
    const bool ok = f.GetMemo();
    // The text is copied before FreeMemo releases the file's memo.
    notas_ = f.MemoText();
    f.FreeMemo();
    return ok ? 0 : int{f.Result};
}

}  // namespace salones
