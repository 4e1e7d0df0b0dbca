// Stores a record of a replicated table as a live one, whatever its key held.
#pragma once
#include <gtest/gtest.h>

#include "frontoffice/client/database.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"

template <class R> void StoreRecord(const char* table, R record)
{
    record.Estado = ' ';
    TSyncTable& t = SyncCatalog().Table(table);
    t.template Rec<R>() = record;
    ASSERT_EQ(t.Add(), 0) << table;
}
