// TFbReadThread: reads a booking's stored billing records into its handling, on the calling
// thread. The cursors are cloned on that thread's connection when the reader is made; Execute gives
// them back at its end.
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
