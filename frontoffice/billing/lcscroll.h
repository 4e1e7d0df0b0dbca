// TLcScroll ("Facturas recibidas"): the received supplier invoices, all of them (mode 'F') or one
// supplier's (mode 'P', under its supplier display), on the cash book list in an invoice mode; a
// switch between all and only the pending invoices, a search by invoice date, and a second page
// with the purchase listings (listing group 13 of the listing menu, made through the class
// registry under "TListMenu"; without it the page stays empty).
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/client/records/prove.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qform.h"

class TButtonBox;
class TCajaPanel;
class TControl;
class TDEdit;
class TExitButton;
class TPvBevel;
class TQButton;
class TQGroupBox;

class TLcScroll : public TQForm, public TMenuArea {
public:
    static constexpr int32_t kGrupoListados = 13;

    explicit TLcScroll(TComponent* owner);
    ~TLcScroll() override;
    void SetupComponent() override;
    void Resize() override;

    void SetModo(char modo) override;  // 'F' every supplier's invoices
    void SetPvRecord(const PV_RECORD& proveedor) override;

    void ButtonClick(TObject* sender);
    void PendientesClick();
    void BuscarClick();

    char Modo() const { return modo_; }
    bool Pendientes() const { return pendientes_; }

    TButtonBox* Botones = nullptr;
    TQGroupBox* Pagina1 = nullptr;
    TQGroupBox* Pagina2 = nullptr;
    TPvBevel* Proveedor = nullptr;  // mode 'P' only
    TControl* Listados = nullptr;   // the listing menu, when registered
    TCajaPanel* Panel = nullptr;
    TQButton* PendientesButton = nullptr;
    TQButton* BuscarButton = nullptr;
    TDEdit* FechaBusqueda = nullptr;
    TExitButton* Salir = nullptr;

private:
    static constexpr std::array<int32_t, 2> kPaginas{63, 26};

    bool pendientes_ = false;
    char modo_ = 0;
    bool arranging_ = false;
    std::unique_ptr<TObject> listMenu_;  // freed before the pages it sits in
};
