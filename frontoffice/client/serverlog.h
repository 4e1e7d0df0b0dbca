// ServerLog: the server's log, shared by every workstation, kept in the data file SERVLOG (date,
// time, workstation, text). A line is written by a writer thread over a connection of its own, so
// it never joins the caller's write group and survives the caller's rollback. On the embedded
// database it is written once the caller's open group has ended (a group open longer than a write
// waits for another connection, 60 s, costs the line, which then goes to the debug log).
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "frontoffice/client/records/servlog.h"

struct DbLocation;

// Queues one line: today's date, the time of day and ConnectionId() of the call, and `text` cut to
// 255 characters. There is no answer; a line that cannot be written goes to the debug log.
void ServerLog(std::string_view text);

// Waits until every line queued so far has been written; 0, or the first failure since the last
// flush. Do not call it inside an open write group on the embedded database (it would wait for it).
int FlushServerLog();

// The lines of days from..to, in date and time order (lines of one moment in the order written).
int ReadServerLog(uint16_t from, uint16_t to, std::vector<SL_RECORD>& out);

// Called by OpenDatabase and CloseDatabase: where the writer's connection opens (at the first line)
// and, at the close, writing what is queued and closing it.
void StartServerLog(const std::filesystem::path& dataFolder, const DbLocation& where);
void StopServerLog();
