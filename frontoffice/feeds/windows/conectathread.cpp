#include "frontoffice/feeds/windows/conectathread.h"

#include <string>

#include "frontoffice/foundation/windows/messages.h"
#include "platform/classlib/tapplication.h"

void TConectaThread::Close()
{
    Terminate();
    link_.Close();
}

void TConectaThread::Execute()
{
    // The link goes on while the box is shown: the client's words for a database connection that
    // could not be opened, else the internal error's.
    const auto fallo = [](const std::string& motivo) {
        PostToMainThread([motivo] { ErrorMessage(motivo.empty() ? kConectaReconecta : motivo, false); });
    };
    // Nothing holds a group or a lock here: the thread may wait for the box.
    if (link_.Serve(Host, Port, fallo, EsperaMs) == feeds::TConectaLink::End::NoConnection && !Terminated())
        ErrorMessage(kNoHayConexionConecta, false);
}
