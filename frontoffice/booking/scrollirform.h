// TScrollIrForm: the window "Redodids por internet". Page 1 lists the internet gateway's requests
// (TScrollIrPanel); the other pages serve the hotel's own internet agency: its allotment per day,
// the internet listings ("TListMenu" by class name, group 9), the tariff table, the minimum stays
// per arrival day (only with "Usar estancia mínima en pasarela") and the gateway's connection log
// (only when settings key 48 names the gateway on this workstation). Pages 3 to 5 are made at their
// first showing.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgMinEstanciaPanel;
class TButtonBox;
class TConnectionPanel;
class TControl;
class TExitBar;
class TQGroupBox;
class TScrollIrPanel;
class TTtPanel;
namespace URedodids {
class TCuposPanel;
}

class TScrollIrForm : public TQForm, public TMenuArea {
public:
    static constexpr int kPaginas = 6;
    // The page buttons, page 1 to 6.
    static constexpr std::array<int32_t, kPaginas> kBotones{4, 35, 26, 48, 59, 36};
    static constexpr int32_t kGrupoListados = 9;

    explicit TScrollIrForm(TComponent* owner);
    ~TScrollIrForm() override;
    void SetupComponent() override;
    void Resize() override;

    void SetTipo(char tipo) override;                     // the request list's kind; the main window: 'F'
    void SetConnectionList(TObject* feeds) override;      // the external feeds (TExternLog)
    void SetClRecord(const CL_RECORD& cliente) override;  // one client's requests

    void OpcionesClick(TObject* sender);
    void ShowPagina(int pagina);  // as pressing the page's button
    void AceptarClick();
    void CancelarClick();
    void CuposEditing(bool editing);

    int Pagina() const { return pagina_; }
    int16_t Agencia() const { return ag_.Numero; }

    TExitBar* ExitBar = nullptr;
    TButtonBox* Opciones = nullptr;
    std::array<TQGroupBox*, kPaginas> Paginas{};
    TScrollIrPanel* Solicitudes = nullptr;
    URedodids::TCuposPanel* Cupos = nullptr;
    TControl* Listados = nullptr;  // the listing menu, when registered
    TTtPanel* Tarifas = nullptr;
    TAgMinEstanciaPanel* EstanciasMinimas = nullptr;
    TConnectionPanel* Conexiones = nullptr;

private:
    void BuscarAgencia();
    bool MostrarCupos();

    int pagina_ = 1;
    AG_RECORD ag_{};
    TObject* feeds_ = nullptr;
    std::unique_ptr<TObject> listMenu_;  // freed before the pages it sits in
    bool arranging_ = false;
};
