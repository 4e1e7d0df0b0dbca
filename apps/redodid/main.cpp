// redodid: the front office.
#include "frontoffice/foundation/redodidstart.h"

int main(int argc, char** argv)
{
    TRedodidHooks hooks;
    // Hook for the database client: hooks.OpenDatabase takes frontoffice/client's OpenDatabase,
    // which opens the data folder's database and creates it on first run.
    return RunRedodid(argc, argv, hooks);
}
