// The halls' classes other areas make by class name: the day's hall occupancy "TSalonDia" and the
// hall booking "TSalonRedodid", which the date menu's hall views (booking's salonclasses.h) use.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/booking/salonclasses.h"
#include "frontoffice/halls/salondia.h"
#include "frontoffice/halls/salonredodid.h"
#include "platform/classlib/tobject.h"

namespace salones {

// "TSalonDia": the model's occupancy of a day behind the views' interface.
class TSalonDiaObject : public TObject, public TSalonDiaModel {
public:
    void SetFecha(uint16_t fecha) override { (void)dia_.SetFecha(fecha); }  // a failed read is logged
    int32_t GetLocalizador(int32_t salon, int sesion) const override { return dia_.GetLocalizador(salon, sesion); }
    uint32_t GetSesiones(int32_t salon, int32_t localizador) const override { return dia_.GetSesiones(salon, localizador); }
    TSalonDia& Dia() { return dia_; }

private:
    TSalonDia dia_;
};

// "TSalonRedodid": a hall booking behind the views' interface; its verbs report their own
// refusals and failures. The booking is shared with its invoice requests: it lives until the
// invoicing's completion, also when the view lets the object go meanwhile.
class TSalonRedodidObject : public TObject, public TSalonRedodidModel {
public:
    bool LoadByLocalizador(int32_t localizador) override { return redodid_->LoadByLocalizador(localizador) == 0; }
    void SetEgRecord(const EG_RECORD& cabecera) override { (void)redodid_->SetEgRecord(cabecera); }
    const AG_RECORD& GetAgRecord() const override { return redodid_->GetAgRecord(); }
    int Eliminar() override { return redodid_->Eliminar(); }
    int Anular() override { return redodid_->Anular(); }
    // The invoice-options dialog, then the invoice's requests; `done` once they have ended.
    void Facturar(std::function<void()> done) override;
    TSalonRedodid& Redodid() { return *redodid_; }

private:
    std::shared_ptr<TSalonRedodid> redodid_ = std::make_shared<TSalonRedodid>();
};

}  // namespace salones

// Registers "TSalonDia", "TSalonRedodid", "TSalonResForm" and "TNewSalonForm" in the controls'
// class registry and "TSalonResForm" among the invoice windows, and installs the hall invoice's
// print thread and the invoice detail's re-print of hall invoices; once, at start.
void RegisterHallsClasses();
