// The accounting code-table pages.
#include "frontoffice/accounting/windows/tablascontables.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "frontoffice/billing/talform.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/options.h"

namespace {

constexpr const char* kTextoEnUso = "Cuenta en uso, no se puede borrar";

constexpr int Of(std::size_t offset) { return static_cast<int>(offset); }

// Any record of the table whose int32 at offset names numero.
bool TablaNombra(const char* table, int offset, int32_t numero)
{
    // The walk moves the position of this clone, not that of the catalogue's table. It reads
    // record after record until a match, so its cost grows with the table.
    TSyncTable copy;
    SyncCatalog().Table(table).Clone(copy);
    for (bool more = copy.First(); more; more = copy.Next()) {
        int32_t value = 0;
        // Copied byte by byte because the offset inside the record need not be aligned for an
        // int32.
        std::memcpy(&value, copy.Buffer() + offset, 4);
        if (value == numero) return true;
    }
    return false;
}

// The first entry of the index at or after the key whose first field is numero names it.
bool IndiceNombra(const char* index, int offset, int32_t numero)
{
    TDbIndex& ix = DbCatalog().Index(index);
    // Clearing leaves the remaining key fields empty, so the search starts at the front of the
    // number's entries. The index is the catalogue's own, so its buffer and position change for
    // other users too.
    ix.Clear();
    std::memcpy(ix.Buffer() + offset, &numero, 4);
    if (!ix.Search()) return false;
    int32_t found = 0;
    std::memcpy(&found, ix.Buffer() + offset, 4);
    // The search may land past the number: with entries for 5 and 8, looking for 7 finds 8, and
    // the comparison answers false.
    return found == numero;
}

// Caption and field are switched together, so that neither stays behind alone; a row without a
// field changes only its caption.
void MostrarFila(TCodeTablePanel& page, int row, bool visible)
{
    page.EditPanel->SetLabelVisible(row, visible);
    if (TControl* field = page.Field(row)) field->SetVisible(visible);
}

}  // namespace

// --- the family --------------------------------------------------------------------------------

void TCuentasPanel::ShowRecord(int32_t recNo)
{
    // The base class goes first because the test below needs CurrentRecNo of the record now shown.
    TCodeTablePanel::ShowRecord(recNo);
    if (!PruebaAlMostrar) return;
    const bool enUso = CurrentRecNo != 0 && CuentaEnUso(CurrentRecNo);
    // On a read-only page the number is left as the base class set it, so a free record does not
    // open it for editing.
    if (!ReadOnly()) Number->SetEnabled(!enUso);
    // Called for free records as well, to release what an earlier record in use had frozen.
    Congelar(enUso);
}

// The old number is the one tested, since that is what other records name: changing 12 to 15 asks
// whether 12 is in use. A new record (keptNo 0) or an unchanged number goes straight to the base
// class. The test is made afresh at saving and so does not depend on what ShowRecord found.
int TCuentasPanel::Store(int32_t keptNo, int32_t number)
{
    if (keptNo != 0 && keptNo != number && CuentaEnUso(keptNo)) {
        Refuse(kCuentaEnUso, kTextoEnUso);
        return kCuentaEnUso;
    }
    return TCodeTablePanel::Store(keptNo, number);
}

void TCuentasPanel::PopupMenuOnClick(TObject* sender)
{
    Command = PopupMenu->Command();
    if (Command == kTableCommandDelete) {
        const int index = ListBox->ItemIndex();
        // List items count from 0 and table records from 1, so item 0 selects record 1. With no
        // item chosen the index is negative and the command passes to the base class untested.
        if (index >= 0 && Table->Select(index + 1) && CuentaEnUso(Table->CurrentKey())) {
            ErrorMessage(kTextoEnUso, false);
            return;
        }
    }
    TCodeTablePanel::PopupMenuOnClick(sender);
}

// --- the pages ---------------------------------------------------------------------------------

