// TFpPanel and its section editors TFcPanel.
#include "frontoffice/apartments/windows/fppanel.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "frontoffice/client/database.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/settlementlayout.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/controls/tablepanel.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/codebox.h"
#include "libraries/recordstore/resultcodes.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/ttabset.h"

namespace {

constexpr const char* kFpTabs[] = {"Documento", "Cabeceras", "Detalles", "Pie"};
constexpr int32_t kKindTipoDocumento = 29;  // TDocumentTipoBox

// A bevel whose buttons stay while the section refuses what was typed.
class TFcBevel : public TModBevel {
public:
    using TModBevel::TModBevel;
    void AcceptButtonOnClick(TObject* sender) override
    {
        if (OnAccept) OnAccept(sender);
    }
    void CancelButtonOnClick(TObject* sender) override
    {
        if (OnCancel) OnCancel(sender);
    }
};

SeccionLiquidacion SeccionDe(int kind)
{
    return kind == TFcPanel::Cabeceras  ? SeccionLiquidacion::Cabecera
           : kind == TFcPanel::Detalles ? SeccionLiquidacion::Detalle
                                        : SeccionLiquidacion::Pie;
}

int Byte(int32_t value) { return std::clamp<int32_t>(value, 0, 99); }

TEdit& EditOf(TControl* c) { return dynamic_cast<TEdit&>(*c); }
TNEdit& NumberOf(TControl* c) { return dynamic_cast<TNEdit&>(*c); }

}  // namespace

// --- TFcPanel ------------------------------------------------------------------------------------

TFcPanel::TFcPanel(TComponent* owner) : TQPanel(owner) {}

int TFcPanel::Base() const
{
    if (Kind == Documento) return 0;
    return CamposLiquidacion(SeccionDe(Kind)).front().Codigo;
}

void TFcPanel::SetTipo(int tipo)
{
    Kind = tipo;
    if (tipo != Documento && !FieldList) {
        FieldList = Create<TQListBox>(this);
        FieldList->SetParent(this);
        FieldList->SetWidth(CharWidths(25));
        FieldList->BeginUpdate();
        for (const CampoLiquidacion& c : CamposLiquidacion(SeccionDe(tipo))) FieldList->Items().Add(std::string(c.Nombre));
        FieldList->EndUpdate();
        FieldList->OnItemFocus = [this](TObject*) {
            if (Busy || editing_ || FieldList->ItemIndex() < 0) return;
            ShowPlacement(FieldList->ItemIndex());
        };
    }
    struct Row {
        const char* caption;
        int32_t kind;
        int32_t length;
    };
    std::vector<Row> rows;
    if (tipo == Documento) {
        rows = {{"Nombre", 2, 25},
                {"Tipo documento", kKindTipoDocumento, 0},
                {"Cabeceras", 3, 0},
                {"Detalles", 3, 0},
                {"Salto inicial", 3, 0},
                {"Pie", 3, 0},
                {"Copias", 3, 0},
                {"Fichero de fondo", 2, 25},
                {"Fichero de logotipo", 2, 25}};
    } else if (tipo == Detalles) {
        rows = {{"Descripción", 2, 25}, {"Posición", 3, 0}};
    } else {
        rows = {{"Descripción", 2, 25}, {"Linea", 3, 0}, {"Posición", 3, 0}};
    }
    captions_.clear();
    kinds_.clear();
    lengths_.clear();
    for (const Row& r : rows) {
        captions_.emplace_back(r.caption);
        kinds_.push_back(r.kind);
        lengths_.push_back(r.length);
    }
    fields_.assign(rows.size(), nullptr);
    EditPanel = Create<TFcBevel>(this);
    EditPanel->SetParent(this);
    EditPanel->CaptionArray = captions_;
    EditPanel->Kinds = kinds_;
    EditPanel->MaxLengths = lengths_;
    EditPanel->Fields = fields_;
    EditPanel->CreateFields(static_cast<int32_t>(rows.size()));
    for (TControl* f : fields_) {
        if (auto* number = dynamic_cast<TNEdit*>(f)) {
            number->SetEType('L');
            number->SetEMask("Z9");
            number->SetWidth(CharWidths(5));
        }
    }
    if (tipo != Documento) EditOf(fields_[0]).SetReadOnly(true);
    EditPanel->OnChange = [this](TObject* sender) { ModChange(sender); };
    EditPanel->OnAccept = [this](TObject* sender) { ModAccept(sender); };
    EditPanel->OnCancel = [this](TObject* sender) { ModCancel(sender); };
}

