// TAddicionPanel: the guests of a booking (list kind 17), all or one room's, a page at a time,
// with the commands "~Seleccionar", "~Introducir", "~Borrar", "~Principal", "p~Arte de entrada",
// "~Documento de admisión" and "datos ~Cliente", and "Imprimir" / "Fichero" (the listing
// "TDatosAdicionalList"). An edit shows TAddDetPanel in the grid's place; an accepted one is
// written, the main guest applied and the rack and planning names carried along. A failed write
// is reported and the list read again from the file.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/controls/resdetpage.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/redodidtion/dalist.h"

class TAddDetPanel;
class TQButton;
class TQPageGrid;
class TQPopupMenu;
class TRedodid;

class TAddicionPanel : public TQPanel, public TResDetPage {
public:
    static constexpr int32_t kSeleccionar = 1, kIntroducir = 2, kBorrar = 3, kPrincipal = 35, kParteEntrada = 36,
                             kDocumentoAdmision = 47, kDatosCliente = 44;

    explicit TAddicionPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    void SetRedodid(TRedodid* redodid);
    void SetHabitacion(int32_t habitacion);
    void FillGrid();
    // The booking detail's Detalle clientes page: the window's change event and the booking the
    // first time, the grid filled again later.
    void ShowPagina(const TResDetVista& vista) override;
    void PageUp();
    void PageDown();
    // The command on the entry of the grid's selected row (only kIntroducir without one).
    void DoCommand(int32_t command);
    void EditEntry(const DaEntry& entry);
    // Stores the guest being edited: false when a refusal left nothing stored (said), the editor
    // keeping what was typed; a guest changed or gone elsewhere, or a write a lost server cut off
    // (said), shows the list as stored.
    bool SaveEntry(DaEntry& entry, const DaEntry& antes);
    bool IsPrincipal(const DaEntry& entry) const;

    int32_t Offset() const { return offset_; }
    int32_t ShownCount() const { return static_cast<int32_t>(shown_.size()); }
    const DaEntry& Shown(int32_t i) const { return *shown_[static_cast<size_t>(i)]; }
    // The shown entry of the selected grid row, null when the row holds none.
    const DaEntry* Selected() const;

    std::function<void(TObject*)> OnChange;  // after the main guest changed
    // Opens the client form on a guest's client; tests put another in its place.
    std::function<void(const CL_RECORD&)> AbrirCliente;

    TQPageGrid* Grid = nullptr;
    TQPopupMenu* Popup = nullptr;
    TAddDetPanel* Detail = nullptr;
    TQButton* ImprimirButton = nullptr;
    TQButton* FicheroButton = nullptr;

private:
    void BuildShown();
    void ShowDetail(bool detail);
    void Borrar(const DaEntry& entry);
    void Principal(DaEntry& entry);
    void Reload();
    void Documentos(const DaEntry& entry, bool parte, bool admision);
    void DatosAdicionales(bool toFile);

    TRedodid* redodid_ = nullptr;
    TDaList* lista_ = nullptr;
    std::vector<const DaEntry*> shown_;
    int32_t habitacion_ = 0;
    int32_t offset_ = 0;
    bool arranging_ = false;
};
