// TPqPanel.
#include "frontoffice/config/pqpanel.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/paquet.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/grid.h"
#include "frontoffice/controls/modbevel.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qlists.h"

namespace {

// Shows one package of PAQUET with its lines four at a time. ShowRecord lets the base page load
// the record and then returns to the first lines; the page buttons go through LineButtonClick to
// ShowLines, which decodes Record afresh, limits the start line and refills the grid.
constexpr int32_t kLinesListKind = 6;  // "Cuenta", "Porcentaje"
constexpr int kLineRows = 4;           // line rows under the title row
constexpr int kLines = 10;

PQ_RECORD Package(const std::vector<uint8_t>& record)
{
    // Starts zeroed, so an empty or short record yields zero fields and no lines; a longer one is
    // cut at the struct size.
    PQ_RECORD pq{};
    std::memcpy(&pq, record.data(), std::min(record.size(), sizeof pq));
    return pq;
}

}  // namespace

void TPqPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    // "Noches" on the line of the number box, "Nombre" below them.
    Build("PAQUET", 25, 13, {{"-Noches", 3, 5, 0, 103, 2}, {"Nombre", 2, 25, 0, 13, 25}});
    LinesGrid = Create<TQPageGrid>(EditPanel);
    LinesGrid->SetParent(EditPanel);
    LinesGrid->SetOptions(LinesGrid->Options() & ~ogRowSelect);
    LinesGrid->SetRowCount(kLineRows + 1);
    LinesGrid->SetListKind(kLinesListKind);
    LinesGrid->SetupColumns();
    LinesGrid->OnButtonClick = [this](TObject*, int button) { LineButtonClick(button); };
    ShowLines(0);
}

void TPqPanel::AddItem()
{
    const auto* pq = reinterpret_cast<const PQ_RECORD*>(Table->Buffer());
    ListBox->Items().Add(pq->Nombre.Text());
}

void TPqPanel::ShowRecord(int32_t recNo)
{
    TCodeTablePanel::ShowRecord(recNo);
    // The grid is created after the base setup, so a record shown before then skips the lines.
    if (LinesGrid) ShowLines(0);
}

void TPqPanel::ShowLines(int first)
{
    if (!LinesGrid) return;
    const PQ_RECORD pq = Package(Record);
    int last = 0;  // the last line used
    for (int i = 0; i < kLines; ++i)
        if (pq.Conceptos[i] != 0) last = i + 1;
    firstLine_ = std::clamp(first, 0, std::max(0, (last - 1) / kLineRows * kLineRows));
    TSyncTable concepts;
    SyncCatalog().Table("CEXTRA").Clone(concepts);
    LinesGrid->ClearFrom(1);
    for (int row = 1; row <= kLineRows; ++row) {
        const int i = firstLine_ + row - 1;
        // An empty line leaves its row blank instead of pulling later lines up, so a row always
        // stands for the same line number.
        if (i >= kLines || pq.Conceptos[i] == 0) continue;
        const std::string name =
            concepts.Find(pq.Conceptos[i]) ? concepts.Rec<CE_RECORD>().Descripcion.Text() : std::to_string(pq.Conceptos[i]);
        LinesGrid->SetFieldValue(0, row, name);
        LinesGrid->SetFieldValue(1, row, pq.Porcentajes[i]);
    }
    LinesGrid->SetPageButtons(last > kLineRows);
}

void TPqPanel::LineButtonClick(int button)
{
    // May pass a negative start or one past the end; ShowLines clamps it.
    if (button == 0) ShowLines(firstLine_ - kLineRows);
    else if (button == 1) ShowLines(firstLine_ + kLineRows);
}

void TPqPanel::Resize()
{
    TCodeTablePanel::Resize();
    if (!LinesGrid || !EditPanel) return;
    const int gap = GapWidth();
    int lowest = EditPanel->Height();
    // Vertical positions grow upwards here, so the smallest Bottom is the lower edge of the field
    // block, and the grid takes the space beneath it.
    for (int row = 1; Field(row); ++row) lowest = std::min(lowest, Field(row)->Bottom());
    const int height = std::max(0, lowest - 2 * gap);
    LinesGrid->SetBounds(gap, gap, std::max(0, EditPanel->Width() - 2 * gap), height);
}
