#include "frontoffice/feeds/windows/conectathread.h"

#include "frontoffice/foundation/windows/messages.h"
#include "platform/classlib/tapplication.h"

void TConectaThread::Close()
{
    Terminate();
    link_.Close();
}

void TConectaThread::Execute()
{
    // The link goes on while the box is shown.
    const auto fallo = [] { PostToMainThread([] { ErrorMessage(kConectaReconecta, false); }); };
    // Nothing holds a group or a lock here: the thread may wait for the box.
    if (link_.Serve(Host, Port, fallo, EsperaMs) == feeds::TConectaLink::End::NoConnection && !Terminated())
        ErrorMessage(kNoHayConexionConecta, false);
}
