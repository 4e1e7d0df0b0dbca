// TStandInWindow: a window of another folder, put over its class name for a test. Every party it
// is handed is recorded in Calls() as "<name> <kind><number>" (A agency, C client, E company,
// S intermediary, P supplier); its caption is the name. Factory(name) makes one for the class
// registry (TScopedFactory, or a test's own overrides).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qform.h"

class TStandInWindow : public TQForm, public TMenuArea {
public:
    TStandInWindow(TComponent* owner, std::string name);
    void SetAgRecord(const AG_RECORD& r) override { Note('A', r.Numero); }
    void SetClRecord(const CL_RECORD& r) override { Note('C', r.Numero); }
    void SetEmRecord(const EM_RECORD& r) override { Note('E', r.Numero); }
    void SetCsRecord(const CS_RECORD& r) override { Note('S', r.Numero); }
    void SetPvRecord(const PV_RECORD& r) override { Note('P', r.Numero); }

    static std::vector<std::string>& Calls();  // every window's, oldest first; main thread only
    static TClassRegistry::Factory Factory(std::string name);

private:
    void Note(char kind, int32_t numero);
    std::string name_;
};