TControl* TFcPanel::Field(int n) const
{
    return n >= 1 && n <= static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(n - 1)] : nullptr;
}

void TFcPanel::Resize()
{
    const int gap = GapWidth();
    int left = gap;
    const int height = std::max(0, Height() - 2 * gap);
    if (FieldList) {
        FieldList->SetBounds(gap, gap, FieldList->Width(), height);
        left = RightPlusGap(*FieldList);
    }
    if (EditPanel) EditPanel->SetBounds(left, gap, std::max(0, Width() - left - gap), height);
    TQPanel::Resize();
}

void TFcPanel::SetReadOnly(bool flag)
{
    TQPanel::SetReadOnly(flag);
    if (!flag && Kind != Documento) EditOf(Field(1)).SetReadOnly(true);
}

void TFcPanel::ModChange(TObject*)
{
    if (Busy) return;
    SetEditing(true);
    if (OnChange) OnChange(this);
}

void TFcPanel::SetEditing(bool editing)
{
    editing_ = editing;
    if (FieldList) FieldList->SetEnabled(!editing);
    if (EditPanel) EditPanel->ShowButtons(editing);
}

void TFcPanel::ShowRecord()
{
    if (Kind == Documento) return ShowDocument();
    if (!FieldList || FieldList->Items().Count() == 0) return;
    const bool was = Busy;
    Busy = true;
    if (FieldList->ItemIndex() < 0) FieldList->SetItemIndex(0);
    ShowPlacement(FieldList->ItemIndex());
    Busy = was;
}

void TFcPanel::ShowDocument()
{
    if (!Layout) return;
    const bool was = Busy;
    Busy = true;
    const FP_RECORD& fp = *Layout;
    EditOf(Field(1)).SetText(fp.Nombre.Text());
    if (auto* tipo = dynamic_cast<TTdBox*>(Field(2))) tipo->SetCode(static_cast<int32_t>(fp.TipoDocumento));
    const int32_t numeros[] = {fp.LineasCabecera, fp.LineasDetalle, fp.SaltoInicial, fp.LineasPie, fp.Copias};
    for (int i = 0; i < 5; ++i) NumberOf(Field(3 + i)).SetValue(numeros[i]);
    EditOf(Field(8)).SetText(fp.Fondo.Text());
    EditOf(Field(9)).SetText(fp.Logo.Text());
    Busy = was;
}

int TFcPanel::StoreDocument()
{
    if (!Layout) return 0;
    const std::string fondo = EditOf(Field(8)).Text();
    const std::string logo = EditOf(Field(9)).Text();
    // The print opens them inside the local data folder only.
    if (!IsValidLayoutBackground(fondo) || !IsValidLayoutBackground(logo)) {
        BeepMessage("Nombre de fichero no válido");
        return kFpFicheroNoValido;
    }
    FP_RECORD& fp = *Layout;
    fp.Nombre.SetTextCut(EditOf(Field(1)).Text());
    if (auto* tipo = dynamic_cast<TTdBox*>(Field(2)))
        fp.TipoDocumento = static_cast<uint32_t>(std::max<int32_t>(0, tipo->GetCode()));
    int32_t* numeros[] = {&fp.LineasCabecera, &fp.LineasDetalle, &fp.SaltoInicial, &fp.LineasPie, &fp.Copias};
    for (int i = 0; i < 5; ++i) {
        const int32_t v = NumberOf(Field(3 + i)).GetELongInt();
        std::memcpy(numeros[i], &v, sizeof v);
    }
    fp.Fondo.SetTextCut(fondo);
    fp.Logo.SetTextCut(logo);
    return 0;
}

void TFcPanel::ShowPlacement(int index)
{
    const auto campos = CamposLiquidacion(SeccionDe(Kind));
    if (campos.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(campos.size()) - 1);
    shown_ = index;
    const bool was = Busy;
    Busy = true;
    const int codigo = Base() + index;
    EditOf(Field(1)).SetText(std::string(NombreCampoLiquidacion(codigo)));
    const FpColocacion* c = Layout ? FindColocacion(*Layout, codigo) : nullptr;
    if (Kind == Detalles) {
        NumberOf(Field(2)).SetValue(int32_t{c ? c->Columna : 0});
    } else {
        NumberOf(Field(2)).SetValue(int32_t{c ? c->Linea : 0});
        NumberOf(Field(3)).SetValue(int32_t{c ? c->Columna : 0});
    }
    Busy = was;
}

