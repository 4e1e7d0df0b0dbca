// TRedodid: the notes of a booking (the header's memo, mirrored into a text file), the split
// check and the agency-change check with their messages.
#include <array>
#include <fstream>
#include <set>
#include <system_error>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/redodid_p.h"
#include "frontoffice/redodidtion/redodidsaver_p.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

const std::array<const char*, 4> kMensajes = {"Agencia no es de talonario", "Agencia es de talonario",
                                              "Redodid ya facturada y con cobros",
                                              "Redodid facturada a crédito y agencia de sólo contado"};

}  // namespace

// The index is the reason returned by MotivoCambioAgencia, counted from 1. Anything outside 1 to
// 4, including the 0 for "allowed", gives an empty text.
std::string TRedodid::GetMensaje(int index) { return index >= 1 && index <= 4 ? kMensajes[index - 1] : ""; }

// An empty path means that no text file is kept: no settings record, no locator yet, or no folder
// configured. MirrorNotes then has nothing to do.
std::filesystem::path TRedodid::NotesFile() const
{
    OwnTable gd("GENDAT");
    if (!gd->Find(1) || header_.Localizador == 0) return {};
    const std::string carpeta = gd->Rec<GD_RECORD>().CarpetaNotas.Text();
    if (carpeta.empty()) return {};
    // The file name is the locator alone, so the file stays inside the configured folder.
    return std::filesystem::path(carpeta) / (std::to_string(header_.Localizador) + ".txt");
}

int TRedodid::LoadNotas()
{
    notas_.clear();
    notasPendientes_ = false;
    if (header_.Memo == 0) return 0;
    TDbFile& f = DbCatalog().File("ENGRUPO");
    // The memo is read through the record in the file's buffer, so the header has to be placed
    // there first.
    f.Rec<EG_RECORD>() = header_;
    if (!f.GetMemo()) return f.Result;
    notas_ = f.MemoText();
    f.FreeMemo();
    return 0;
}

int TRedodid::SaveNotas()
{
    // Notes can only be stored for a booking that was loaded, because the memo is written over its
    // stored header.
    if (loadedHeader_.Localizador == 0) return recordstore::kNotFound;
    WaitEdThread();
    // The flag stays set if one of the steps below fails; MirrorNotes clears it once the memo is
    // committed.
    notasPendientes_ = true;
    RedodidSaver s(*this);
    {
        // This block ends the write group and the locks before the text file is written, so a slow
        // or failing folder does not hold them.
        OperationLocks locks;
        s.ResetHeaderChanged();
        if (!s.LockHeader(locks)) return lastResult_ = s.Result();
        // The header as loaded is the one stored (checked under its lock): the memo goes over it.
        EG_RECORD h = loadedHeader_;
        recordstore::WriteGroup group(DbEngine());
        if (group.Status() != 0) return lastResult_ = group.Status();
        if (!s.StoreNotes(h, headerRecNo_)) return lastResult_ = s.Result();
        if (int rc = group.Commit(); rc != 0) return lastResult_ = rc;
        loadedHeader_ = h;
        // Only the memo reference and the stamp go into the edited header. Other unsaved changes
        // in header_ stay, and still differ from loadedHeader_ for the next save.
        header_.Memo = h.Memo;
        header_.Sello = h.Sello;
    }
    lastResult_ = 0;
    return MirrorNotes();
}

// The header goes in as the stored record and comes back with what the write changed, which the
// caller needs for its own copies. notesWritten tells RoomWrite to write the text file after the
// commit.
bool RedodidSaver::StoreNotes(EG_RECORD& h, int32_t recno)
{
    TDbFile& f = DbCatalog().File("ENGRUPO");
    f.Rec<EG_RECORD>() = h;
    f.RecNo = recno;
    const bool ok = f.StoreMemoText(r_.notas_);
    f.FreeMemo();
    if (!ok) return Fail(f.Result);
    h = f.Rec<EG_RECORD>();
    notesWritten = true;
    return true;
}

