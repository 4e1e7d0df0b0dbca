// The mailing's addresses, Temp.EML and its hand-over.
#include "frontoffice/listings/engine/emailclientes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/ficheroexportacion.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/startprogram.h"
#include "frontoffice/foundation/texthelpers.h"

namespace {

// Guards the sender below, which one thread may replace while a listing reads it.
std::mutex senderMutex;
TEmailSender& Sender()
{
    // Starts empty, which TEmailClientes::Execute takes as "run the work on this thread".
    static TEmailSender sender;
    return sender;
}

void WriteBcc(std::string& out, const std::vector<std::string>& direcciones)
{
    // Writes one address per line. Lines after the first begin with blanks, which makes them
    // continuations of the same header, and a comma follows each address but the last. The part
    // before "@" doubles as the display name. Nothing is escaped, so the addresses must have
    // passed DireccionCorreoValida.
    for (size_t i = 0; i < direcciones.size(); ++i) {
        const std::string& d = direcciones[i];
        out += i == 0 ? "Bcc: " : "     ";
        out += "\"" + d.substr(0, d.find('@')) + "\" <" + d + ">";
        if (i + 1 < direcciones.size()) out += ",";
        out += "\r\n";
    }
}

}  // namespace

bool DireccionCorreoValida(std::string_view address)
{
    if (address.find('@') == std::string_view::npos) return false;
    for (const char c : address) {
        // Unsigned, so that bytes from 80h up fall under the upper limit whether or not char is
        // signed.
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b > 0x7E || c == '"' || c == '<' || c == '>' || c == ',' || c == ';') return false;
    }
    return true;
}

std::string ComponerTempEml(std::string_view plantilla, const std::vector<std::string>& direcciones)
{
    std::string out;
    bool cabecera = true;
    size_t at = 0;
    while (at < plantilla.size()) {
        // Cuts at either line-end character and then skips CR LF as one, so "A\r\n\r\nB" gives
        // "A", an empty line and "B". A last line with no ending still gets CR LF on output.
        const size_t fin = plantilla.find_first_of("\r\n", at);
        const std::string_view linea = plantilla.substr(at, fin == std::string_view::npos ? std::string_view::npos : fin - at);
        if (fin == std::string_view::npos) at = plantilla.size();
        else at = fin + (plantilla[fin] == '\r' && fin + 1 < plantilla.size() && plantilla[fin + 1] == '\n' ? 2 : 1);
        // Checked before the Subject test, so a body line that starts with "Subject:" never
        // receives the block.
        if (cabecera && linea.empty()) cabecera = false;
        if (cabecera && UpperCaseAscii(linea.substr(0, 8)) == "SUBJECT:") {
            WriteBcc(out, direcciones);
            cabecera = false;  // the block goes in once
        }
        out.append(linea);
        out += "\r\n";
    }
    return out;
}

void TSendEmailFile::Execute()
{
    if (Direcciones.empty()) return;  // nobody to write to
    std::error_code ec;
    std::ifstream in;
    if (!Plantilla.empty() && std::filesystem::is_regular_file(Plantilla, ec)) in.open(Plantilla, std::ios::binary);
    if (!in.is_open()) {
        DbReport(DbReportKind::Message, "No se encuentra la plantilla del correo " + Plantilla);
        return;
    }
    const std::string plantilla((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string texto = ComponerTempEml(plantilla, Direcciones);
    const std::string ruta = FolderFile(GetIniEntry(inikey::localdata), "Temp.EML");
    TFicheroExportacion fichero;
    // Each step runs only if the one before succeeded, and a short write counts as a failure. Any
    // failure ends in the undo branch, and the file isn't opened.
    bool ok = fichero.Crear(ruta) == 0 && fichero.Escribir(texto.data(), texto.size()) == static_cast<int64_t>(texto.size()) &&
              fichero.Cerrar() == 0 && fichero.Publicar() == 0;
    if (!ok) {
        fichero.Deshacer();
        fichero.Descartar();
        DbReport(DbReportKind::Message, "No se puede crear el archivo " + ruta);
        return;
    }
    fichero.Confirmar();
    (void)StartProgram("xdg-open", {ruta});
}

TEmailSender SetEmailSender(TEmailSender sender)
{
    const std::lock_guard lock(senderMutex);
    // The old sender is handed back so that the caller can restore it later.
    TEmailSender previous = std::move(Sender());
    Sender() = std::move(sender);
    return previous;
}

void TEmailClientes::Execute()
{
    // Keeps the shift below within 0..31.
    if (Mailing < 1 || Mailing > 32) return;
    auto envio = std::make_unique<TSendEmailFile>();
    {
        OwnCursor ix("CLNUMERO");
        ix->Clear();
        // Addresses are gathered in the index's order and repeats are kept: two clients sharing an
        // address give two entries.
        for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
            const CL_RECORD& cl = ix->Rec<CL_RECORD>();
            const std::string email = cl.EMail.Text();
            // Mailing list n is bit n - 1 of the client's mask: list 3 tests the bit of value 4.
            if (((cl.Mailing >> (Mailing - 1)) & 1u) && DireccionCorreoValida(email)) envio->Direcciones.push_back(email);
        }
    }
    // A cancelled run has only part of the addresses, so nothing is handed over.
    if (envio->Direcciones.empty() || Cancelled()) return;
    SetOwnOutput();  // the mail file
    envio->Plantilla = Plantilla;
    TEmailSender sender;
    {
        // The sender is copied under the lock and called after its release, so a slow sender
        // blocks nobody and may itself call SetEmailSender.
        const std::lock_guard lock(senderMutex);
        sender = Sender();
    }
    // Ownership of the work passes to the sender, which may outlive this listing; the work
    // therefore holds its own copies of the template name and the addresses.
    if (sender) sender(std::move(envio));
    else envio->Execute();
}
