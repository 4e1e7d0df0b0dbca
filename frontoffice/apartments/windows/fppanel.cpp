// TFpPanel and its section editors TFcPanel.
#include "frontoffice/apartments/windows/fppanel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/settlementlayout.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codebox.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

// In the order of TFcPanel::Tipo: "Documento" is kind 1 and "Pie" kind 4.
constexpr const char* kFpTabs[] = {"Documento", "Cabeceras", "Detalles", "Pie"};
constexpr int32_t kKindTipoDocumento = 29;  // TDocumentTipoBox

// Whatever is neither Cabeceras nor Detalles comes out as Pie, Documento included, so callers must
// set the document kind apart before they use the result.
SeccionLiquidacion SeccionDe(int tipo)
{
    return tipo == TFcPanel::Cabeceras  ? SeccionLiquidacion::Cabecera
           : tipo == TFcPanel::Detalles ? SeccionLiquidacion::Detalle
                                        : SeccionLiquidacion::Pie;
}

// Line and column are one byte each, 0..99 through "Z9".
int FpByte(int32_t value) { return std::clamp<int32_t>(value, 0, 99); }

// The reference cast throws std::bad_cast when the row holds another kind of control, so the row
// numbers used below must match the rows built in SetTipo.
TEdit& FpEditOf(TControl* c) { return dynamic_cast<TEdit&>(*c); }
TNEdit& FpNumberOf(TControl* c) { return dynamic_cast<TNEdit&>(*c); }

}  // namespace

// --- TFcPanel ------------------------------------------------------------------------------------

TFcPanel::TFcPanel(TComponent* owner) : TLayoutSection(owner) {}

// A field's code is Base() plus its index in the section's list, which relies on the codes of a
// section being consecutive. In the header, which starts at 1, index 2 is code 3.
int TFcPanel::Base() const { return SectionNumber == Documento ? 0 : CamposLiquidacion(SeccionDe(SectionNumber)).front().Codigo; }

// Fixes the kind before the rows are built, since Base and the show and store methods all branch
// on SectionNumber. The document kind gets an empty field list.
void TFcPanel::SetTipo(int tipo)
{
    SectionNumber = tipo;
    std::vector<std::string> names;
    if (tipo != Documento)
        for (const CampoLiquidacion& c : CamposLiquidacion(SeccionDe(tipo))) names.emplace_back(c.Nombre);
    std::vector<Row> rows;
    if (tipo == Documento) {
        // The position in this list is the number given to Field, counted from 1: "Nombre" is
        // Field(1), the five numbers are Field(3) to Field(7) and the two file names Field(8) and
        // Field(9). ShowDocument and StoreDocument depend on this order.
        rows = {{"Nombre", 2, 25},
                {"Tipo documento", kKindTipoDocumento},
                {"Cabeceras", 3, 0, "Z9"},
                {"Detalles", 3, 0, "Z9"},
                {"Salto inicial", 3, 0, "Z9"},
                {"Pie", 3, 0, "Z9"},
                {"Copias", 3, 0, "Z9"},
                {"Fichero de fondo", 2, 25},
                {"Fichero de logotipo", 2, 25}};
    } else if (tipo == Detalles) {
        // Without a "Línea" row the position is Field(2) here, while in the header and footer it
        // is Field(3).
        rows = {{"Descripción", 2, 25}, {"Posición", 3, 0, "Z9"}};
    } else {
        rows = {{"Descripción", 2, 25}, {"Línea", 3, 0, "Z9"}, {"Posición", 3, 0, "Z9"}};
    }
    BuildSection(names, rows);
}

void TFcPanel::ShowSection()
{
    if (SectionNumber == Documento) return ShowDocument();
    if (!ElementList || ElementList->Items().Count() == 0) return;
    // The earlier value is put back instead of false, because ShowElement sets and restores the
    // flag too. Clearing it there would end this outer fill too soon.
    const bool was = Filling;
    Filling = true;
    if (ElementList->ItemIndex() < 0) ElementList->SetItemIndex(0);
    ShowElement(ElementList->ItemIndex());
    Filling = was;
}

void TFcPanel::ShowDocument()
{
    if (!Layout) return;
    const bool was = Filling;
    Filling = true;
    const FP_RECORD& fp = *Layout;
    FpEditOf(Field(1)).SetText(fp.Nombre.Text());
    if (auto* tipo = dynamic_cast<TTdBox*>(Field(2))) tipo->SetCode(static_cast<int32_t>(fp.TipoDocumento));
    // Same order as the rows from Field(3) on and as the pointer list in StoreDocument; a change
    // in one place needs the other two.
    const int32_t numeros[] = {fp.LineasCabecera, fp.LineasDetalle, fp.SaltoInicial, fp.LineasPie, fp.Copias};
    for (int i = 0; i < 5; ++i) FpNumberOf(Field(3 + i)).SetValue(numeros[i]);
    FpEditOf(Field(8)).SetText(fp.Fondo.Text());
    FpEditOf(Field(9)).SetText(fp.Logo.Text());
    Filling = was;
}

