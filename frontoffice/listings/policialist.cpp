// TPoliciaList: the walk of the day's travellers, their blocks or table lines, the error list, the
// police file and the police web page.
#include "frontoffice/listings/policialist.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <utility>

#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/startprogram.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/maskedit.h"

namespace {

// Prints the travellers who entered on one day, or in a range of days, and for one day can write
// the police file. Execute picks the mode, sets the headers and walks the guests once, while its
// callbacks print each traveller and collect what the later steps need. The error list, the
// missing list and the file follow in that order, and one faulty traveller is enough to refuse the
// file. These steps share the member lists, so Execute empties them before the walk. The values
// here number the range table's cells from 1.
enum : int32_t {
    kCelDocumento = 1,
    kCelTipo,
    kCelExpedicion,
    kCelApellido1,
    kCelApellido2,
    kCelNombrePolicialist,
    kCelSexo,
    kCelNacimientoPolicialist,
    kCelNacionalidadPolicialist,
    kCelEntradaPolicialist
};

std::string Utf8(const std::string& cp850) { return Cp850ToUtf8(cp850); }

constexpr char kViajerosSinDatos[] = "Redodids con viajeros sin datos";

}  // namespace

TPoliciaList::TPoliciaList() = default;
TPoliciaList::~TPoliciaList() = default;

void TPoliciaList::Execute()
{
    if (ListingNumber() == 0) SetListing(kListadoPolicia);
    // Must be taken before the next line fills DesdeFecha, after which zero no longer marks the
    // one-day listing.
    rango_ = DesdeFecha != 0;
    if (!rango_) DesdeFecha = HastaFecha = Fecha;
    // A range writes no file, even with CrearArchivo set.
    const bool crear = !rango_ && CrearArchivo != 0;
    if (crear) SetOwnOutput();  // the file, or why none was written
    errores_ = false;
    errorList_.clear();
    fileList_.clear();
    missing_.clear();
    fichero_.clear();

    std::unique_ptr<TLineDef> detalle;
    if (rango_) {
        PrintList().SetHeader(2,
                              "LISTADO DE ENTRADA DE VIAJEROS DESDE " + ShowDate(DesdeFecha) + " HASTA " + ShowDate(HastaFecha));
        PrintList().SetHeader(5, LineDef().BuildHeader());
    } else {
        // The blocks of one day have a line definition of their own. CheckTraveller gets it as a
        // plain pointer, so it has to live until the walk is over; for a range it stays null and
        // CheckTraveller is not called.
        detalle = std::make_unique<TLineDef>();
        detalle->AddColumn("Datos personales del viajero", "X43");
        detalle->AddColumn("Nacionalidad / Documento", "X36");
        detalle->AddColumn("", Orientation() == 1 ? "X132" : "X80");
        detalle->SetColumnOverlay(3, 1);
        PrintList().SetHeader(2, "LISTADO DE ENTRADA DE VIAJEROS DEL " + ShowDate(Fecha));
        PrintList().SetHeader(5, detalle->BuildHeader());
    }
    WalkPoliceGuests(
        DesdeFecha, HastaFecha,
        [&](PoliceGuestRecord& g) {
            // Faulty travellers are kept here too: errores_ later stops the file as a whole, not
            // the single record.
            if (crear) fileList_.push_back(g);
            if (rango_) PrintTravellerLine(g);
            else CheckTraveller(g, detalle.get());
        },
        [this] { return Cancelled(); }, [this](const PoliceMissingGuests& m) { missing_.push_back(m); });
    if (!errorList_.empty()) PrintErrorList();
    if (!missing_.empty()) PrintMissingList();
    PrintList().Close();
    // Left out after a cancel, because the walk may have stopped half way and fileList_ would hold
    // only part of the day.
    if (crear && !Cancelled()) WriteFile();
    fileList_.clear();
    errorList_.clear();
}

