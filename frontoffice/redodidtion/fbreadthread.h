// TFbReadThread: reads a booking's stored billing records into its handling. The cursors are
// cloned on the starter's thread (its connection) when the reader is made; Execute runs on the
// reader's thread while the starter waits, and gives the clones back at its end.
#pragma once
#include "frontoffice/client/dbindex.h"
#include "frontoffice/redodidtion/fbhandlingdata.h"

class TFbReadThread {
public:
    explicit TFbReadThread(FbHandlingData& data);
    ~TFbReadThread();
    TFbReadThread(const TFbReadThread&) = delete;
    TFbReadThread& operator=(const TFbReadThread&) = delete;

    void Execute();

private:
    void ReadHeader();
    FbHandlingData& data_;
    TDbIndex egre_, fbrefe_;
};
