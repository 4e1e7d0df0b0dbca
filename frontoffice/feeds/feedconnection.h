// The connection of a feed's thread: a TWorkerConnection, and the client's words when it could not
// be opened, for the feed to say once.
#pragma once
#include <memory>
#include <string>

class TWorkerConnection;

namespace feeds {

// Opens the calling thread's own connection (its reports go where the thread's go). When its
// Status() is not 0, `motivo` holds what the client said of the failed opening.
std::unique_ptr<TWorkerConnection> OpenFeedConnection(std::string& motivo);

}  // namespace feeds