int TRedodid::MirrorNotes()
{
    // The database already holds the notes, so they no longer count as pending even if the text
    // file cannot be written.
    notasPendientes_ = false;
    const std::filesystem::path file = NotesFile();
    if (file.empty()) return 0;
    std::error_code ec;
    if (notas_.empty()) {
        // Empty notes remove the file. An error here, such as a file that does not exist, is
        // ignored.
        std::filesystem::remove(file, ec);
        return 0;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(notas_.data(), static_cast<std::streamsize>(notas_.size()));
    out.close();
    // The stream is tested after the close, so a failed open, write or final flush all end up
    // here.
    if (!out) {
        DbReport(DbReportKind::Message, "No se pudo escribir el fichero de notas " + file.string());
        return recordstore::kWriteFailed;
    }
    return 0;
}

// Returns the booking's rooms in ascending order. A split needs at least two, so with one or none
// the refusal text is set; a single room is still returned along with it.
std::vector<int32_t> TRedodid::SplitRooms(std::string& refusal)
{
    refusal.clear();
    std::set<int32_t> rooms;
    const uint16_t hoy = BusinessDate();
    const int32_t loc = header_.Localizador;
    // Outside the stay the rack says nothing about this booking, so the set stays empty and the
    // "no rooms" text results.
    if (loc != 0 && hoy >= header_.Llegada && hoy <= header_.Salida) {
        OwnTable rack("HABRACK");
        for (bool ok = rack->First(); ok; ok = rack->Next()) {
            const HR_RECORD& e = rack->Rec<HR_RECORD>();
            // On the departure day the room may already have a new occupant, so the departing
            // locator counts too.
            if (e.HR_LOCALIZADOR == loc || (hoy == header_.Salida && e.HR_LOCSALIDA == loc)) rooms.insert(int32_t{e.HR_NUMERO});
        }
    }
    if (rooms.size() == 1) refusal = "Redodid sólo tiene una habitación,\r\nno se puede dividir";
    if (rooms.empty()) refusal = "Redodid no tiene habitaciones asignadas,\r\nno se puede dividir";
    return {rooms.begin(), rooms.end()};
}

int TRedodid::CheckCambioAgencia(int16_t agencia)
{
    return MotivoCambioAgencia(InvoicesRead{flags_, factura_, prepago_, abonoPrepago_}, agencia);
}

// Returns 0 when the agency may change, otherwise the number of a message in kMensajes. The first
// matching reason wins, so a change of voucher mode is named before existing payments. Without a
// normal invoice nothing prevents the change.
int TRedodid::MotivoCambioAgencia(const InvoicesRead& leidas, int16_t agencia) const
{
    const InvoiceFlags& flags = leidas.flags;
    if (!flags.facturaNormal) return 0;
    OwnTable at("AGTABLA");
    // An agency that is not found is judged as a default record, not as an error.
    const AT_RECORD nueva = at->Find(agencia) ? at->Rec<AT_RECORD>() : AT_RECORD{};
    if (agencia_.PrecioModo != 0 && nueva.PrecioModo == 0) return 1;
    if (agencia_.PrecioModo == 0 && nueva.PrecioModo != 0) return 2;
    if (flags.normalConPagos || flags.rectificativaConPagos) return 3;
    if (header_.FormaPago == 'R' && nueva.EstadoCuenta == 4) return 4;
    return 0;
}

// An empty text means that the invoices allow the save. Only a changed agency or changed dates are
// checked, and a closed period blocks both whatever the options say.
std::string TRedodid::FacturasImpiden(const InvoicesRead& leidas) const
{
    const EG_RECORD& h = header_;
    const EG_RECORD& lh = loadedHeader_;
    if (!leidas.flags.facturaNormal) return {};
    const bool cerrada = IsPeriodoCerrado(leidas.factura.Fecha, false);
    const std::string factura = "Redodid facturada: factura " + GetNumeroFactura(leidas.factura);
    if (h.Agencia != lh.Agencia) {
        if (cerrada || !OptModAgenciaEnRedodidFacturada() || !derechoAgenciaFacturada)
            return factura + "; no se puede cambiar la agencia";
        // The general permissions passed; the new agency itself can still be refused for its mode,
        // payments or account state.
        if (const int motivo = MotivoCambioAgencia(leidas, h.Agencia); motivo != 0) return GetMensaje(motivo);
    }
    if ((h.Llegada != lh.Llegada || h.Salida != lh.Salida) && (cerrada || OptNoModFechasDespuesDeFacturar()))
        return factura + "; no se pueden cambiar las fechas";
    return {};
}
