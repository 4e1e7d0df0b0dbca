// The halls' classes other areas make by class name: the day's hall occupancy "TSalonDia" and the
// hall booking "TSalonRedodid", which the date menu's hall views (booking's salonclasses.h) use.
#pragma once
#include <cstdint>
#include <functional>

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
// refusals and failures.
class TSalonRedodidObject : public TObject, public TSalonRedodidModel {
public:
    bool LoadByLocalizador(int32_t localizador) override { return redodid_.LoadByLocalizador(localizador) == 0; }
    void SetEgRecord(const EG_RECORD& cabecera) override { (void)redodid_.SetEgRecord(cabecera); }
    const AG_RECORD& GetAgRecord() const override { return redodid_.GetAgRecord(); }
    int Eliminar() override { return redodid_.Eliminar(); }
    int Anular() override { return redodid_.Anular(); }
    // Hall invoicing is not there yet: the end is called at once.
    void Facturar(std::function<void()> done) override;
    TSalonRedodid& Redodid() { return redodid_; }

private:
    mutable TSalonRedodid redodid_;  // GetAgRecord reads the agency again when it changed
};

}  // namespace salones

// Registers "TSalonDia" and "TSalonRedodid" in the controls' class registry; once, at start.
void RegisterHallsClasses();
