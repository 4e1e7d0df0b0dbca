// The day tabs of a hall booking: salones::TPersPanel (the day's date within the stay, with its
// persons or with the choice of one booked hall and session), salones::TDiaPanel (the date and
// persons above the halls of that day) and salones::TDiaExtraPanel (the date and a booked hall
// and session above the extras served there). Both day panels share the form's occupancy of the
// day; values set from code raise none of their events.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TLongIntList;
class TNEdit;
class TQComboBox;
class TUpDownDate;

namespace salones {

class TSalonDia;
class TSalonExtraPanel;
class TSalonPanel;
class TSalonRedodid;

// The shown day of a booking: the business date when it lies in the stay, else the arrival.
uint16_t FechaMostrada(const TSalonRedodid& redodid);

class TPersPanel : public TQGroupBox {
public:
    explicit TPersPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Only the persons: the date can still be moved to look at another day.
    void SetReadOnly(bool flag) override;
    // 'R' shows the persons, any other letter the hall-session choice.
    void SetModo(char modo);
    char Modo() const { return modo_; }
    void SetFecha(uint16_t fecha);
    void SetMinDate(uint16_t fecha);
    void SetMaxDate(uint16_t fecha);
    void SetPersonas(int32_t personas);
    // The persons shown again even when the value is the one held (the edit may differ).
    void ShowPersonas(int32_t personas);
    // The persons as the edit shows them.
    void Store();

    // The code list the choice's items name, item i entry i + 1.
    void SetCodigos(TLongIntList* codigos) { codigos_ = codigos; }
    void ClearSalones();
    // One item per session of the mask: the hall's name, " - " and the session's; the first item
    // is chosen when none is.
    void AddSalon(int32_t salon, uint32_t mask);
    // Entry of the code list of the chosen item; 0 when none is.
    int32_t GetSalon() const;

    uint16_t GetFecha() const { return fecha_; }
    int32_t GetPersonas() const { return personas_; }
    TUpDownDate* FechaEdit() const { return fechaEdit_; }
    TNEdit* PersonasEdit() const { return personasEdit_; }
    TQComboBox* SalonBox() const { return salonBox_; }

    std::function<void(TPersPanel*)> OnFechaChange;
    std::function<void(TPersPanel*)> OnSalonChange;
    std::function<void(TPersPanel*)> OnPersonasChange;

private:
    TLongIntList* codigos_ = nullptr;
    uint16_t fecha_ = 0;
    int32_t personas_ = 0;
    char modo_ = 'R';
    bool busy_ = false;
    TLabel* labels_[3] = {};
    TUpDownDate* fechaEdit_ = nullptr;
    TNEdit* personasEdit_ = nullptr;
    TQComboBox* salonBox_ = nullptr;
};

// What both day panels share: the TPersPanel above the panel of the day, the booking and the
// day's occupancy (neither owned), the busy flag and the change relay.
class TDiaBase : public TQPanel {
public:
    explicit TDiaBase(TComponent* owner);
    void Resize() override;
    void SetReadOnly(bool flag) override;

    uint16_t GetFecha() const;
    TPersPanel* Pers() const { return pers_; }

protected:
    // The persons panel in `modo` with its persons and date events connected; `cuerpo` below it.
    void Build(char modo, TControl* cuerpo);
    // Keeps the booking; the date bounded by its stay and set to the shown day with its persons.
    uint16_t Mostrar(TSalonRedodid* redodid);
    // The relay of the changes; nothing while busy.
    void Changed();
    virtual void FechaChange() = 0;
    virtual void RaiseChange() = 0;

    bool busy_ = false;
    TSalonRedodid* redodid_ = nullptr;
    TSalonDia* dia_ = nullptr;
    TPersPanel* pers_ = nullptr;

private:
    TControl* cuerpo_ = nullptr;
};

class TDiaPanel : public TDiaBase {
public:
    explicit TDiaPanel(TComponent* owner);
    void SetupComponent() override;

    void SetSalonDia(TSalonDia* dia);
    void SetSalonRedodid(TSalonRedodid* redodid);
    void SetFecha(uint16_t fecha);
    // The shown day's persons and halls into the booking, which is saved: 0, or the save's
    // result with the booking's persons as they were.
    int Accept();
    void Restore();

    TSalonPanel* Salones() const { return salones_; }

    std::function<void(TDiaPanel*)> OnChange;
    std::function<void(TDiaPanel*)> OnFechaChange;

private:
    void FechaChange() override;
    void RaiseChange() override;

    TSalonPanel* salones_ = nullptr;
};

class TDiaExtraPanel : public TDiaBase {
public:
    explicit TDiaExtraPanel(TComponent* owner);
    ~TDiaExtraPanel() override;
    void SetupComponent() override;

    void SetSalonDia(TSalonDia* dia);
    void SetSalonRedodid(TSalonRedodid* redodid);
    void SetFecha(uint16_t fecha);
    // The choice filled again with the halls and sessions the booking holds on the day.
    void RefreshSalones();
    // Writes the chosen hall and session's extras and the booking in one group: 0, or the failure.
    int Accept();
    void Restore();

    TSalonExtraPanel* Extras() const { return extras_; }
    const TLongIntList& Codigos() const { return *codigos_; }

    std::function<void(TDiaExtraPanel*)> OnChange;
    std::function<void(TDiaExtraPanel*)> OnFechaChange;

private:
    void FechaChange() override;
    void RaiseChange() override;
    // The day shown: occupancy, extras and the choice.
    void MostrarDia(uint16_t fecha);

    TSalonExtraPanel* extras_ = nullptr;
    std::unique_ptr<TLongIntList> codigos_;
};

}  // namespace salones
