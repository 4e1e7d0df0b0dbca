// Which database the front office works on: the embedded database of its data folder, or, when the
// settings keys "server" and "serverport" are set, the PostgreSQL database all workstations share.
#pragma once
#include <filesystem>
#include <string>

#include "libraries/recordstore/sqliteengine.h"

// Settings keys (VANDORE.INI) naming the shared database. Its user and password come only from
// libpq's environment (PGUSER, PGPASSWORD) or password file, never from the settings.
constexpr const char* kServerKey = "server";
constexpr const char* kServerPortKey = "serverport";
constexpr const char* kServerDatabaseKey = "serverdatabase";  // default "praveldomo"

struct DbLocation {
    std::string server;    // host name or address; empty: the embedded database
    std::string port;      // as written in the settings
    std::string database;  // empty: "praveldomo"

    bool Shared() const { return !server.empty() && !port.empty(); }
};

// The location the workstation's settings name: keys `server`, `serverport` and `serverdatabase`.
DbLocation DbLocationFromSettings();

// Opens the engine `where` names, with the catalogue's schema: the embedded database is created in
// the data folder when missing; an empty shared database gets the schema. Reconnections of the
// shared database are written to the debug log. The message tells the operator why it failed.
// The embedded database stamps changes by the dates clock (`Now`, so a clock a test installs
// reaches them); the shared one by the server's clock.
recordstore::OpenResult OpenDbEngine(const std::filesystem::path& dataFolder, const DbLocation& where);
