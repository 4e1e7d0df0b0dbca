// TPqPanel: the page "Paquetes" of the notebook, the packages of PAQUET: number, name, nights
// and up to ten lines (an extra-charge concept of CEXTRA with a percentage). A code-table page:
// the number box offers the free numbers, a new number moves the package, names are cut to 25
// characters. The lines are shown read-only in a grid of four rows with page buttons for lines 5
// to 10; no in-cell editor opens, and the lines and bytes 99..102 are stored as they were read.
#pragma once
#include <cstdint>

#include "frontoffice/config/codetablepages.h"

class TQPageGrid;

class TPqPanel : public TCodeTablePanel {
public:
    using TCodeTablePanel::TCodeTablePanel;
    void SetupComponent() override;
    void Resize() override;
    void ShowRecord(int32_t recNo) override;
    void AddItem() override;

    // Shows the lines from line first + 1 on (a multiple of the grid's line rows).
    void ShowLines(int first);
    void LineButtonClick(int button);  // 0 the lines before, 1 the lines after
    int FirstLine() const { return firstLine_; }

    TQPageGrid* LinesGrid = nullptr;

private:
    int firstLine_ = 0;
};
