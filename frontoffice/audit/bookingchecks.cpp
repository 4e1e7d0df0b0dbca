// The checks of the bookings' VAT-included mark, discount concepts, release dates and notes memos.
#include "frontoffice/audit/bookingchecks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frontoffice/audit/recordwalk.h"
#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/foundation/fechas.h"

namespace {

constexpr uint8_t kNinos = 56, kRelease = 58, kPrimerDescuentoGrupo = 91, kUltimoDescuentoGrupo = 94;

// Failed reads end a walk; the end of the index or a missing key does not.
int WalkEnd(const TDbIndex& ix) { return ix.Result == 0 || IsNoRecord(ix.Result) ? 0 : ix.Result; }

// The billing days of every booking invoiced to the agency marked VAT included.
int MarcarFacturacion(int16_t agencia, TDbIndex& fa, TDbIndex& fb)
{
    fa.Clear();
    fa.Rec<FA_RECORD>().Agencia = agencia;
    for (bool ok = fa.Search(); ok && fa.Rec<FA_RECORD>().Agencia == agencia; ok = fa.Next()) {
        const int32_t loc = fa.Rec<FA_RECORD>().Localizador;
        fb.Clear();
        fb.Rec<FB_RECORD>().Localizador = loc;
        for (bool on = fb.Search(); on && fb.Rec<FB_RECORD>().Localizador == loc; on = fb.Next()) {
            if (fb.Rec<FB_RECORD>().IvaIncluido == 1) continue;
            fb.Rec<FB_RECORD>().IvaIncluido = 1;
            if (!fb.Update()) return fb.Result;
        }
        if (const int rc = WalkEnd(fb); rc != 0) return rc;
    }
    return WalkEnd(fa);
}

// The release days of the price detail found for a header: its first concept 58 of a value.
int32_t DiasRelease(const PdRecord& d)
{
    for (const PdEntrada& e : d.Precios)
        if (e.Concepto == kRelease && e.Precio != 0) return e.Precio;
    return 0;
}

// Header `loc`, while it still holds `memo`, given a memo of its own with `texto` (nullptr: the
// memo cannot be read, the header only loses its number), in one group. A header gone is left.
int CopiarMemo(TDbIndex& eg, TDbFile& f, int32_t loc, int32_t memo, const std::string* texto)
{
    eg.Clear();
    eg.Rec<EG_RECORD>().Localizador = loc;
    if (!eg.Find()) return IsNoRecord(eg.Result) ? 0 : eg.Result;
    if (eg.Rec<EG_RECORD>().Memo != memo) return 0;  // changed meanwhile
    return WriteUnit([&] {
        eg.Rec<EG_RECORD>().Memo = 0;  // so that the memo added is a new one
        if (!eg.Update()) return int{eg.Result};
        if (!texto) return 0;
        f.Rec<EG_RECORD>() = eg.Rec<EG_RECORD>();
        f.RecNo = eg.RecNo;
        f.SetMemoText(*texto);
        const bool ok = f.AddMemo();
        f.FreeMemo();
        return ok ? 0 : int{f.Result};
    });
}

}  // namespace

int PropagarIvaIncluido(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("AGENCIA").UsedRecs());
    OwnCursor ag("AGNUMERO"), pr("PRAGFE"), fa("FAAGFE"), fb("FBREFE");
    for (bool ok = ag->First(); ok; ok = ag->Next()) {
        progress.Step();
        const AG_RECORD& a = ag->Rec<AG_RECORD>();
        if (a.IvaIncluido == 0) continue;
        const int16_t agencia = a.Numero;
        std::vector<std::pair<int32_t, PrRecord>> periodos;  // record number, period marked
        pr->Clear();
        pr->Rec<PrRecord>().Tipo = 'A';
        pr->Rec<PrRecord>().Numero = agencia;
        for (bool on = pr->Search(); on && pr->Rec<PrRecord>().Tipo == 'A' && pr->Rec<PrRecord>().Numero == agencia;
             on = pr->Next()) {
            if (pr->Rec<PrRecord>().IvaIncluido == 1) continue;
            periodos.emplace_back(pr->RecNo, pr->Rec<PrRecord>());
            periodos.back().second.IvaIncluido = 1;
        }
        if (const int rc = WalkEnd(*pr); rc != 0) return rc;
        if (periodos.empty()) continue;
        const int rc = WriteUnit([&] {
            if (const int rc = RewriteAt(*pr, periodos); rc != 0) return rc;
            return MarcarFacturacion(agencia, *fa, *fb);
        });
        if (rc != 0) return rc;
    }
    return WalkEnd(*ag);
}

bool QuitarDescuentosAjenos(ED_RECORD& dia, char tipoTarifa)
{
    bool quitado = false;
    ConceptSlot* slots = dia.Conceptos;
    constexpr int n = 15;
    for (int i = 0; i < n;) {
        const uint8_t c = slots[i].Codigo;
        const bool ajeno =
            (c >= kPrimerDescuentoGrupo && c <= kUltimoDescuentoGrupo && tipoTarifa != 'G') || (c == kNinos && tipoTarifa != 'P');
        if (!ajeno) {
            ++i;
            continue;
        }
        std::memmove(&slots[i], &slots[i + 1], sizeof(ConceptSlot) * static_cast<size_t>(n - 1 - i));
        std::memset(&slots[n - 1], 0, sizeof(ConceptSlot));
        quitado = true;
    }
    return quitado;
}

