// TResDetForm "Redodid": the booking detail window. A notebook of five fixed pages (Cliente,
// General, Base, Detalle, Original) and the optional pages of resdetpaginas.h, each appended once,
// in table order, the first time it is due (ShowEgRecord). The window works on one in-memory
// booking (TRedodid) and writes it only through it: while one page is being edited the others are
// disabled; accept applies that page to the booking, asks for the operator under "Operador
// obligatorio" and saves or cancels the booking; cancel shows the stored values again. A save
// refused by a rule or as stale keeps the window in editing on what was typed; only a save whose
// outcome is unknown (a lost server) shows the stored booking again, and says so (a new booking's
// is looked for before it is saved again).
// The card, log, invoices, extras, rooming-list and guests pages are made by class name through the
// controls' class registry (kClasesPaginas) and initialised through TResDetPage each time they are
// shown; a class not registered leaves its page empty. Under "Usar cupos" the allotment window
// (CupoForm) follows the stay of an agency with allotments.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/stay/resdetpaginas.h"

class TAgCupoDisponible;
class TBasePanel;
class TDescPanel;
class TDiaPanel;
class TEgPanel;
class TExitBar;
class TIdentPanel;
class TInetPanel;
class TObservPanel;
class TRedodid;
class TResHeader;
class TServerCutWatch;
class TTabbedNotebook;

class TResDetForm : public TQForm, public TResDetOpen {
public:
    // Fixed page indexes.
    enum { kCliente = 0, kGeneral, kBase, kDetalle, kOriginal };

    explicit TResDetForm(TComponent* owner);
    ~TResDetForm() override;
    void SetupComponent() override;
    void Resize() override;
    void Show() override;

    // The caller's booking (not owned): header strip, pages, the shown day kept when it lies in
    // the stay, else the arrival.
    void SetRedodid(TRedodid* redodid);
    // A day record: its booking (created and owned by the window when it holds none), the shown
    // day the record's date.
    void SetEdRecord(const ED_RECORD& ed) override;
    // 'N' the General page; 'D', 'F', 'R' the Base page; any other letter nothing.
    void SetModo(char modo) override;
    // The day a list opens the window on, before its day record: shown when it lies in the stay.
    void SetFecha(uint16_t fecha) override;
    EG_RECORD GetEgRecord() const;
    // The day record of the day the window was opened on.
    ED_RECORD GetEdRecord();

    void ShowEgRecord();
    void ShowDias();
    void ShowBase();
    void ShowPaqDesc();
    // Each applies its page to the booking; 0, or kDemasiadosConceptos (shown, nothing applied).
    [[nodiscard]] int ApplyDetalle();
    [[nodiscard]] int ApplyOriginal();
    [[nodiscard]] int ApplyPaqDesc();
    void ApplyBase();

    void SetEditing(bool flag);
    bool Editing() const { return editing_; }
    void DatosChange(TObject* sender);
    void AceptarClick(TObject* sender);
    void CancelarClick(TObject* sender);
    // The Cliente page's agency changed: refused with its reason's text (the page restored), else
    // editing.
    void AgenciaChange(TObject* sender);
    void NotebookPageChange(TObject* sender);
    // The guests page changed the main guest: the General page and the header strip again.
    void DetalleClientesChange(TObject* sender);

    // Notebook index of an optional page, -1 while absent.
    int Indice(PaginaResDet pagina) const { return indices_.at(static_cast<std::size_t>(pagina)); }
    // Its panel once shown, else null.
    TControl* Panel(PaginaResDet pagina) const { return paneles_.at(static_cast<std::size_t>(pagina)); }
    uint16_t DiaMostrado() const { return diaMostrado_; }
    TRedodid* Redodid() const { return redodid_; }
    // The agency works with allotments and has allotted rooms in the stay (General page's "Cupo").
    bool CupoDisponible() const { return cupoDisponible_; }

    TExitBar* ExitBar = nullptr;
    TTabbedNotebook* Notebook = nullptr;
    TResHeader* Header = nullptr;
    TIdentPanel* Ident = nullptr;
    TEgPanel* Eg = nullptr;
    TBasePanel* Base = nullptr;
    TDiaPanel* Detalle = nullptr;
    TDiaPanel* Original = nullptr;
    TAgCupoDisponible* CupoForm = nullptr;  // only under "Usar cupos"

private:
    [[nodiscard]] int ApplyDia(bool original);
    void AceptarCliente();
    // The Cliente page locked: read-only operator, departure in a closed period, arrival in one
    // without "Mod. agencia en redodid facturada", or an invoiced booking (its invoice in a closed
    // period, the option off or right 21 refused).
    void SetIdentReadOnly();
    void AddPagina(PaginaResDet pagina);
    void CrearPanel(PaginaResDet pagina);
    TControl* PanelDePagina(int indice) const;
    // The page's panel fills the page (and follows it when the page takes its real size).
    void FitPage(int indice);
    TDescPanel* Desc() const;
    void ShowCabecera();
    void PrepararDias();
    void ShowObsContrato(TObservPanel& panel);
    void ShowCupo(const EG_RECORD& eg);
    void ShowPagina(PaginaResDet pagina, bool primera);
    // After a save or cancellation of the booking that failed: a refusal (a rule, a check, a write
    // the database refused, a booking changed at another workstation) keeps the window in editing
    // on the typed values (false); a save a lost server cut off reads the stored booking again
    // (`incierta`, for the caller to say so once the window shows it), or, for a new booking, is
    // looked for before its repeat. True when the window shows the stored booking.
    bool TrasGuardarFallido(const TServerCutWatch& corte, bool& incierta);
    // Before the repeat of a new booking whose save's outcome was not known: true when it was not
    // stored (the save goes on); stored, the window shows it and says so; a read that fails is said.
    bool AltaSinGrabar();
    // The booking `localizador` read as stored and shown; a read that fails is said and nothing changes.
    bool LeerGuardada(int32_t localizador);
    void MostrarReserva();  // header strip, days and base of the booking as it holds them

    bool filling_ = false;
    bool layingOut_ = false;
    bool agenciaRechazada_ = false;  // the identification panel's closing change after it: no edit
    bool editing_ = false;
    bool sinGuardar_ = false;    // the booking holds values a refused save did not store
    bool altaIncierta_ = false;  // a new booking's save whose outcome was not known
    bool cupoDisponible_ = false;
    int lastPage_ = -1;
    uint16_t diaMostrado_ = 0;
    uint16_t diaEntrada_ = 0;
    TRedodid* redodid_ = nullptr;
    std::unique_ptr<TRedodid> propio_;  // made by SetEdRecord
    std::array<int, kPaginasOpcionales> indices_{};
    std::array<TControl*, kPaginasOpcionales> paneles_{};
};

// The class names of the optional pages made by name (null: the page is built here).
extern const std::array<const char*, kPaginasOpcionales> kClasesPaginas;
