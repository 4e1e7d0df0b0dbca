// TExportThread: writes export.csv (EscribirExportacion) on a worker; a file that cannot be
// written is reported with an error box and leaves the previous file as it was.
#pragma once
#include <atomic>
#include <string>

#include "platform/classlib/tthread.h"

class TExportThread : public TThread {
public:
    TExportThread();  // suspended: hand it to ThreadManager().AddThread(thread, "Exportar")

    std::string FileName;  // empty: localdata + "export.csv"

    // After the end: 0, or the failing result.
    int Resultado() const { return resultado_; }

protected:
    void Execute() override;

private:
    std::atomic<int> resultado_{0};
};