void TCcPanel::SetupComponent()
{
    TCuentasPanel::SetupComponent();
    // Each row is tied to its field by the byte offset in CC_RECORD. "Ult. modif." has offset -1
    // and length 0, so it stands for no field of the record.
    std::vector<TCodeRow> rows = {
        {"Descripción", 2, 25, 25, Of(offsetof(CC_RECORD, Descripcion)), 25, 'I', "Z9", 'P'},
        {"Cuenta contable", 2, 10, 10, Of(offsetof(CC_RECORD, Cuenta)), 10, 'I', "Z9", 'P', TCodeRow::Check::Digits},
        {"Ult. modif.", 2, 15, 15, -1, 0, 'I', "Z9", 'S'}};
    // Without the USALI system the code is neither shown nor written: the record keeps it.
    if (OptSistemaUSALI()) rows.push_back({"Código USALI", 2, 5, 5, Of(offsetof(CC_RECORD, Usali)), 5, 'I', "Z9", 'P'});
    Build("CCONT", 25, Of(offsetof(CC_RECORD, Descripcion)), std::move(rows));
}

// Looks in three tables in turn and stops at the first that names the account. Each is read record
// by record, and this happens at every showing, because the page leaves PruebaAlMostrar on.
bool TCcPanel::CuentaEnUso(int32_t numero)
{
    if (numero == 0) return false;
    if (TablaNombra("CEXTRA", Of(offsetof(CE_RECORD, Cuenta)), numero)) return true;
    if (TablaNombra("EXSALON", Of(offsetof(ES_RECORD, Cuenta)), numero)) return true;
    TSyncTable conta;
    SyncCatalog().Table("CONTA").Clone(conta);
    for (bool more = conta.First(); more; more = conta.Next())
        for (const CoPlaza& plaza : conta.Rec<CO_RECORD>().Plazas)
            if (plaza.Codigo != 0 && plaza.Cuenta == numero) return true;
    return false;
}

void TCxPanel::SetupComponent()
{
    TCuentasPanel::SetupComponent();
    Build("CEXTRA", 25, Of(offsetof(CE_RECORD, Descripcion)),
          {{"Descripción", 2, 25, 25, Of(offsetof(CE_RECORD, Descripcion)), 25, 'I', "Z9", 'P'},
           {"Cuenta contable", 9, 25, 0, Of(offsetof(CE_RECORD, Cuenta)), 4},
           {"Tarifa I.V.A.", 17, 25, 0, Of(offsetof(CE_RECORD, ClaseIva)), 2},
           {"I.V.A. incluido", 4, 2, 0, Of(offsetof(CE_RECORD, IvaIncluido)), 0},
           {"Comisión", 4, 2, 0, Of(offsetof(CE_RECORD, Comisionable)), 0},
           {"Precio", 3, 10, 0, Of(offsetof(CE_RECORD, Precio)), 0, 'M', "6"},
           {"Anulada", 4, 2, 0, Of(offsetof(CE_RECORD, Anulada)), 0},
           {"Ult. modif.", 2, 15, 15, -1, 0, 'I', "Z9", 'S'},
           {"Crédito", 4, 2, 0, Of(offsetof(CE_RECORD, CreditoAgencia)), 0},
           {"Fact. restaurante", 4, 2, 0, Of(offsetof(CE_RECORD, Restaurante)), 0},
           {"Código USALI", 2, 5, 5, Of(offsetof(CE_RECORD, Usali)), 5, 'I', "Z9", 'P'}});
    // The number field is row 1, so the list above starts at row 2: its tenth entry, "Fact.
    // restaurante", is row 11 and "Código USALI" is row 12. Both rows are always built and only
    // hidden, which keeps the numbering fixed. A row inserted above them shifts these numbers and
    // those in Congelar.
    MostrarFila(*this, 11, OptRestauranteSeparado());
    MostrarFila(*this, 12, OptSistemaUSALI());
}

bool TCxPanel::CuentaEnUso(int32_t numero)
{
    return numero != 0 && IndiceNombra("FXACFE", Of(offsetof(FX_RECORD, FX_CUENTA)), numero);
}

