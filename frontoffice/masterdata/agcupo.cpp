/*
 * Shows an agency's free allotment rooms night by night and answers questions about them from the
 * same loaded lines. SetupComponent reads the room types, which fix the columns; the agency and
 * date setters then lead to Rebuild, which loads the missing nights, sets which lines are visible
 * and has Resize place them. Lines form one unbroken run of nights in date order, and hidden ones
 * stay loaded. One calculator serves all lines, so its results hold only until the next record is
 * calculated.
 */
#include "frontoffice/masterdata/agcupo.h"

#include <algorithm>
#include <string>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/types.h"

namespace {

constexpr int kAnchoCampo = 5;  // character cells of every field

}  // namespace

TAgCupoDisponible::TAgCupoDisponible(TComponent* owner) : TQForm(owner) {}

TAgCupoDisponible::~TAgCupoDisponible() { FreeLines(); }

void TAgCupoDisponible::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Cupos disponible");
    auto label = [this](const std::string& text) {
        auto* l = Create<TLabel>(this);
        l->SetParent(this);
        l->SetCaption(text);
        Cabecera.push_back(l);
    };
    label("Fecha");
    OwnTable tipos("HATIPO");
    for (bool ok = tipos->First(); ok; ok = tipos->Next()) {
        const HT_RECORD& ht = tipos->Rec<HT_RECORD>();
        // The calculator knows types 1 to kTipos. Label and type are added together, so value
        // column i stands under header label i + 1.
        if (ht.Numero < 1 || ht.Numero > tcalcdisponible::kTipos) continue;
        tipos_.push_back(static_cast<int>(ht.Numero));
        label(ht.Descripcion.Text());
    }
    label("Total");
    Resize();
}

int TAgCupoDisponible::ColumnWidth() const
{
    // Needs the complete header, since a long caption widens every column; lines are therefore
    // made after SetupComponent.
    int width = CharWidths(kAnchoCampo + 1);
    for (const TLabel* l : Cabecera) width = std::max(width, TextWidth(l->Caption()));
    return width;
}

void TAgCupoDisponible::Resize()
{
    TQForm::Resize();
    // Setting the client size below can call Resize again, and the first calls may come before
    // there are labels.
    if (arranging_ || Cabecera.empty()) return;
    arranging_ = true;
    const int gap = GapWidth();
    const int column = ColumnWidth();
    const int row = CharHeights(1) + gap;
    int shown = 0;
    for (const auto& l : lineas_)
        if (l->FPANEL->Visible()) ++shown;
    // Upwards from the bottom: the last night lowest, the header on top.
    int bottom = gap + shown * (row + gap);
    for (size_t i = 0; i < Cabecera.size(); ++i)
        Cabecera[i]->SetBounds(gap + static_cast<int>(i) * (column + gap), bottom, column, CharHeights(1));
    const int width = static_cast<int>(Cabecera.size()) * (column + gap);
    for (const auto& l : lineas_) {
        if (!l->FPANEL->Visible()) continue;
        // With a gap of 4 and characters 16 high, row is 20 and the step 24: for two nights the
        // header stands at 52, the nights at 28 and 4, and the client height is 76.
        bottom -= row + gap;
        l->FPANEL->SetBounds(gap, bottom, width, row);
    }
    SetClientWidth(width + 2 * gap);
    SetClientHeight(gap + (shown + 1) * (row + gap));
    arranging_ = false;
}

void TAgCupoDisponible::FreeLines()
{
    // The elements hold plain pointers, so clearing the list alone would leave the panels on the
    // window. The fields go with the panel that owns them.
    for (auto& l : lineas_) delete l->FPANEL;
    lineas_.clear();
}

void TAgCupoDisponible::SetAgRecord(const AG_RECORD& agencia)
{
    if (agencia.Numero == agencia_.Numero) return;
    // Dates set before the first agency are kept. A change from one agency to another clears them,
    // and nothing loads until both are set again.
    if (agencia_.Numero != 0) {
        FreeLines();
        desde_ = hasta_ = 0;
    }
    agencia_ = agencia;
    Rebuild();
}

// Moving the period 10-12 to 20-22 start first passes through 20-12, which Rebuild ignores. End
// first, it passes through 10-22 and loads nights 12 to 21, of which those before 20 are hidden
// afterwards.
void TAgCupoDisponible::SetDesde(uint16_t fecha)
{
    if (fecha == desde_) return;
    desde_ = fecha;
    Rebuild();
}

void TAgCupoDisponible::SetHasta(uint16_t fecha)
{
    if (fecha == hasta_) return;
    hasta_ = fecha;
    Rebuild();
}

