#include "frontoffice/feeds/windows/conectathread.h"

#include "frontoffice/foundation/windows/messages.h"

void TConectaThread::Close()
{
    Terminate();
    link_.Close();
}

void TConectaThread::Execute()
{
    // Nothing holds a group or a lock here: the thread may wait for the box.
    if (link_.Run(Host, Port) == feeds::TConectaLink::End::NoConnection && !Terminated())
        ErrorMessage(kNoHayConexionConecta, false);
}
