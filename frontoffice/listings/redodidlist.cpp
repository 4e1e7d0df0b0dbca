// TRedodidList: the booking loaded into an object of its own, printed line by line.
#include "frontoffice/listings/redodidlist.h"

#include <map>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "frontoffice/listings/fichalines.h"
#include "frontoffice/redodidtion/paylink.h"
#include "frontoffice/redodidtion/redodid.h"
#include "platform/qx/maskedit.h"

namespace {

// The board letters of a concept code; empty for the others.
const char* LetrasServicio(int codigo)
{
    // Other codes give an empty text, so the day table can append the result for each slot without
    // testing it.
    switch (codigo) {
    case 51: return "D";
    case 52: return "A";
    case 53: return "C";
    case 61: return "Dp";
    case 62: return "Ap";
    case 63: return "Ab";
    case 64: return "Cp";
    case 65: return "Cb";
    default: return "";
    }
}

std::string RecortadoRedodid(std::string s)
{
    // Trims spaces at both ends: "  12,50 " gives "12,50". An empty or all-blank text is caught
    // first, because substr would throw on npos.
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Concept codes from 1 to this one are room types in the day table.
constexpr int kUltimoTipoHabitacion = 20;

}  // namespace

TRedodidList::TRedodidList() = default;
TRedodidList::~TRedodidList() = default;

// An empty label with a value continues the field above, as the address lines do; both empty serve
// as a spacer.
void TRedodidList::Field(const std::string& label, const std::string& value)
{
    PrintList().WriteLine(FichaLine(label, value, true));
}

// Prints one booking from top to bottom: labelled fields, the day table with its amounts, the
// remarks and the notes. The fields go out before the table's columns and headers are set. A
// booking number of zero, or one that can't be loaded, ends the run with nothing printed.
void TRedodidList::Execute()
{
    SetPreview(true);
    // Declared before the booking and the tables, so that it is destroyed after them.
    TWorkerConnection connection;
    if (connection.Status() != 0) return Cancel();  // reported already: no sheet, no "No hay datos"
    // Localizador has priority; the header record's number is used only when it is zero.
    const int32_t localizador = Localizador != 0 ? Localizador : Cabecera.Localizador;
    TRedodid r;
    if (localizador == 0 || r.LoadByLocalizador(localizador) != 0) return;
    // Has to come before the day records are asked for, here and in the day table.
    r.WaitEdThread();
    const EG_RECORD eg = r.GetEgRecord();
    // Persons and rooms are those of the arrival day; later days may differ, and the day table
    // shows their rooms.
    const ED_RECORD llegada = r.GetEdRecord(eg.Llegada);

    Field("Localizador", std::to_string(eg.Localizador));
    Field("Nombre ", eg.Nombre.Text());
    Field("Periodo", ShowDate(eg.Llegada) + " hasta " + ShowDate(eg.Salida));
    Field("Noches", std::to_string(DateDiff(eg.Llegada, eg.Salida)));
    Field("Personas", std::to_string(llegada.Personas));
    Field("Habitaciones", std::to_string(HabitacionesDia(llegada)));
    if (eg.Tarifa != 0) {
        OwnTable t("TARIFA");
        // Only the low 16 bits are the table key: 0x10005 looks up tariff 5. A tariff that isn't
        // found keeps its label with an empty value.
        Field("Tarifa", t->Find(eg.Tarifa & 0xFFFF) ? t->Rec<TtRecord>().Nombre.Text() : std::string());
    }
    Field("Forma de pago", eg.FormaPago == 'R' ? "Crédito" : "Contado");
    if (eg.Prepago != 0) {
        Field("Prepago", RecortadoRedodid(MaskEdit(eg.Prepago, "M12")));
        Field("Fecha prepago", ShowDate(eg.FechaPrepago));
    }
    if (!eg.Documento.Raw().empty()) Field("D.N.I.", eg.Documento.Text());
    const std::string bono = eg.Bono.Text();
    // A lone "-" counts as no voucher.
    if (!bono.empty() && bono != "-") Field("Bono", bono);
    if (eg.Nacionalidad != 0) Field("Nacionalidad", GetNombrePais(eg.Nacionalidad));
    if (eg.Intermediario != 0) {
        OwnTable t("CENTRAL");
        Field("", "");
        Field("Intermediario", t->Find(eg.Intermediario) ? t->Rec<CS_RECORD>().Nombre.Text() : std::string());
    }
    auto sinEtiqueta = [this](const std::vector<std::string>& lines) {
        for (const std::string& l : lines) Field("", l);
    };
    if (eg.Cliente != 0) {
        const CL_RECORD cl = r.GetClRecord();
        Field("", "");
        Field("Cliente", std::to_string(eg.Cliente) + " " + GetNombreCliente(cl));
        sinEtiqueta(FichaDireccion(cl.Direccion.Text(), cl.CodigoPostal.Text(), cl.Poblacion.Text(), cl.Provincia.Text()));
        Field("Teléfono", cl.Telefono.Text());
    }
    Field("", "");
    if (IsAgenciaPropia(eg.Agencia)) {
        Field("Procedencia", "Cliente directo");
    } else {
        const AG_RECORD& ag = r.GetAgRecord();
        Field("Agencia", std::to_string(eg.Agencia) + " " + ag.Nombre.Text());
        sinEtiqueta(FichaDireccion(ag.Direccion.Text(), ag.CodigoPostal.Text(), ag.Poblacion.Text(), ag.Provincia.Text()));
        if (!ag.Telefono.Raw().empty()) Field("Teléfono", ag.Telefono.Text());
        if (!ag.Fax.Raw().empty()) Field("Fax", ag.Fax.Text());
    }
    Field("", "");
    if (eg.Empresa != 0) {
        const EM_RECORD em = r.GetEmRecord();
        Field("Empresa", std::to_string(eg.Empresa) + " " + em.Nombre.Text());
        sinEtiqueta(FichaDireccion(em.Direccion.Text(), em.CodigoPostal.Text(), em.Poblacion.Text(), em.Provincia.Text()));
        if (!em.Telefono.Raw().empty()) Field("Teléfono", em.Telefono.Text());
        if (!em.Fax.Raw().empty()) Field("Fax", em.Fax.Text());
        Field("", "");
    }
    const TjRecord tj = eg.Tarjeta;
    if (tj.Tipo != 0) {
        OwnTable t("TARJETA");
        const std::string tipo = t->Find(tj.Tipo) ? t->Rec<TC_RECORD>().Nombre.Text() : std::string();
        // The card number is printed only as MaskCardNumber returns it; the raw field must not go
        // to the sheet.
        Field("Tarjeta", tipo + " " + TPayLink::MaskCardNumber(tj.Numero.Raw()));
        Field("Caducidad", RecortadoRedodid(MaskEdit(tj.Mes, "I99")) + "/" + RecortadoRedodid(MaskEdit(tj.Anyo, "I9999")));
        if (!tj.Titular.Raw().empty()) Field("Titular", tj.Titular.Text());
        Field("", "");
    }
    if (eg.Vip != 0) {
        Field("* * * V I P * * *", "");
        Field("", "");
    }

    // The day table: a column per room type in table order.
    TLineDef& line = LineDef();
    line.AddColumn("Fecha", "J");
    // Maps a room type's number to its column. The types come from a table, so the columns after
    // them have no fixed number: with three types the date is column 1, the types 2 to 4, the
    // services 5 and the amount 6.
    std::map<int32_t, int32_t> columnaTipo;
    {
        OwnTable tipos("HATIPO");
        for (bool ok = tipos->First(); ok; ok = tipos->Next()) {
            const HT_RECORD& ht = tipos->Rec<HT_RECORD>();
            const std::string corto = ht.DescCorta.Text();
            // A type without a short description is headed by its full one.
            line.AddColumn(corto.empty() ? ht.Descripcion.Text() : corto, "IZZ9");
            columnaTipo[int32_t{ht.Numero}] = line.ColumnCount();
        }
    }
    line.AddColumn("Servicios", "X10");
    const int32_t colServicios = line.ColumnCount();
    line.AddColumn("Importe", "M12");
    const int32_t colImporte = line.ColumnCount();
    PrintList().SetHeader(3, "Detalle de la redodid");
    PrintList().SetHeader(5, line.BuildHeader());
    TRedodidProdu produ;
    // If the booking can't be set here, the table is still printed, without amounts or a total; if
    // Calculate fails, the listing ends before the table.
    const bool produccion = produ.SetRedodid(eg.Localizador) == 0;
    if (produccion) {
        produ.FDesde = eg.Llegada;
        produ.FHasta = eg.Salida;
        produ.FDesdeFacturas = true;
        produ.FSinFacturado = true;
        produ.FExtrasPorConcepto = true;
        if (Failed(produ.Calculate(),
                   "No se ha podido calcular la producción del redodid " + std::to_string(int32_t{eg.Localizador})))
            return;
    }
    // The counter is wider than the 16-bit dates, because with a departure on day 65535 a 16-bit
    // one would wrap to 0 and the loop would not end. Arrival on day 100 and departure on 102 give
    // three lines, the last with its amount only; a stay that arrives and leaves on the same day
    // keeps its full line.
    for (uint32_t f = eg.Llegada; f <= eg.Salida && !Cancelled(); ++f) {
        const uint16_t fecha = static_cast<uint16_t>(f);
        // The departure day holds no night: only its production.
        if (fecha != eg.Salida || eg.Llegada == eg.Salida) {
            const ED_RECORD d = r.GetEdRecord(fecha);
            // A day without a record leaves the date cell unset.
            if (d.Fecha != 0) line.SetCell(1, d.Fecha);
            std::map<int32_t, int32_t> habitaciones;
            std::string servicios;
            for (const ConceptSlot& s : d.Conceptos) {
                // Slots of the same type are added up: two slots of type 3 with 2 and 1 rooms give
                // 3.
                if (s.Codigo >= 1 && s.Codigo <= kUltimoTipoHabitacion) habitaciones[s.Codigo] += s.Cantidad;
                // The letters follow the order of the slots, so codes 51 and 52 give "DA"; room
                // types add nothing.
                servicios += LetrasServicio(s.Codigo);
            }
            for (const auto& [tipo, cantidad] : habitaciones) {
                const auto col = columnaTipo.find(tipo);
                // A type that has no column is left out, and a quantity of zero leaves its cell
                // blank.
                if (col != columnaTipo.end() && cantidad != 0) line.SetCell(col->second, cantidad);
            }
            line.SetCell(colServicios, servicios);
        }
        if (produccion) SetImporteCell(line, colImporte, produ.TotalDia(fecha), "redodid");
        PrintList().WriteLine(line.BuildLine());
    }
    // The total has a line of its own under a separator, with the amount column as the only cell
    // set; a zero total is not printed.
    if (produccion && produ.FProducido != 0) {
        PrintList().PrintSeparator();
        SetImporteCell(line, colImporte, produ.FProducido, "redodid");
        PrintList().WriteLine(line.BuildLine());
    }

    const std::string obsRecepcion = eg.ObsRecepcion.Text();
    const std::string obsCocina = eg.ObsCocina.Text();
    const std::string obsPisos = eg.ObsPisos.Text();
    // The spacers before and after are printed only if at least one of the three remarks has text.
    if (!obsRecepcion.empty() || !obsCocina.empty() || !obsPisos.empty()) {
        Field("", "");
        if (!obsRecepcion.empty()) Field("Obs. recepción", obsRecepcion);
        if (!obsCocina.empty()) Field("Obs. cocina", obsCocina);
        if (!obsPisos.empty()) Field("Obs. gobernanta", obsPisos);
        Field("", "");
    }
    // The order of the tests matters: the notes are loaded only if the booking has a memo, and
    // read only after loading returned 0.
    if (eg.Memo != 0 && r.LoadNotas() == 0 && !r.GetNotas().empty()) {
        PrintList().SetHeader(3, "Observaciones");
        // Clears the column titles, so that pages started by the notes don't carry those of the
        // day table.
        PrintList().SetHeader(5, "");
        for (const std::string& l : FichaNotas(r.GetNotas())) PrintList().WriteLine(l);
    }
}
