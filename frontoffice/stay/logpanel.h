// TLogPanel: the operation log viewer (list kind 30) over the data file LOG, read by its reader
// TLgThread. Mode 'M' lists every record through LGFECHA and opens on the newest page, with the
// operation filter TOperacionBox below the grid (item 0 shows everything); mode 'R' lists one
// booking's records through LGREFE, oldest first, without the column "Localizador".
#pragma once
#include <cstdint>

#include "frontoffice/controls/listreadthread.h"
#include "frontoffice/controls/resdetpage.h"
#include "frontoffice/controls/scrollpanel.h"

class TOperacionBox;

// The reader of one command. Mode, locator and filter are copied from the panel when the thread
// is made, so the thread never touches the panel.
class TLgThread : public TListReadThread {
public:
    char Modo = 'M';
    int32_t Localizador = 0;
    int32_t Filtro = 0;  // an operation code; 0 none

protected:
    void NewSelection(TUbp& pages) override;
};

class TLogPanel : public TScrollPanel, public TResDetPage {
public:
    static constexpr int kFilasFijas = 25;  // grid rows, the title row among them

    explicit TLogPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // 'M' all operations, 'R' one booking's (SetLocalizador first); starts a new selection.
    void SetModo(char modo);
    void SetLocalizador(int32_t localizador);  // and SetModo('R')
    // The booking detail's Log page: the booking's operations, first showing.
    void ShowPagina(const TResDetVista& vista) override;
    // The filter box's choice: the item index is the operation code.
    void SetFiltro(int32_t operacion);

    char Modo() const { return modo_; }
    int32_t Filtro() const { return filtro_; }
    int32_t Localizador() const { return localizador_; }
    TOperacionBox* FiltroBox() const { return filtroBox_; }

    // Mode 'R': the grid keeps 25 rows instead of filling the panel.
    bool FilasFijas = false;

    void StartReader(char command, const TUbp::TKey* startKey) override;
    void ShowRecord(int row) override;
    void GridDblClick(TObject*) override {}

private:
    void Arrange();

    char modo_ = 0;
    int32_t filtro_ = 0;
    int32_t localizador_ = 0;
    TOperacionBox* filtroBox_ = nullptr;
    bool arranging_ = false;
};
