// TFactDetForm ("Factura"): one issued invoice in full: its header (editable), amounts by VAT
// class, how it was paid, how often printed and its holder; its buttons lead to the base, the
// extras, the payments, the booking, the recalculation of the billing records, printing again
// (printer, fax, PDF), deletion (debug mode) and the PayLink card operations. "Aceptar" rewrites
// the invoice with its previous record in the invoice history, in one write group.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgBevel;
class TButtonBox;
class TClBevel;
class TEmBevel;
class TExitBar;
class TFhBevel;
class TLabel;
class TNEdit;
class TPageGrid;
class TPrintFactura;
class TQButton;
class TQCheckBox;
class TQEdit;
class TQGroupBox;
class TRedodid;

// A new number typed for an invoice that another invoice of its series already has: refused.
constexpr int kNumeroFacturaExiste = 9648;
// Deleting an invoice that collections are still assigned to: refused.
constexpr int kFacturaConCobros = 9649;
// A new number above the last invoice of the numbering group: refused (the next one would take it).
constexpr int kNumeroFacturaPosterior = 9659;
// Deleting an invoice that cash-book lines, card operations or invoiced extras name: refused.
constexpr int kFacturaConMovimientos = 9660;

// The rewrite of an issued invoice `editada` over the stored one of (numero, serie) in one write
// group: its previous record into the invoice history; with `nuevoNumero` (not 0, not its own) the
// number changes under the FACTURAS lock, refused when an invoice of its numbering group holds it
// or when it is above the group's last number, and the invoice's assignments (PAGOS), automatic
// cash movements (LIBCAJA), card operations (FACTTARJ) and extras (EXTRAS) move with it. On
// success `editada` is the record as stored; on failure nothing is stored. 0, kNotFound,
// kNumeroFacturaExiste, kNumeroFacturaPosterior or the record store's code (9017: changed meanwhile).
[[nodiscard]] int GrabarFactura(int32_t numero, char serie, FA_RECORD& editada, int32_t nuevoNumero);
// Deletes the invoice (numero, serie) with its previous record in the history, in one write group;
// kFacturaConCobros while PAGOS holds assignments of it, kFacturaConMovimientos while LIBCAJA,
// FACTTARJ or EXTRAS name it. 0, kNotFound or the code.
[[nodiscard]] int BorrarFactura(int32_t numero, char serie);

// Printing a hall booking's invoice again from the invoice detail: the halls' windows install the
// hook at start (billing cannot reach them). Without one the detail refuses. `fin` is called on the
// main thread once the last run has ended.
struct TSalonReimpresion {
    FA_RECORD Factura{};
    int16_t Agencia = 0;
    int32_t Cliente = 0;
    int32_t Empresa = 0;
    uint8_t Fax = 0;
    uint8_t Pdf = 0;
    int32_t Operador = 0;
    int32_t Formato = 0;
    char Titular = 'C';
    std::function<void()> Fin;
};
using TSalonReimpresionHook = std::function<void(TSalonReimpresion)>;
void SetSalonReimpresionHook(TSalonReimpresionHook hook);

class TFactDetForm : public TQForm {
public:
    // Button numbers of the shared caption table.
    enum Boton : int32_t {
        kBase = 14,
        kExtras = 15,
        kCobros = 5,
        kRedodid = 17,
        kRecalcular = 18,
        kImprimir = 19,
        kFax = 20,
        kPdf = 46,
        kBorrar = 7,
        kPayLink = 21,
    };
    static constexpr int kImportes = 9;

    explicit TFactDetForm(TComponent* owner);
    ~TFactDetForm() override;
    void SetupComponent() override;
    void Resize() override;

    void SetFaRecord(const FA_RECORD& factura);
    void SetAgRecord(const AG_RECORD& agencia);
    // The invoice as stored (or as last taken back from a child window or a print).
    const FA_RECORD& Factura() const { return factura_; }
    // A child window's invoice (the payments' after a collection) becomes the form's and is shown.
    void TomarFactura(const FA_RECORD& factura);
    char Tipo() const { return tipo_; }
    bool ButtonShown(int32_t n) const;
    bool ButtonEnabled(int32_t n) const;
    bool HeaderReadOnly() const { return headerReadOnly_; }  // an invoice of the closed period

    void ShowFaRecord();
    void SetEditing(bool editing);
    void FieldChange(TObject* sender);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);
    void ButtonClick(int32_t boton);
    // The preview's print action and the end of every request (main thread).
    void PrintFromPreview();
    void PrintDone(TPrintFactura* request);

    TExitBar* Bar = nullptr;
    TFhBevel* Header = nullptr;
    TButtonBox* Buttons = nullptr;
    TQGroupBox* Detalles = nullptr;
    TLabel* Imprimido = nullptr;
    TQCheckBox* Acumulada = nullptr;
    TLabel* AcumuladaLabel = nullptr;
    TLabel* OperadorLabel = nullptr;
    TQEdit* Operador = nullptr;
    TLabel* Parcial = nullptr;
    TPageGrid* Iva = nullptr;
    std::array<TLabel*, kImportes> ImporteLabels{};
    std::array<TNEdit*, kImportes> Importes{};  // "Total bruto" .. "Pagado con talon"
    TAgBevel* AgBox = nullptr;
    TClBevel* ClBox = nullptr;
    TEmBevel* EmBox = nullptr;

private:
    TQButton* Boton(int32_t n) const;  // null when not created (a read-only operator)
    void WorkOutTipo();
    void Imprimir(int32_t boton);
    char TipoImpresion() const;
    std::shared_ptr<TPrintFactura> NewRequest(bool fax, bool pdf);
    void StartRequest(const std::shared_ptr<TPrintFactura>& request);
    void SetPrinting(bool printing);
    void Borrar();

    FA_RECORD factura_{};
    AG_RECORD agencia_{};
    CL_RECORD cliente_{};
    EM_RECORD empresa_{};
    int32_t clienteNumero_ = 0;
    int32_t empresaNumero_ = 0;
    int32_t printOperador_ = 0;
    char tipo_ = '2';
    bool filling_ = false;
    bool headerReadOnly_ = false;
    bool inResize_ = false;
    std::unique_ptr<TRedodid> redodid_;
    std::shared_ptr<TPrintFactura> preview_, print_, pdf_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
