// TSalonHoja: the sheet's lines, read through the thread's own connection.
#include "frontoffice/listings/salonhoja.h"

#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/fichalines.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

// Prints the sheet of one hall session in two stages. Execute first reads the booking header, then
// the agency, client and company it points to, the day's hall booking and the session's extras,
// each into a local record that stays zeroed when nothing is found. It then writes label and value
// lines through Field, followed by the notes and the extras table when there are any. The header
// must be read first, because its numbers are the keys of the party lookups.
std::string NombreSesion(int32_t sesion)
{
    switch (sesion) {
    case 1: return "Mañana";
    case 2: return "Tarde";
    case 3: return "Noche";
    default: return "";
    }
}

}  // namespace

TSalonHoja::TSalonHoja() = default;
TSalonHoja::~TSalonHoja() = default;

// Writes one label and value line; two empty strings give the blank line that separates the
// blocks.
void TSalonHoja::Field(const std::string& label, const std::string& value)
{
    PrintList().WriteLine(FichaLine(label, value, false));
}

void TSalonHoja::Execute()
{
    SetPreview(true);
    // Declared ahead of the cursors and tables, so it is destroyed after them.
    TWorkerConnection connection;
    if (connection.Status() != 0) return Cancel();  // reported already: no sheet, no "No hay datos"
    // Records not found stay zeroed with their keys set.
    EG_RECORD eg{};
    AG_RECORD ag{};
    CL_RECORD cl{};
    EM_RECORD em{};
    SR_RECORD sr{};
    SX_RECORD sx{};
    {
        OwnCursor ix("EGRE");
        ix->Clear();
        ix->Rec<EG_RECORD>().Localizador = Localizador;
        // Localizador 0 is not searched for, so the header stays zeroed and the sheet goes on
        // without booking data.
        if (Localizador != 0 && ix->Find()) eg = ix->Rec<EG_RECORD>();
        eg.Localizador = Localizador;
    }
    {
        OwnCursor ix("AGNUMERO");
        ix->Clear();
        ix->Rec<AG_RECORD>().Numero = eg.Agencia;
        // The number is not put back into ag when the agency is missing, which is why the agency
        // line further down prints eg.Agencia and not ag.Numero.
        if (ix->Find()) ag = ix->Rec<AG_RECORD>();
    }
    if (eg.Cliente != 0) {
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        ix->Rec<CL_RECORD>().Numero = eg.Cliente;
        if (ix->Find()) cl = ix->Rec<CL_RECORD>();
        // Put back after the search, so that a client missing from the table is still printed with
        // its number. The company below is handled the same way.
        cl.Numero = eg.Cliente;
    }
    if (eg.Empresa != 0) {
        OwnCursor ix("EMNUMERO");
        ix->Clear();
        ix->Rec<EM_RECORD>().Numero = eg.Empresa;
        if (ix->Find()) em = ix->Rec<EM_RECORD>();
        em.Numero = eg.Empresa;
    }
    {
        OwnCursor ix("SRREFE");
        ix->Clear();
        ix->Rec<SR_RECORD>().Localizador = Localizador;
        ix->Rec<SR_RECORD>().Fecha = Fecha;
        // Without a hall booking for that day, Personas stays 0 and is printed as 0.
        if (ix->Find()) sr = ix->Rec<SR_RECORD>();
    }
    {
        OwnCursor ix("SXREFE");
        ix->Clear();
        // Booking, day, session and hall together pick the extras of this one session; the same
        // hall in another session of the day has its own record.
        SX_RECORD& key = ix->Rec<SX_RECORD>();
        key.Localizador = Localizador;
        key.Fecha = Fecha;
        key.Sesion = static_cast<int16_t>(Sesion);
        key.Salon = Salon;
        if (ix->Find()) sx = ix->Rec<SX_RECORD>();
    }
    std::string salon;
    {
        OwnTable t("SALONES");
        if (t->Find(Salon)) salon = t->Rec<SA_RECORD>().Nombre.Text();
    }

    PrintList().WriteLine("Salon " + salon + " fecha " + ShowDate(Fecha) + " " + NombreSesion(Sesion));
    Field("", "");
    Field("Localizador", std::to_string(Localizador));
    Field("Nombre ", eg.Nombre.Text());
    Field("Personas", std::to_string(sr.Personas));
    bool observaciones = false;
    // The label goes on the first text that is filled. With ObsRecepcion empty and the other two
    // filled, ObsCocina gets "Observaciones" and ObsPisos follows with an empty label.
    for (const auto* obs : {&eg.ObsRecepcion, &eg.ObsCocina, &eg.ObsPisos}) {
        if (obs->Raw().empty()) continue;
        Field(observaciones ? "" : "Observaciones", obs->Text());
        observaciones = true;
    }
    if (observaciones) Field("", "");
    if (!eg.Documento.Raw().empty()) Field("D.N.I.", eg.Documento.Text());
    if (eg.Nacionalidad != 0) Field("Nacionalidad", GetNombrePais(eg.Nacionalidad));
    if (eg.Intermediario != 0) {
        OwnTable t("CENTRAL");
        Field("", "");
        // An intermediary missing from CENTRAL still gets its line, with an empty name.
        Field("Intermediario", t->Find(eg.Intermediario) ? t->Rec<CS_RECORD>().Nombre.Text() : std::string());
    }
    Field("", "");
    // Address lines carry no label, so they read as a continuation of the party named above them.
    auto direccion = [this](const std::vector<std::string>& lines) {
        for (const std::string& l : lines) Field("", l);
    };
    // One party is printed, in the order company, client, own agency, other agency. A booking with
    // Empresa 12 and Cliente 7 shows company 12 alone, although both records were read.
    if (eg.Empresa != 0) {
        Field("Empresa", std::to_string(em.Numero) + " " + em.Nombre.Text());
        direccion(FichaDireccion(em.Direccion.Text(), em.CodigoPostal.Text(), em.Poblacion.Text(), em.Provincia.Text()));
        if (!em.Telefono.Raw().empty()) Field("Teléfono", em.Telefono.Text());
    } else if (eg.Cliente != 0) {
        Field("Cliente", std::to_string(cl.Numero) + " " + GetNombreCliente(cl));
        direccion(FichaDireccion(cl.Direccion.Text(), cl.CodigoPostal.Text(), cl.Poblacion.Text(), cl.Provincia.Text()));
        Field("Teléfono", cl.Telefono.Text());
    } else if (IsAgenciaPropia(eg.Agencia)) {
        Field("Procedencia", "Cliente directo");
    } else {
        Field("Agencia", std::to_string(eg.Agencia) + " " + ag.Nombre.Text());
        direccion(FichaDireccion(ag.Direccion.Text(), ag.CodigoPostal.Text(), ag.Poblacion.Text(), ag.Provincia.Text()));
        Field("Teléfono", ag.Telefono.Text());
        if (!ag.Fax.Raw().empty()) Field("Fax", ag.Fax.Text());
    }
    Field("", "");

    if (eg.Memo != 0) {
        TRedodid redodid;
        redodid.SetEgRecord(eg);
        // Notes that fail to load or are empty leave the headers untouched and the sheet carries
        // on with the extras.
        if (redodid.LoadNotas() == 0 && !redodid.GetNotas().empty()) {
            PrintList().SetHeader(3, "Observaciones");
            PrintList().SetHeader(5, "");
            for (const std::string& l : FichaNotas(redodid.GetNotas())) PrintList().WriteLine(l);
        }
    }

    // Items are filled from the front, so a first code of 0 means no extras. The zeroed record of
    // a failed lookup ends here too, and the columns are then never added.
    if (sx.Items[0].Codigo != 0) {
        TLineDef& line = LineDef();
        line.AddColumn("Descripción", "X25");
        line.AddColumn("Cantidad", "LZZZ9");
        PrintList().SetHeader(3, "Extras de la redodid del salon");
        PrintList().SetHeader(5, line.BuildHeader());
        OwnTable extras("EXSALON");
        for (const SxItem& item : sx.Items) {
            // The first 0 closes the list: codes 4, 9, 0, 6 would print two lines.
            if (item.Codigo == 0) break;
            // An extra missing from EXSALON leaves the description unset but still prints its
            // quantity.
            if (extras->Find(item.Codigo)) line.SetCell(1, extras->Rec<ES_RECORD>().Descripcion.Text());
            line.SetCell(2, item.Cantidad);
            PrintList().WriteLine(line.BuildLine());
        }
    }
}