void TFcPanel::StorePlacement(int index)
{
    if (!Layout) return;
    const int codigo = Base() + index;
    const auto value = [this](int n) { return Byte(NumberOf(Field(n)).GetELongInt()); };
    if (Kind == Detalles) SetColocacion(*Layout, codigo, 0, value(2));
    else SetColocacion(*Layout, codigo, value(2), value(3));
}

void TFcPanel::ModAccept(TObject*)
{
    int result = 0;
    if (Kind == Documento) result = StoreDocument();
    else StorePlacement(shown_);
    if (result == 0 && OnAccept) result = OnAccept(this);
    // A refusal or a failed write keeps the typed values and the buttons.
    if (result == 0) SetEditing(false);
}

void TFcPanel::ModCancel(TObject*)
{
    if (OnCancel) OnCancel(this);
    ShowRecord();
    SetEditing(false);
}

// --- TFpPanel ------------------------------------------------------------------------------------

TFpPanel::TFpPanel(TComponent* owner) : TQPanel(owner) {}

TFpPanel::~TFpPanel()
{
    *alive_ = false;
    // Waits for a running callback, so the table no longer calls into the panel afterwards.
    if (Table) Table->SetOnChange({});
}

void TFpPanel::SetupComponent()
{
    TQPanel::SetupComponent();
    Table = &SyncCatalog().Table("FORMPAG");
    Popup = Create<TQPopupMenu>(this);
    for (int32_t command : {kTableCommandNew, kTableCommandDelete}) Popup->AddCommand(command);
    Popup->OnClick = [this](TObject* sender) { PopupClick(sender); };
    LayoutList = Create<TQListBox>(this);
    LayoutList->SetParent(this);
    LayoutList->SetWidth(CharWidths(25));
    LayoutList->OnItemFocus = [this](TObject* sender) { ListClick(sender); };
    LayoutList->SetPopupMenu(Popup);

    Tabs = Create<TTabSet>(this);
    Tabs->SetParent(this);
    Book = Create<TNotebook>(this);
    Book->SetParent(this);
    for (int s = 1; s <= 4; ++s) {
        Tabs->Tabs().Add(kFpTabs[s - 1]);
        TControl* page = Book->AddPage(kFpTabs[s - 1]);
        auto* section = Create<TFcPanel>(this);
        section->SetParent(page);
        section->Layout = &Work;
        section->SetTipo(s);
        section->OnChange = [this](TObject* sender) { SectionChange(sender); };
        section->OnCancel = [this](TObject* sender) { SectionCancel(sender); };
        section->OnAccept = [this](TObject* sender) { return SectionAccept(sender); };
        section_[static_cast<size_t>(s - 1)] = section;
    }
    Tabs->OnChange = [this](TObject* sender) { TabChange(sender); };
    Tabs->SetTabIndex(0);
    Book->SetPageIndex(0);

    FillList();
    if (LayoutList->Items().Count() > 0) LayoutList->SetItemIndex(0);
    // The callback runs on the client's notice thread: the refill is posted to the main thread.
    std::weak_ptr<bool> alive = alive_;
    Table->SetOnChange([this, alive](int32_t) {
        PostToMainThread([this, alive] {
            const auto living = alive.lock();
            if (living && *living) FillList();
        });
    });
    if (IsSoloLectura()) SetReadOnly(true);  // shows only: no "~Introducir", "~Borrar" or field
}

TFcPanel* TFpPanel::Section(int kind) const { return kind >= 1 && kind <= 4 ? section_[static_cast<size_t>(kind - 1)] : nullptr; }

void TFpPanel::Resize()
{
    if (!LayoutList || !Tabs || !Book) return TQPanel::Resize();
    const int gap = GapWidth();
    const int height = std::max(0, Height() - 2 * gap);
    LayoutList->SetBounds(gap, gap, LayoutList->Width(), height);
    const int left = RightPlusGap(*LayoutList);
    const int width = std::max(0, Width() - left - gap);
    const int tabsHeight = Tabs->Height();
    Tabs->SetBounds(left, gap, width, tabsHeight);
    Book->SetBounds(left, gap + tabsHeight, width, std::max(0, height - tabsHeight));
    for (int s = 1; s <= 4; ++s) {
        TControl* page = Book->Page(s - 1);
        const int g = GapWidth();
        if (page)
            Section(s)->SetBounds(g, g, std::max(0, page->ClientWidth() - 2 * g), std::max(0, page->ClientHeight() - 2 * g));
    }
    TQPanel::Resize();
}

