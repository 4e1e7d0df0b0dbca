// TRedodidForm: the window "Redodids", the booking headers of one agency ('A'), client ('C', one
// row per guest link of the client), company ('E') or intermediary ('S'), or every booking in name
// order from a name ('L'), a page at a time. A row opens the booking's detail window ("TResDetForm"
// by class name) or, for a hall booking, its hall form ("TSalonResForm"); the popup enters a new
// booking ("TNewRes", preset with the list's agency or client), deletes, invoices, or opens the
// extras ("TExtraForm"). TEgThread is its reader.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/controls/scrollpanel.h"

class TDEdit;
class TQButton;
class TQEdit;
class TQGroupBox;
class TReBevel;
class TRedodid;

// Result codes of the list's commands.
constexpr int kRedodidYaFacturada = 9721;  // "Redodid ya está facturada": nothing deleted
constexpr int kRedodidNoBorrada = 9722;    // the model's delete failed (reported); the list reread
constexpr int kRedodidNoCargada = 9723;    // the row's booking could not be loaded (gone meanwhile)

class TEgThread : public TListReadThread {
public:
    char Modo = 0;  // the list's mode
    TUbp::TKey Desde{}, Hasta{}, Inicio{};

    // The page buffer's callbacks (each with the buffer's own cursor for its record).
    // The first day of the header `main`: its ENDIA day of the arrival (EDREFE), or for a hall
    // booking a zero day whose persons are the hall day's (SALONRES by SRREFE, `salon`).
    static void READED(TDbIndex& edrefe, TDbIndex& salon, const uint8_t* main, uint8_t* buffer, int32_t& recNo);
    // The header of the guest link `main` (EGRE), zeros when it has none.
    static void READEG(TDbIndex& egre, const uint8_t* main, uint8_t* buffer, int32_t& recNo);
    // READED of the second record (the link's header).
    static void READSECED(TDbIndex& edrefe, TDbIndex& salon, const uint8_t* second, uint8_t* buffer, int32_t& recNo);

protected:
    void NewSelection(TUbp& pages) override;
};

class TRedodidForm : public TScrollForm, public TMenuArea {
public:
    static constexpr int32_t kListKind = 19;
    static constexpr int32_t kSeleccionar = 1;
    static constexpr int32_t kIntroducir = 2;
    static constexpr int32_t kBorrar = 3;
    static constexpr int32_t kFacturar = 5;
    static constexpr int32_t kFacturas = 6;
    static constexpr int32_t kExtras = 17;
    static constexpr int32_t kRolAnuladas = 19;
    static constexpr int32_t kRolPrepago = 20;
    static constexpr int32_t kRolVip = 21;
    static constexpr int32_t kRolSinConfirmar = 36;
    static constexpr int32_t kRolMarcaCupo = 39;
    static constexpr int32_t kRolMarcaConfirmacion = 40;
    static constexpr int32_t kRolNoShow = 41;

    explicit TRedodidForm(TComponent* owner);
    ~TRedodidForm() override;
    void SetupComponent() override;
    void Resize() override;

    // Call exactly one, once, after creating the form: it takes a copy, sets the mode, shows the
    // identity strip, applies the mode's popup rule and starts reading the first page.
    void SetAgRecord(const AG_RECORD& ag) override;
    void SetClRecord(const CL_RECORD& cl) override;
    void SetEmRecord(const EM_RECORD& em) override;
    void SetCsRecord(const CS_RECORD& cs) override;
    void SetNombre(const std::string& nombre);
    char Modo() const { return modo_; }

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject* sender) override;
    void PopupMenuOnClick(TObject* sender) override;
    // "Buscar": a page forward from the search date (or name, mode 'L') within the list's range.
    void BuscarClick(TObject* sender);

    // The commands on the selected row (as the menu runs them). Each returns 0 or the refusal's
    // code; those that change data read the page again.
    [[nodiscard]] int Seleccionar();
    [[nodiscard]] int Introducir();
    [[nodiscard]] int Borrar();
    [[nodiscard]] int Facturar();
    [[nodiscard]] int Extras();

    // The row's booking, loaded for the last command (null before one or when it failed).
    TRedodid* Redodid() const { return redodid_.get(); }
    const TUbp::TKey& DesdeKey() const { return desde_; }
    const TUbp::TKey& HastaKey() const { return hasta_; }
    const TUbp::TKey& InicioKey() const { return inicio_; }

    TQButton* BuscarButton = nullptr;
    TDEdit* FechaEdit = nullptr;
    TQEdit* NombreEdit = nullptr;
    TQGroupBox* GroupBox = nullptr;
    TReBevel* Bevel = nullptr;  // none in mode 'L'

private:
    void PonerModo(char modo);  // set by the party setters and SetNombre
    int FilasMinimas() const;   // the page's rows on the smallest window
    void SelectRange();
    int32_t Numero() const;  // the list's agency, client, company or intermediary
    // The selected row's header (the link's header in mode 'C'); false for an empty row.
    bool RowHeader(EG_RECORD& eg) const;
    // The selected row's booking into the held object: 0 or kRedodidNoCargada.
    int LoadRedodid();
    void Reread();

    char modo_ = 0;
    AG_RECORD ag_{};
    CL_RECORD cl_{};
    EM_RECORD em_{};
    CS_RECORD cs_{};
    std::string nombre_;
    EG_RECORD eg_{};  // header of the row the last command worked on
    TUbp::TKey desde_{}, hasta_{}, inicio_{};
    std::unique_ptr<TRedodid> redodid_;
    bool inResize_ = false;
};