// By the same numbering rows 4, 5, 6 and 11 are frozen; "Precio", row 7, stays open even while the
// concept is in use. On a read-only page nothing is touched.
void TCxPanel::Congelar(bool enUso)
{
    // What the recorded charges were priced with stays as it is.
    for (int row : {4, 5, 6, 11})
        if (TControl* field = Field(row); field && !ReadOnly()) field->SetEnabled(!enUso);
}

void TXsPanel::SetupComponent()
{
    TCuentasPanel::SetupComponent();
    // With this off, ShowRecord neither disables the number nor calls Congelar. Store and the
    // delete command still call CuentaEnUso, so a concept in use is refused there.
    PruebaAlMostrar = false;
    Build("EXSALON", 0, Of(offsetof(ES_RECORD, Descripcion)),
          {{"Descripción", 2, 25, 25, Of(offsetof(ES_RECORD, Descripcion)), 25, 'I', "Z9", 'P'},
           {"Cuenta contable", 9, 25, 0, Of(offsetof(ES_RECORD, Cuenta)), 4},
           {"Precio", 3, 10, 0, Of(offsetof(ES_RECORD, Precio)), 0, 'M', "6"},
           {"List. cocina", 4, 2, 0, Of(offsetof(ES_RECORD, ListadoCocina)), 0},
           {"Comisionable", 4, 2, 0, Of(offsetof(ES_RECORD, Comisionable)), 0},
           {"Ult. modif", 2, 15, 15, -1, 0, 'I', "Z9", 'S'}});
}

bool TXsPanel::CuentaEnUso(int32_t numero)
{
    if (numero == 0) return false;
    // The index serves only to reach the records one after another; no key is searched, so a
    // concept not in use costs a full walk.
    TDbIndex& ix = DbCatalog().Index("SXREFE");
    for (bool more = ix.First(); more; more = ix.Next()) {
        SX_RECORD sx{};
        // The index buffer is read as a whole SX_RECORD, which holds only while the two have the
        // same layout.
        std::memcpy(&sx, ix.Buffer(), sizeof sx);
        for (const SxItem& item : sx.Items) {
            // Items are taken to be filled from the front, and the first empty code ends the
            // record: with codes 4, 9, 0, 7 a search for 7 does not reach the last one.
            if (item.Codigo == 0) break;
            if (item.Codigo == numero) return true;
        }
    }
    return false;
}

void TBaPanel::SetupComponent()
{
    TCuentasPanel::SetupComponent();
    PopupMenu->AddCommand(kCommandCobros);
    Build("BANCOS", 25, Of(offsetof(BaRecord, Banco)),
          {{"Entidad", 2, 25, 25, Of(offsetof(BaRecord, Banco)), 25, 'I', "Z9", 'P'},
           {"Sucursal", 2, 25, 25, Of(offsetof(BaRecord, Sucursal)), 25, 'I', "Z9", 'P'},
           {"Cuenta", 2, 20, 20, Of(offsetof(BaRecord, NumeroCuenta)), 20, 'I', "Z9", 'P'},
           {"Cuenta contable", 2, 10, 10, Of(offsetof(BaRecord, Cuenta)), 10, 'I', "Z9", 'P', TCodeRow::Check::Digits},
           {"Mostrar en caja", 4, 2, 0, Of(offsetof(BaRecord, OcultarEnCaja)), 0, 'I', "Z9", '!'},
           {"Ult. modif", 2, 15, 15, -1, 0, 'I', "Z9", 'S'}});
}

void TBaPanel::PopupMenuOnClick(TObject* sender)
{
    // Commands other than kCommandCobros go to TCuentasPanel, which keeps the test for use before
    // a deletion.
    if (PopupMenu->Command() != kCommandCobros) return TCuentasPanel::PopupMenuOnClick(sender);
    Command = kCommandCobros;
    BaRecord banco{};
    // The cheques window gets a copy of the bank as this page holds it in Record, which must be at
    // least as long as BaRecord.
    std::memcpy(&banco, Record.data(), sizeof banco);
    auto* form = Create<TTalForm>(nullptr);
    // The form is created without an owner, so this pointer destroys it once ShowModal has
    // returned.
    std::unique_ptr<TTalForm> owned(form);
    form->SetBaRecord(banco);
    form->ShowModal();
    SetFocus();
}

