// redodid: the front office.
#include "frontoffice/foundation/redodidstart.h"

int main(int argc, char** argv)
{
    TRedodidHooks hooks;
    // The database client plugs in here: hooks.OpenDatabase takes frontoffice/client's
    // OpenDatabase (data folder -> 0 on success), which creates the database on first run.
    return RunRedodid(argc, argv, hooks);
}
