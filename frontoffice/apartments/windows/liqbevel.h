// The settlement boxes: TLqBevel ("Liquidación") shows one owner settlement, TQhBevel
// ("Liquidación de apartamento") one apartment line of a settlement. Their fields are read-only
// displays; a record handed again shows anew in all five fields.
#pragma once
#include <array>
#include <initializer_list>
#include <span>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "platform/classlib/tobject.h"

class TClBevel;
class TControl;
class TDEdit;
class TLabel;
class TNEdit;
class TQEdit;

class TLqBevel : public TQGroupBox {
public:
    explicit TLqBevel(TComponent* owner);
    void SetupComponent() override;
    // Rows from the top: "Fecha"; "Gastos" and "Ingresos"; "Importe" and "Pendiente".
    void Resize() override;

    // Date, charges, income, total and the total minus the collected amount.
    void SetLiquidacion(const LQ_RECORD& lq);
    const LQ_RECORD& Liquidacion() const { return lq_; }

    std::array<TLabel*, 5> Labels{};
    TDEdit* Fecha = nullptr;
    TNEdit* Gastos = nullptr;
    TNEdit* Ingresos = nullptr;
    TNEdit* Importe = nullptr;
    TNEdit* Pendiente = nullptr;

private:
    LQ_RECORD lq_{};
    bool arranging_ = false;
};

class TQhBevel : public TQGroupBox {
public:
    explicit TQhBevel(TComponent* owner);
    void SetupComponent() override;
    // Rows from the top: "Apartamento"; "Fecha"; "Gastos" and "Ingresos"; "Importe".
    void Resize() override;

    // Apartment, date, charges, income and the apartment's total.
    void SetLiqHab(const QH_RECORD& qh);
    const QH_RECORD& LiqHab() const { return qh_; }

    std::array<TLabel*, 5> Labels{};
    TNEdit* Apartamento = nullptr;
    TDEdit* Fecha = nullptr;
    TNEdit* Gastos = nullptr;
    TNEdit* Ingresos = nullptr;
    TNEdit* Importe = nullptr;

private:
    QH_RECORD qh_{};
    bool arranging_ = false;
};

// A form's box made on first use, as a child of the form.
template <class Box> Box& BoxOf(TControl& parent, Box*& box)
{
    if (!box) {
        box = Create<Box>(&parent);
        box->SetParent(&parent);
    }
    return *box;
}
// The boxes that exist stacked upwards from `below`, each one gap above the previous one, one gap
// from the left and stretched to one gap before the parent's right edge; the topmost control.
TControl& StackBoxes(TControl& below, std::initializer_list<TQGroupBox*> boxes);
// The owner's box ("Propietario") made on first use and showing `cl`.
void ShowOwnerBox(TControl& parent, TClBevel*& box, const CL_RECORD& cl);

// The entry forms' rows, the last lowest from `bottom` upwards: each label at the left gap as wide
// as the widest caption, its control one gap right of it. The bottom coordinate above the top row.
int StackEntryRows(std::span<TLabel* const> labels, std::span<TControl* const> controls, int bottom);
