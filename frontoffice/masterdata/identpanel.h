// TIdentPanel: who a booking is for: the agency, client and company boxes, the intermediary box
// (option "Intermediarios" at build), the nationality box (SetConNacion) and the client's last
// year (option "Visualizar historial cliente" at build), stacked from the top. Every box change
// goes through BoxChange, which checks the account state of a picked agency, client or company
// ("... con prepago" warned and taken; "moroso/a", "inactivo/a" refused, the box showing the
// accepted one again), pulls a client's company in, shows his observations once, and ends with
// OnChange. Setters make a value the accepted one and store its box; getters read the boxes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/foundation/windows/qpanel.h"

class TIdentAg;
class TIdentCl;
class TIdentEm;
class TIdentCs;
class TIdentNa;
class THistoriaClienteBox;

class TIdentPanel : public TQPanel {
public:
    explicit TIdentPanel(TComponent* owner);
    void SetupComponent() override;
    // Boxes as wide as the client box (or the widest box when one needs more), stacked from the top edge one gap apart (agency, client,
    // history, company, intermediary, nationality); when they do not fit, from the bottom edge
    // with the panel grown to the agency box's top; widened when the client box sticks out.
    void Resize() override;
    // Only the agency box becomes read-only (or editable again).
    void SetReadOnly(bool flag) override;

    // Creates the nationality box once (before the first layout); false does nothing.
    void SetConNacion(bool flag);
    // The client's name and the agency's number marked required.
    void SetLocked(bool flag);

    void SetAgencia(int32_t numero);
    void SetAgRecord(const AG_RECORD& record);
    void SetCliente(int32_t numero);
    void SetClRecord(const CL_RECORD& record);
    void SetEmpresa(int32_t numero);
    void SetEmRecord(const EM_RECORD& record);
    void SetIntermediario(int32_t numero);  // nothing without the intermediary box

    int32_t GetAgencia() const;
    AG_RECORD GetAgRecord() const;
    int32_t GetCliente() const;  // 0 for a client typed but not on file
    std::string GetNombreCliente() const;
    std::string GetDniCliente() const;
    CL_RECORD GetClRecord() const;
    int32_t GetEmpresa() const;
    EM_RECORD GetEmRecord() const;
    int32_t GetIntermediario() const;  // 0 without the box
    int32_t GetNacion() const;         // 0 without the box
    int32_t GetComunidad() const;      // 0 without the box
    int32_t GetTarifaCliente() const;  // the history's suggestion; 0 without the box

    void Store();
    void Restore();  // the boxes' stored values; no event, accepted numbers unchanged

    // The change handler of every box (sender: the box).
    void BoxChange(TObject* sender);

    int32_t AgenciaAceptada = 0;
    int32_t ClienteAceptado = 0;
    int32_t EmpresaAceptada = 0;
    int32_t IntermediarioAceptado = 0;
    bool Locked = false;
    std::function<void(TObject*)> OnChange;
    std::function<void(TObject*)> OnClienteChange;
    std::function<void(TObject*)> OnAgenciaChange;
    std::function<void(TObject*)> OnEmpresaChange;
    std::function<void(TObject*)> OnIntermediarioChange;

    TIdentAg* Agencia = nullptr;
    TIdentCl* Cliente = nullptr;
    TIdentEm* Empresa = nullptr;
    TIdentCs* Intermediario = nullptr;        // option "Intermediarios"
    TIdentNa* Nacion = nullptr;               // SetConNacion(true)
    THistoriaClienteBox* Historia = nullptr;  // option "Visualizar historial cliente"

private:
    void AgenciaChange();
    void ClienteChange();
    void EmpresaChange();
    static void Fire(const std::function<void(TObject*)>& event, TObject* sender);

    bool arranging_ = false;
};