bool TBaPanel::CuentaEnUso(int32_t numero)
{
    return numero != 0 && IndiceNombra("TABANCO", Of(offsetof(TA_RECORD, Banco)), numero);
}

// The page does not override CuentaEnUso, whose base version answers false. The family's test
// therefore stops no deletion or renumbering of a card, and the number is not disabled for use.
void TTjPanel::SetupComponent()
{
    TCuentasPanel::SetupComponent();
    // Bytes 13..23 are not the page's: the record keeps them as read.
    Build("TARJETA", 25, Of(offsetof(TC_RECORD, Nombre)),
          {{"Descripción", 2, 25, 20, Of(offsetof(TC_RECORD, Nombre)), 20, 'I', "Z9", 'P'},
           {"Cuenta contable", 2, 20, 10, Of(offsetof(TC_RECORD, Cuenta)), 10, 'I', "Z9", 'P', TCodeRow::Check::Digits},
           {"Anulada", 4, 2, 0, Of(offsetof(TC_RECORD, Anulada)), 0}});
}

// As with the cards, there is no test for use here, so ShowRecord passes false to Congelar for
// every record.
void TGcPanel::SetupComponent()
{
    TCuentasPanel::SetupComponent();
    Build("GCUENTAS", 25, Of(offsetof(GU_RECORD, Descripcion)),
          {{"Descripción", 2, 35, 25, Of(offsetof(GU_RECORD, Descripcion)), 25, 'I', "Z9", 'P'},
           {"Cuenta contable", 2, 12, 10, Of(offsetof(GU_RECORD, Cuenta)), 10, 'I', "Z9", 'P', TCodeRow::Check::Digits},
           {"Tarifa I.V.A.", 17, 25, 0, Of(offsetof(GU_RECORD, ClaseIva)), 2},
           {"Anulada", 4, 2, 0, Of(offsetof(GU_RECORD, Anulada)), 0}});
}

void TSoPanel::SetupComponent()
{
    TCuentasPanel::SetupComponent();
    // The row with the empty caption holds the town and continues "Cod - Ciudad" above it. It
    // still counts as a row of its own: with the number as row 1 it is row 5, and "C.I.F." is row
    // 6.
    Build("SOCIEDAD", 35, Of(offsetof(SO_RECORD, Nombre)),
          {{"Nombre", 2, 35, 35, Of(offsetof(SO_RECORD, Nombre)), 35, 'I', "Z9", 'P'},
           {"Dirección", 2, 35, 35, Of(offsetof(SO_RECORD, Direccion)), 35, 'I', "Z9", 'P'},
           {"Cod - Ciudad", 2, 6, 5, Of(offsetof(SO_RECORD, CodigoPostal)), 5, 'I', "Z9", 'P'},
           {"", 2, 25, 25, Of(offsetof(SO_RECORD, Poblacion)), 25, 'I', "Z9", 'P'},
           {"C.I.F.", 2, 11, 10, Of(offsetof(SO_RECORD, Cif)), 10, 'I', "Z9", 'P', TCodeRow::Check::IdFiscal},
           {"Letra crédito", 2, 2, 1, Of(offsetof(SO_RECORD, LetraCredito)), 1, 'I', "Z9", 'L'},
           {"Letra contado", 2, 2, 1, Of(offsetof(SO_RECORD, LetraCaja)), 1, 'I', "Z9", 'L'},
           {"Letra factura", 2, 2, 1, Of(offsetof(SO_RECORD, LetraFactura)), 1, 'I', "Z9", 'L'},
           {"Carpeta contabilidad", 2, 40, 60, Of(offsetof(SO_RECORD, CarpetaContable)), 60, 'I', "Z9", 'P'}});
}