void TFpPanel::SetReadOnly(bool flag)
{
    TQPanel::SetReadOnly(flag);
    for (int s = 1; s <= 4; ++s) Section(s)->SetReadOnly(flag);
    Popup->SetReadOnly(flag);
}

void TFpPanel::DoShow()
{
    TSyncTable walk;
    Table->Clone(walk);
    if (walk.First()) {
        Work = walk.Rec<FP_RECORD>();
        ShowLayout(Work.Numero);
    } else {
        ShowLayout(0);
    }
    SelectLine(Work.Numero);
    Resize();
    TQPanel::DoShow();
}

void TFpPanel::SelectLine(uint32_t number)
{
    const bool was = Busy;
    Busy = true;
    LayoutList->SetItemIndex(number != 0 ? Table->FindRecNo(static_cast<int32_t>(number)) - 1 : -1);
    Busy = was;
}

void TFpPanel::FillList()
{
    const bool was = Busy;
    Busy = true;
    TSyncTable walk;
    Table->Clone(walk);
    LayoutList->BeginUpdate();
    LayoutList->Items().Clear();
    for (bool more = walk.First(); more; more = walk.Next()) LayoutList->Items().Add(walk.Rec<FP_RECORD>().Nombre.Text());
    LayoutList->EndUpdate();
    Busy = was;
    SelectLine(Work.Numero);
}

void TFpPanel::ListClick(TObject*)
{
    if (Busy) return;
    const int index = LayoutList->ItemIndex();
    TSyncTable walk;
    Table->Clone(walk);
    if (index < 0 || !walk.Select(index + 1)) return;
    Work = walk.Rec<FP_RECORD>();
    ShowLayout(Work.Numero);
}

void TFpPanel::ShowLayout(uint32_t number)
{
    const bool was = Busy;
    Busy = true;
    if (number == 0) Work = FP_RECORD{};
    Saved = Work;
    for (int s = 1; s <= 4; ++s) Section(s)->ShowRecord();
    Busy = was;
}

void TFpPanel::TabChange(TObject*) { Book->SetPageIndex(Tabs->TabIndex()); }

void TFpPanel::SetEditing(bool editing) { LayoutList->SetEnabled(!editing); }

void TFpPanel::SectionChange(TObject*)
{
    if (!Busy) SetEditing(true);
}

void TFpPanel::SectionCancel(TObject*)
{
    Work = Saved;
    ShowLayout(Work.Numero);
    SetEditing(false);
}

int TFpPanel::SectionAccept(TObject*)
{
    TSyncTable probe;
    Table->Clone(probe);
    uint32_t number = Work.Numero;
    if (number == 0) {
        if (probe.Count() >= probe.Capacity()) {
            BeepMessage("No se pueden definir más de " + std::to_string(probe.Capacity()) + " documentos");
            return kFpTablaLlena;
        }
        number = probe.Last() ? static_cast<uint32_t>(probe.CurrentKey()) + 1 : 1;
    }
    FP_RECORD record = Work;
    record.Estado = ' ';
    record.Numero = number;
    // A new layout goes out as never stored, which the table writes only to a free number; a
    // shown one only over the record as it was shown.
    if (Work.Numero == 0) record.Sello = 0;
    Table->Rec<FP_RECORD>() = record;
    if (const int result = Table->Update(); result != 0) {
        // Reported by the table; a layout changed elsewhere is shown as it is stored.
        if (Work.Numero != 0 && result == recordstore::kChanged && Table->Find(static_cast<int32_t>(number))) {
            Work = Table->Rec<FP_RECORD>();
            ShowLayout(Work.Numero);
            FillList();
            SetEditing(false);
            return 0;
        }
        return result;
    }
    if (Table->Find(static_cast<int32_t>(number))) Work = Table->Rec<FP_RECORD>();
    ShowLayout(number);
    FillList();
    SetEditing(false);
    return 0;
}

void TFpPanel::PopupClick(TObject*)
{
    const int32_t command = Popup->Command();
    if (command == kTableCommandNew) {
        ShowLayout(0);
        SelectLine(0);
    } else if (command == kTableCommandDelete) {
        if (Work.Numero == 0 || !Table->Find(static_cast<int32_t>(Work.Numero))) return;
        if (Table->Delete() != 0) return;  // reported by the table
        const int index = LayoutList->ItemIndex();
        Work = FP_RECORD{};
        FillList();
        const int count = LayoutList->Items().Count();
        if (count == 0) {
            ShowLayout(0);
            return;
        }
        LayoutList->SetItemIndex(std::clamp(index, 0, count - 1));
        ListClick(LayoutList);
    }
}