// The traveller's block of the day's listing and its checks.
void TPoliciaList::CheckTraveller(PoliceGuestRecord& g, TLineDef* detalle)
{
    TLineDef& d = *detalle;
    // Builds "Nombre     : García López, Ana"; an absent second surname or first name takes its
    // separator with it.
    std::string nombre = "Nombre     : " + Utf8(g.Apellido1);
    if (!g.Apellido2.empty()) nombre += " " + Utf8(g.Apellido2);
    if (!g.Nombre.empty()) nombre += ", " + Utf8(g.Nombre);
    d.SetCell(1, nombre);
    PrintList().WriteLine(d.BuildLine());
    // Either value is enough for this line; with both zero it is left out of the block, not
    // printed blank.
    if (g.FechaNacimiento != 0 || g.Nacionalidad != 0) {
        if (g.FechaNacimiento != 0)
            d.SetCell(1, "Nacimiento : " + MaskEdit(MaskValue(static_cast<int16_t>(g.FechaNacimiento)), "JDD-MM-NN") + "   ");
        if (g.Nacionalidad != 0) d.SetCell(2, "Nacionalidad     : " + GetNombrePais(g.Nacionalidad));
        PrintList().WriteLineNoBreak(d.BuildLine());
    }
    d.SetCell(1, "DNI/Pasap  : " + Utf8(g.Documento));
    d.SetCell(2, std::string("Tipo documento   : ") + PoliceDocumentLetter(g.TipoDocumento));
    PrintList().WriteLineNoBreak(d.BuildLine());
    d.SetCell(1, std::string("Sexo       : ") + PoliceSexLetter(g.Sexo));
    d.SetCell(2, "Fecha expedición : " + MaskEdit(MaskValue(static_cast<int16_t>(g.FechaExpedicion)), "JDD-MM-NN"));
    PrintList().WriteLineNoBreak(d.BuildLine());
    const std::vector<PoliceFault> faults = CheckPoliceGuest(g);
    // Each fault becomes an entry of the error list, but only the first one's line is printed
    // under the traveller. A traveller with three faults gives three entries and one line here.
    for (const PoliceFault& f : faults) errorList_.push_back({g.Localizador, g.Cliente, g.NombreCliente, f.Error});
    if (!faults.empty()) {
        PrintList().WriteLineNoBreak(faults.front().Line);
        errores_ = true;
    }
    PrintList().PrintSeparator();
}

// The table counterpart of CheckTraveller: one line per traveller and no checks, so a range leaves
// errorList_ empty and errores_ false.
void TPoliciaList::PrintTravellerLine(const PoliceGuestRecord& g)
{
    TLineDef& l = LineDef();
    l.SetCell(kCelDocumento, Utf8(g.Documento));
    l.SetCell(kCelTipo, std::string(1, PoliceDocumentLetter(g.TipoDocumento)));
    // The cast hands the day over as a signed 16-bit number, so 65535 becomes -1; the birth day
    // below and the dates in CheckTraveller are treated alike.
    l.SetCell(kCelExpedicion, static_cast<int16_t>(g.FechaExpedicion));
    l.SetCell(kCelApellido1, Utf8(g.Apellido1));
    l.SetCell(kCelApellido2, Utf8(g.Apellido2));
    l.SetCell(kCelNombrePolicialist, Utf8(g.Nombre));
    l.SetCell(kCelSexo, std::string(1, PoliceSexLetter(g.Sexo)));
    l.SetCell(kCelNacimientoPolicialist, static_cast<int16_t>(g.FechaNacimiento));
    l.SetCell(kCelNacionalidadPolicialist, GetNombrePais(g.Nacionalidad));
    l.SetCell(kCelEntradaPolicialist, g.FechaEntrada);
    PrintList().WriteLine(l.BuildLine());
}

// A section's title and columns, on a page of its own after what was printed.
void TPoliciaList::StartSection(const std::string& titulo, std::initializer_list<std::pair<const char*, const char*>> columnas,
                                TLineDef& l)
{
    // Columns are added to what l already has, so the caller passes a new line definition, and the
    // cell numbers it uses afterwards follow the order of this list.
    for (const auto& [titulo_columna, mascara] : columnas) l.AddColumn(titulo_columna, mascara);
    // The headers are replaced before the page break, so that the page it starts carries the new
    // section's title. With nothing printed yet there is no break, which would only leave an empty
    // page in front.
    PrintList().SetHeader(2, titulo);
    PrintList().SetHeader(5, l.BuildHeader());
    if (PrintList().Wrote()) PrintList().ForcePageBreak();
}

