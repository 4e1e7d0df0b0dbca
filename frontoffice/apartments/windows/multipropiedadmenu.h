// TMultiPropiedadMenu ("Multi - propiedad"): the window the multi-property complex is worked from.
// A button box of eleven buttons at the left and, right of it, ten pages of which one is shown:
// the owners list (made at once, with its popup of owner commands) and the listings, apartments,
// charge kinds, the two generations, settlements, collections and payments, commission and
// document layouts, each panel made on the first press of its button. "Exportar" starts the
// owners' export and leaves the page shown. While a page's record is being changed, the exit bar
// offers "Aceptar"/"Cancelar" and the button box is disabled.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/foundation/windows/qform.h"

class TApartPanel;
class TButtonBox;
class TClScroll;
class TControl;
class TExitBar;
class TFpPanel;
class TMqPanel;
class TQButton;
class TQGroupBox;
class TQPopupMenu;
class TQtPanel;
class TScrollLpPanel;
class TScrollLqPanel;

namespace UMultiPropiedad {
class TGenPanel;
}

class TMultiPropiedadMenu : public TQForm {
public:
    static constexpr int kPaginas = 10;
    // The buttons in the box's order; button i shows page i (the last one has no page).
    static constexpr std::array<int32_t, kPaginas + 1> kBotones{45, 26, 47, 54, 49, 53, 39, 62, 55, 56, 61};
    static constexpr int32_t kBotonExportar = 61;
    static constexpr int kLineasPropietarios = 25;
    static constexpr int kGrupoListados = 10;
    // The owners list's popup commands, in the menu's order.
    static constexpr int32_t kSeleccionar = 1, kIntroducir = 2, kApartamentos = 55, kLiquidaciones = 58, kGenerarLiquidacion = 59,
                             kCobrosPagos = 66;
    // The client form's buttons that open the owner's invoices and bookings.
    static constexpr int32_t kBotonFacturas = 3, kBotonRedodids = 4;

    explicit TMultiPropiedadMenu(TComponent* owner);
    ~TMultiPropiedadMenu() override;
    void SetupComponent() override;
    void Resize() override;

    void ButtonClick(TObject* sender);
    // The exit bar between browsing and editing; the button box disabled while editing.
    void SetEditing(bool editing);
    void EditStarted(TObject* sender);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);
    void OwnersPopupClick(TObject* sender);
    // A button of a client form opened from the owners list: 3 his invoices (with the right to see
    // invoices), 4 his bookings.
    void OwnerSelected(TObject* sender);

    bool Editing() const { return editing_; }
    // The page shown, 1..10.
    int PaginaVisible() const { return pagina_; }
    TQGroupBox* Pagina(int i) const;  // 1..10, null outside
    // The page's panel, null until its first press (page 1: the owners list).
    TControl* Panel(int i) const;

    TExitBar* ExitBar = nullptr;
    // "Nuevo" at the left of the exit bar: a new owner on the owners page, a new kind on the charge kinds page.
    TQButton* NuevoButton = nullptr;
    TButtonBox* Opciones = nullptr;
    TClScroll* Propietarios = nullptr;
    TQPopupMenu* PopupPropietarios = nullptr;
    TQtPanel* Cargos = nullptr;
    TApartPanel* Apartamentos = nullptr;
    TScrollLqPanel* Liquidaciones = nullptr;
    TScrollLpPanel* Cobros = nullptr;
    TFpPanel* Documentos = nullptr;
    TMqPanel* Comision = nullptr;
    UMultiPropiedad::TGenPanel* GenerarRedodids = nullptr;
    UMultiPropiedad::TGenPanel* GenerarLiquidaciones = nullptr;

private:
    void CrearPanel(int i);
    void ColocarPanel(TControl& panel, int i);
    void Exportar();
    // The selected owner's row of the list; false when there is none (or the list reads).
    bool PropietarioSeleccionado(CL_RECORD& cl) const;
    void NuevoCliente();
    void NuevoClick();
    void MostrarNuevo();
    // The form shown modally while this window is hidden, then freed.
    void MostrarEncima(std::unique_ptr<TForm> form);

    std::array<TQGroupBox*, kPaginas> paginas_{};
    std::unique_ptr<TControl> listados_;  // "TListMenu", made by class name
    std::unique_ptr<TForm> ownerForm_;    // the form of the owners popup, while it is shown
    CL_RECORD propietario_{};             // the owner handed to that form
    int pagina_ = 1;
    bool editing_ = false;
    bool arranging_ = false;
    int needWidth_ = 0, needHeight_ = 0;  // the most a page's panel outgrew its page by its own layout
};
