// WriteUnit: one unit of a recovery task's work in one write group.
#include "frontoffice/audit/recovertask.h"

#include "frontoffice/client/database.h"
#include "libraries/recordstore/writegroup.h"

int WriteUnit(const std::function<int()>& writes)
{
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    if (const int rc = writes(); rc != 0) return rc;
    return group.Commit();
}