void TAgCupoDisponible::Rebuild()
{
    // An incomplete or reversed period leaves the lines as they are, shown ones included.
    if (agencia_.Numero == 0 || desde_ == 0 || hasta_ == 0 || desde_ >= hasta_) return;
    if (!lineas_.empty()) {
        // An adjoining period still extends the run: with nights 10 and 11 loaded, start 12 or end
        // 10 keeps them, start 13 or end 9 frees them.
        const uint16_t lo = lineas_.front()->FCQ_RECORD.Noche, hi = lineas_.back()->FCQ_RECORD.Noche;
        // A period apart from the loaded run starts a new run: the lines stay one run of nights.
        if (desde_ > hi + 1 || hasta_ < lo) FreeLines();
    }
    OwnCursor cursor("CQAGFE");
    if (lineas_.empty()) {
        for (uint32_t d = desde_; d < hasta_; ++d) lineas_.push_back(MakeLine(*cursor, static_cast<uint16_t>(d)));
    } else {
        // Nights before the run go in front of it (the latest first), later ones after it.
        for (uint16_t d = lineas_.front()->FCQ_RECORD.Noche; d > desde_;) {
            --d;
            lineas_.insert(lineas_.begin(), MakeLine(*cursor, d));
        }
        // Counted in 32 bits, because the night after 65535 would wrap to 0 in 16.
        for (uint32_t d = lineas_.back()->FCQ_RECORD.Noche + 1u; d < hasta_; ++d)
            lineas_.push_back(MakeLine(*cursor, static_cast<uint16_t>(d)));
    }
    for (auto& l : lineas_) {
        const uint16_t d = l->FCQ_RECORD.Noche;
        l->FPANEL->SetVisible(d >= desde_ && d < hasta_);
    }
    Resize();
}

std::unique_ptr<TAgCupoElem> TAgCupoDisponible::MakeLine(TDbIndex& cursor, uint16_t noche)
{
    auto linea = std::make_unique<TAgCupoElem>();
    cursor.Clear();
    cursor.Rec<CQ_RECORD>().Agencia = agencia_.Numero;
    cursor.Rec<CQ_RECORD>().Noche = noche;
    if (cursor.Find()) {
        linea->FCQ_RECORD = cursor.Rec<CQ_RECORD>();
    } else {  // a night without allotment (or a failed read, reported) shows zeros
        linea->FCQ_RECORD.Agencia = agencia_.Numero;
        linea->FCQ_RECORD.Noche = noche;
    }
    const int gap = GapWidth();
    const int column = ColumnWidth();
    auto* panel = Create<TQPanel>(this);
    panel->SetParent(this);
    linea->FPANEL = panel;
    linea->FEDIT = Create<TDEdit>(panel);
    linea->FEDIT->SetParent(panel);
    linea->FEDIT->SetPicture("JDD/MM");
    linea->FEDIT->SetDate(noche);
    linea->FEDIT->SetReadOnly(true);
    linea->FEDIT->SetBounds(0, 0, CharWidths(kAnchoCampo + 1), CharHeights(1));
    // One pass more than there are types: the last field is the total. Column 0 belongs to the
    // date, hence i + 1 below.
    for (size_t i = 0; i <= tipos_.size(); ++i) {
        auto* field = Create<TNEdit>(panel);
        field->SetParent(panel);
        field->SetEType('L');
        field->SetEMask("-ZZZ9");
        field->SetReadOnly(true);
        field->SetBounds(static_cast<int>(i + 1) * (column + gap), 0, CharWidths(kAnchoCampo + 1), CharHeights(1));
        linea->FNEDIT.push_back(field);
    }
    // Fill writes the total to the last field, so all fields must exist by now.
    Fill(*linea);
    return linea;
}

void TAgCupoDisponible::Fill(TAgCupoElem& linea)
{
    calc_.Calcular(linea.FCQ_RECORD);
    auto show = [](TNEdit* field, int32_t value) {
        field->SetValue(value);
        field->Font().SetColor(value < 0 ? clRed : clBlack);
    };
    for (size_t i = 0; i < tipos_.size(); ++i) show(linea.FNEDIT[i], calc_.GetLibres(tipos_[i]));
    show(linea.FNEDIT.back(), calc_.GetLibresTotal());
}

bool TAgCupoDisponible::HayCupo() const
{
    // Looks at allotted rooms, not free ones: an allotment that is fully used still counts.
    for (const auto& l : lineas_)
        for (const CqNivel& nivel : l->FCQ_RECORD.Niveles)
            for (int t = 0; t < tcalcdisponible::kTipos; ++t)  // by index: the record is packed
                if (nivel.Cupo[t] != 0) return true;
    return false;
}

int32_t TAgCupoDisponible::GetLibres(uint16_t fecha, int tipoHab)
{
    for (const auto& l : lineas_) {
        if (l->FCQ_RECORD.Noche != fecha) continue;
        // Calculated anew on each call, because calc_ may hold another night's figures.
        calc_.Calcular(l->FCQ_RECORD);
        return calc_.GetLibres(tipoHab);
    }
    return 0;
}

int32_t TAgCupoDisponible::GetMinLibres(int tipoHab)
{
    int32_t minimo = kSinLimite;
    if (agencia_.Numero == 0 || desde_ == 0 || hasta_ == 0) return minimo;
    // A night that is not loaded counts as 0 and overbooked nights are negative: free rooms of 4,
    // -1 and 2 give -1.
    for (uint32_t d = desde_; d < hasta_; ++d) minimo = std::min(minimo, GetLibres(static_cast<uint16_t>(d), tipoHab));
    return minimo;
}
