// Listing 68 "Enviar correo": TEmailClientes collects the e-mail addresses of the clients of a
// mailing list and hands them with the message template to TSendEmailFile, which writes Temp.EML
// (the template with a "Bcc: " block before its Subject header) into the local data folder and
// opens it with the desktop's mail program.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoEnviarCorreo = 68;

// An address with "@" and nothing that does not belong in a plain address (blanks, control
// characters, '"', '<', '>', ',', ';', bytes above 7Eh).
bool DireccionCorreoValida(std::string_view address);
// The template with the Bcc block of the addresses before the header's Subject line (the header
// ends at the first empty line); every line, CR LF, LF or CR ended, copied whole with CR LF.
std::string ComponerTempEml(std::string_view plantilla, const std::vector<std::string>& direcciones);

class TSendEmailFile {
public:
    std::string Plantilla;  // the template's full name
    std::vector<std::string> Direcciones;
    // Writes Temp.EML complete or not at all and opens it; nothing without addresses or template.
    void Execute();
};

// Where TEmailClientes hands its work over; by default it runs on the calling thread. Returns the
// sender it replaces.
using TEmailSender = std::function<void(std::unique_ptr<TSendEmailFile>)>;
TEmailSender SetEmailSender(TEmailSender sender);

class TEmailClientes : public TListThread {
public:
    int32_t Mailing = 0;    // 1..32; 0 none chosen
    std::string Plantilla;  // the template's full name

protected:
    void Execute() override;
};