void TPoliciaList::PrintErrorList()
{
    TLineDef l;
    StartSection("Errores listado de policía - guardia civil",
                 {{"Localizador", "LZZZZZZZZ9"}, {"Cliente", "LZZZZZ9"}, {"Nombre", "X30"}, {"Error", "X40"}}, l);
    for (const ErrorEntry& e : errorList_) {
        l.SetCell(1, e.Localizador);
        l.SetCell(2, e.Cliente);
        l.SetCell(3, e.Nombre);
        l.SetCell(4, e.Texto);
        PrintList().WriteLine(l.BuildLine());
    }
    errorList_.clear();
}

// The bookings of the day with travellers lacking their data, after what was printed.
void TPoliciaList::PrintMissingList()
{
    TLineDef l;
    StartSection(
        kViajerosSinDatos,
        {{"Localizador", "LZZZZZZZZ9"}, {"Nombre", "X35"}, {"Entrada", "X8"}, {"Personas", "LZZZ9"}, {"Con datos", "LZZZ9"}}, l);
    // The entries are left in place, unlike those of the error list: MissingText reads them again
    // when WriteFile composes its messages.
    for (const PoliceMissingGuests& m : missing_) {
        l.SetCell(1, m.Localizador);
        l.SetCell(2, m.Nombre);
        l.SetCell(3, ShowDate(m.Fecha));
        l.SetCell(4, m.Personas);
        l.SetCell(5, m.ConDatos);
        PrintList().WriteLine(l.BuildLine());
    }
}

std::string TPoliciaList::MissingText() const
{
    if (missing_.empty()) return {};
    // Starts with a line break so that it can be added to the end of a message. Booking 1200 with
    // one of its three travellers filled in adds the line "1200 Pérez (1 de 3)".
    std::string text = std::string("\r\n") + kViajerosSinDatos + ":";
    for (const PoliceMissingGuests& m : missing_)
        text += "\r\n" + std::to_string(m.Localizador) + " " + m.Nombre + " (" + std::to_string(m.ConDatos) + " de " +
                std::to_string(m.Personas) + ")";
    return text;
}

void TPoliciaList::WriteFile()
{
    // Faults are looked at before the empty list, and both refusals return with fichero_ still
    // empty, so Fichero() tells the caller that no file was written.
    if (errores_) return ErrorMessage("Hay errores, compruebe el listado\r\nFichero no generado" + MissingText(), false);
    if (fileList_.empty())
        return ErrorMessage("No hay datos de clientes para comunicar\r\na la policía,\r\nFichero no generado" + MissingText(),
                            false);
    // Kept in a member because OpenPoliceWebPage takes the web address from it after the file is
    // written.
    hotel_ = ReadPoliceHotel();
    std::string ruta;
    // The result is the error text, empty on success; the path of the file comes back in ruta.
    const std::string fallo =
        WritePoliceFile(GetIniEntry(inikey::policiadirectory), hotel_, Fecha, TimeOfDay(), fileList_, &ruta);
    if (!fallo.empty()) return ErrorMessage(fallo, false);
    std::error_code ec;
    const std::filesystem::path completa = std::filesystem::absolute(ruta, ec);
    // The message and Fichero() give the full path; if it can't be worked out, the path as written
    // is used instead.
    fichero_ = ec ? ruta : completa.string();
    (void)ShowMessageBox("Fichero generado: " + fichero_ + MissingText(), 2, 4);
    // Reached only after the file was written: each refusal or failure above has returned already.
    if (EnviarArchivo) OpenPoliceWebPage();
}

// The browser of the desktop with the address as its only argument; a failure to start is not told.
void TPoliciaList::OpenPoliceWebPage()
{
    // Needs hotel_ as filled by WriteFile; without an address nothing is started.
    if (!hotel_.Web.empty()) (void)StartProgram("xdg-open", {Utf8(hotel_.Web)});
}