int ComprobarDescuentos(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("ENGRUPO").UsedRecs());
    OwnCursor eg("EGRE"), ed("EDREFE");
    std::vector<std::pair<int32_t, ED_RECORD>> dias;  // record number, day as it is to be
    for (bool ok = eg->First(); ok; ok = eg->Next()) {
        progress.Step();
        const EG_RECORD& h = eg->Rec<EG_RECORD>();
        const int32_t loc = h.Localizador;
        dias.clear();
        bool conDias = false;
        ed->Clear();
        ed->Rec<ED_RECORD>().Localizador = loc;
        for (bool on = ed->Search(); on && ed->Rec<ED_RECORD>().Localizador == loc; on = ed->Next()) {
            conDias = true;
            ED_RECORD d = ed->Rec<ED_RECORD>();
            if (QuitarDescuentosAjenos(d, h.TipoTarifa)) dias.emplace_back(ed->RecNo, d);
        }
        if (const int rc = WalkEnd(*ed); rc != 0) return rc;
        const bool codigo = conDias && h.Oferta != 0 && h.TipoTarifa != 'G';
        if (dias.empty() && !codigo) continue;
        const int rc = WriteUnit([&] {
            if (const int rc = RewriteAt(*ed, dias); rc != 0) return rc;
            if (!codigo) return 0;
            eg->Rec<EG_RECORD>().Oferta = 0;
            return eg->Update() ? 0 : int{eg->Result};
        });
        if (rc != 0) return rc;
    }
    return WalkEnd(*eg);
}

int ComprobarRelease(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("ENGRUPO").UsedRecs());
    OwnCursor eg("EGRE"), pd("PDAGFE");
    TRewriteBatch<EG_RECORD> fechados("EGRE");  // headers given their release date
    for (bool ok = eg->First(); ok; ok = eg->Next()) {
        progress.Step();
        const EG_RECORD& h = eg->Rec<EG_RECORD>();
        if (h.Liberacion != 0) continue;
        // Priced by its agency unless it has a tariff (the tariff's key is its low 16 bits).
        const char tipo = h.Tarifa == 0 ? 'A' : 'T';
        const auto numero = static_cast<int16_t>(h.Tarifa == 0 ? h.Agencia : h.Tarifa);
        pd->Clear();
        PdRecord& clave = pd->Rec<PdRecord>();
        clave.Tipo = tipo;
        clave.Numero = numero;
        clave.Hasta = h.Llegada;
        clave.Segmento = h.TipoTarifa;
        if (!pd->Search()) {
            if (IsNoRecord(pd->Result)) continue;
            return pd->Result;
        }
        const PdRecord& d = pd->Rec<PdRecord>();
        if (d.Tipo != tipo || d.Numero != numero || d.Segmento != h.TipoTarifa) continue;
        const int32_t dias = DiasRelease(d);
        if (dias == 0) continue;
        EG_RECORD fechado = h;
        fechado.Liberacion = DateSum(h.Llegada, -dias);
        fechados.Add(eg->RecNo, fechado);
        if (const int rc = fechados.Flush(kRegistrosPorGrupo); rc != 0) return rc;
    }
    if (const int rc = WalkEnd(*eg); rc != 0) return rc;
    return fechados.Flush();
}

int ComprobarMemos(TRecoverProgress& progress)
{
    progress.SetTotal(DbCatalog().File("ENGRUPO").UsedRecs());
    OwnCursor eg("EGRE"), otra("EGRE");
    TDbFile& f = DbCatalog().File("ENGRUPO");
    struct Titulares {
        int32_t memo;
        bool legible;               // read when first seen
        std::vector<int32_t> locs;  // the headers holding it, in walk order
    };
    std::vector<Titulares> memos;  // in the order first seen
    std::unordered_map<int32_t, size_t> porMemo;
    // The walk only reads: every change is made after it, so no write ends its read-ahead.
    for (bool ok = eg->First(); ok; ok = eg->Next()) {
        progress.Step();
        const int32_t memo = eg->Rec<EG_RECORD>().Memo, loc = eg->Rec<EG_RECORD>().Localizador;
        if (memo == 0) continue;
        const auto [it, nuevo] = porMemo.try_emplace(memo, memos.size());
        if (!nuevo) {
            memos[it->second].locs.push_back(loc);
            continue;
        }
        f.Rec<EG_RECORD>() = eg->Rec<EG_RECORD>();
        f.RecNo = eg->RecNo;
        const bool legible = f.GetMemo();
        f.FreeMemo();
        if (!legible && f.Result != recordstore::kMemoNotFound) return f.Result;
        memos.push_back({memo, legible, {loc}});
    }
    if (const int rc = WalkEnd(*eg); rc != 0) return rc;
    for (const Titulares& t : memos) {
        if (t.legible && t.locs.size() == 1) continue;
        // Every holder but the last gets a copy of the text; an unreadable memo's holders all lose it.
        std::string texto;
        bool legible = t.legible;
        if (legible) {
            f.Rec<EG_RECORD>() = EG_RECORD{};
            f.Rec<EG_RECORD>().Memo = t.memo;
            legible = f.GetMemo();
            texto = f.MemoText();
            f.FreeMemo();
            if (!legible && f.Result != recordstore::kMemoNotFound) return f.Result;
        }
        const size_t copias = legible ? t.locs.size() - 1 : t.locs.size();
        for (size_t i = 0; i < copias; ++i)
            if (const int rc = CopiarMemo(*otra, f, t.locs[i], t.memo, legible ? &texto : nullptr); rc != 0) return rc;
    }
    DbReport(DbReportKind::DebugLog, "End execute");
    return 0;
}