int TFcPanel::StoreDocument()
{
    if (!Layout) return 0;
    // Both names are read and checked before the first write to the layout, so a refusal cannot
    // leave it half changed.
    const std::string fondo = FpEditOf(Field(8)).Text();
    const std::string logo = FpEditOf(Field(9)).Text();
    // The print opens them inside the local data folder only.
    if (!IsValidLayoutBackground(fondo) || !IsValidLayoutBackground(logo)) {
        BeepMessage("Nombre de fichero no válido");
        return kFpFicheroNoValido;
    }
    FP_RECORD& fp = *Layout;
    fp.Nombre.SetTextCut(FpEditOf(Field(1)).Text());
    // The stored type is unsigned, so a negative code becomes 0; cast directly, -1 would turn into
    // 4294967295.
    if (auto* tipo = dynamic_cast<TTdBox*>(Field(2)))
        fp.TipoDocumento = static_cast<uint32_t>(std::max<int32_t>(0, tipo->GetCode()));
    int32_t* numeros[] = {&fp.LineasCabecera, &fp.LineasDetalle, &fp.SaltoInicial, &fp.LineasPie, &fp.Copias};
    for (int i = 0; i < 5; ++i) {
        const int32_t v = FpNumberOf(Field(3 + i)).GetELongInt();
        std::memcpy(numeros[i], &v, sizeof v);  // packed fields
    }
    fp.Fondo.SetTextCut(fondo);
    fp.Logo.SetTextCut(logo);
    return 0;
}

// Shows one field's name and placement. The list of a document section would be the footer's,
// hence the return on Documento before anything is filled.
void TFcPanel::ShowElement(int index)
{
    const auto campos = CamposLiquidacion(SeccionDe(SectionNumber));
    if (SectionNumber == Documento || campos.empty()) return;
    // An index of -1 becomes 0 and one past the end becomes the last field.
    index = std::clamp(index, 0, static_cast<int>(campos.size()) - 1);
    // StoreSection writes to this index, so the typed values go to the field whose placement was
    // shown, even if the list selection has moved since.
    shown_ = index;
    const bool was = Filling;
    Filling = true;
    const int codigo = Base() + index;
    FpEditOf(Field(1)).SetText(std::string(NombreCampoLiquidacion(codigo)));
    // A field without a placement, or a panel without a layout, shows zeros.
    const FpColocacion* c = Layout ? FindColocacion(*Layout, codigo) : nullptr;
    if (SectionNumber == Detalles) {
        FpNumberOf(Field(2)).SetValue(int32_t{c ? c->Columna : 0});
    } else {
        FpNumberOf(Field(2)).SetValue(int32_t{c ? c->Linea : 0});
        FpNumberOf(Field(3)).SetValue(int32_t{c ? c->Columna : 0});
    }
    Filling = was;
}

void TFcPanel::StorePlacement(int index)
{
    if (!Layout) return;
    const int codigo = Base() + index;
    const auto value = [this](int n) { return FpByte(FpNumberOf(Field(n)).GetELongInt()); };
    if (SectionNumber == Detalles) SetColocacion(*Layout, codigo, 0, value(2));
    else SetColocacion(*Layout, codigo, value(2), value(3));
}

// Only the document section can refuse its values; placements are clamped instead, so that path
// returns 0.
int TFcPanel::StoreSection()
{
    if (SectionNumber == Documento) return StoreDocument();
    StorePlacement(shown_);
    return 0;
}

// --- TFpPanel ------------------------------------------------------------------------------------

TFpPanel::TFpPanel(TComponent* owner) : TLayoutBook(owner) {}

void TFpPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    TabsOnTop = true;
    const int32_t commands[] = {kTableCommandNew, kTableCommandDelete};
    SetupBook("FORMPAG", commands, kFpTabs, [this](int s) {
        auto* section = Create<TFcPanel>(this);
        // All sections edit the same Work record, so an accept from one tab stores what the others
        // have put there too. The pointer stays valid when another layout is shown, because Work
        // is assigned to and not replaced.
        section->Layout = &Work;
        section->SetTipo(s);
        section->OnAccept = [this](TObject* sender) { return SectionAccept(sender); };
        return section;
    });
    if (IsSoloLectura()) SetReadOnly(true);  // shows only: no "~Introducir", "~Borrar" or field
}

// The static cast holds because the factory given to SetupBook creates nothing but TFcPanel.
TFcPanel* TFpPanel::Section(int kind) const { return static_cast<TFcPanel*>(SectionAt(kind)); }

std::string TFpPanel::LayoutName(TSyncTable& t) const { return t.Rec<FP_RECORD>().Nombre.Text(); }

void TFpPanel::TakeLayout(TSyncTable& t) { Work = t.Rec<FP_RECORD>(); }

// Stores Work under its own number, or under a new one when WorkNumber is 0. Every failure returns
// before ShowStored, so the typed layout stays in Work.
int TFpPanel::SectionAccept(TObject*)
{
    int32_t number = WorkNumber();
    if (number == 0) {
        // The clone serves only to read the capacity for the message text.
        TSyncTable probe;
        Table->Clone(probe);
        number = NewNumber("No se pueden definir más de " + std::to_string(probe.Capacity()) + " documentos");
        if (number == 0) return kFpTablaLlena;
    }
    // Number and state are set on a copy. If the update is refused, a new layout still has number
    // 0 in Work and the next accept treats it as new again.
    FP_RECORD record = Work;
    record.Estado = ' ';
    record.Numero = static_cast<uint32_t>(number);
    // A new layout goes out as never stored, which the table writes only to a free number; a
    // shown one only over the record as it was shown.
    if (Work.Numero == 0) record.Sello = 0;
    Table->Rec<FP_RECORD>() = record;
    // Reported by the table; a refusal (changed elsewhere too) keeps the typing, "Cancelar" shows the stored layout.
    if (const int result = Table->Update(); result != 0) return result;
    ShowStored(number);
    return 0;
}
