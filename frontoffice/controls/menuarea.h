// What the main window asks of the objects it creates by class name through the class registry
// (controlclasses.h): the areas its menu opens, the external feeds and the start-up tasks. A
// folder that builds one of them derives its class from the interface below as well and registers
// it under its class name; the main window never includes that folder.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/prove.h"

class TObject;

// An area window opened by a main-menu command. Each set-up call is made only by the command that
// needs it; an area ignores the calls it does not serve.
class TMenuArea {
public:
    virtual ~TMenuArea() = default;
    virtual void SetModo(char /*modo*/) {}                 // list mode: 'F' every record
    virtual void SetTipo(char /*tipo*/) {}                 // list kind: 'F' every record
    virtual void SetExtension(int32_t /*extension*/) {}    // 0: every event by date
    virtual void ShowGroup(int /*group*/) {}               // the listing group shown first
    virtual void SetConnectionList(TObject* /*feeds*/) {}  // the external feeds (TExternClients)
    // One party's records (the relations window): an agency, a private client, a company, an
    // intermediary (CENTRAL) or a supplier.
    virtual void SetAgRecord(const AG_RECORD& /*agencia*/) {}
    virtual void SetClRecord(const CL_RECORD& /*cliente*/) {}
    virtual void SetEmRecord(const EM_RECORD& /*empresa*/) {}
    virtual void SetCsRecord(const CS_RECORD& /*intermediario*/) {}
    virtual void SetPvRecord(const PV_RECORD& /*proveedor*/) {}
    // A window shown without modality calls this once when it closes.
    virtual void SetOnClosed(std::function<void()> /*closed*/) {}
};

// The external feeds: whether internet-booking sessions are still running.
class TExternClients {
public:
    virtual ~TExternClients() = default;
    virtual bool ClientsActive() const = 0;
};

// The gateway's connection log (TConnectionList) of the external feeds: its last lines and a change
// event that the feed side raises on its own thread. Lines() is a copy, safe from any thread;
// SetOnChange(nullptr) ends the notices (one already under way may still arrive).
class TConnectionList {
public:
    virtual ~TConnectionList() = default;
    virtual std::vector<std::string> Lines() const = 0;
    virtual void SetOnChange(std::function<void()> changed) = 0;
};

// The external feeds (TExternProcesses) as the windows that mirror the connection log see them.
class TExternLog {
public:
    virtual ~TExternLog() = default;
    virtual TConnectionList* ConnectionList() = 0;
};

// A task the end of start-up runs once (flag: only what is missing).
class TStartTask {
public:
    virtual ~TStartTask() = default;
    virtual void Run(bool flag) = 0;
};

// A configuration page used as a picker by the breakdowns window (the rooms page THdPanel, the
// locations page TUbPanel): SetModo('A') makes it offer popup command 49 "~Averías", whose click
// calls OnAverias with the page; GetNumero is the selected room number or location code.
class TAveriasPicker {
public:
    virtual ~TAveriasPicker() = default;
    virtual void SetModo(char modo) = 0;
    virtual int32_t GetNumero() const = 0;
    std::function<void(TObject* picker)> OnAverias;
};
