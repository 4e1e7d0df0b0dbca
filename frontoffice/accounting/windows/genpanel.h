// contabilidad::TGenPanel: the pages "Generar apuntes" (mode 'G') and "Repetir apuntes" ('R'):
// the dates of a generation and its start on the thread "Generar apuntes". Day by day ("Asientos
// diarios" = 1) a first and a last day; otherwise the last transfer date shown, the date to
// transfer up to (or, repeating, the transfer date) and the entries' date. One generation at a
// time: while any runs in this program (from either page), an accounting export is open here or
// another workstation holds the export, "Generar" answers "Ya se está generando apuntes".
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/foundation/windows/qpanel.h"

class TControl;
class TDEdit;
class TModBevel;
class TQButton;
class TQCheckBox;

namespace contabilidad {

class TGenPanel : public TQPanel {
public:
    explicit TGenPanel(TComponent* owner);
    ~TGenPanel() override;
    void SetupComponent() override;
    void Resize() override;

    void SetModo(char modo);  // 'G' or 'R'; other letters are ignored
    char Modo() const { return modo_; }
    void SetFechas();
    void GenerarClick(TObject* sender);
    void GenDone();

    bool Diario() const { return diario_; }    // the day-by-day layout
    bool Running() const { return running_; }  // this page's generation has not ended
    uint16_t UltimoTraspaso() const { return ultimo_; }
    TDEdit* Fecha(int row) const;  // the date rows, 1-based
    TQCheckBox* Imprimir = nullptr;
    TQButton* Generar = nullptr;
    TModBevel* EditPanel = nullptr;

private:
    uint16_t ultimo_ = 0;
    char modo_ = 0;
    bool diario_ = false;
    bool running_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<std::string> captions_;
    std::vector<int32_t> kinds_;
    std::vector<TControl*> fields_;
};

// A generation started from either page has not ended yet (main thread).
bool GeneracionEnCurso();

}  // namespace contabilidad
