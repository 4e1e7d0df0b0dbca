// The connection pages of the point of sale (TXtPanel), pay television (TXvPanel), card terminal
// (TDfPanel) and internet-booking gateway (TPiPanel). The first two keep DEFCENT, the other two
// fields of GENDAT; the roles of this workstation are settings keys, written to disk at once.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/config/xepanel.h"

// "Terminal T.P.V.": the point-of-sale type and the accounts its tickets are charged under; one
// account for "Vectron" and "Cargos manuales", five (without VAT and VAT classes 1..4) and the
// halls' base number for "Zorvel 2000" and "FrontRest". "Conectado a este puesto" only shows
// whether this workstation names a ticket file or folder (`tpvfilename`).
class TXtPanel : public TConnectionPage {
public:
    enum Row : int { rTipo = 1, rConectado, rImprimirTicket, rCuenta, rIva1, rIva2, rIva3, rIva4, rBaseSalones };
    using TConnectionPage::TConnectionPage;
    void SetupComponent() override;
    void ShowRecord() override;
    [[nodiscard]] int Save() override;
    void UpdateRows();
    bool SeveralAccounts() const;

    DC_RECORD Record{};

protected:
    void PageFieldChange(TObject* sender) override;
};

// "Televisión de pago": the system, its account, address and port; "Conectado a este puesto"
// writes or deletes the presence key `conecta`.
class TXvPanel : public TConnectionPage {
public:
    enum Row : int { rSistema = 1, rCuenta, rDireccion, rPuerto, rConectado };
    using TConnectionPage::TConnectionPage;
    void SetupComponent() override;
    void ShowRecord() override;
    [[nodiscard]] int Save() override;

    DC_RECORD Record{};
};

// "Datafono tarjetas de crédito": the intermediary (GENDAT +287); "Caja Rural de Granada" with
// its program and file (keys `dataphoneprog`, `dataphonefile`), "KV TPV" with its address and
// port (GENDAT +296, +300) and the card reader's COM port of this workstation (`lectortarjeta`).
class TDfPanel : public TConnectionPage {
public:
    enum Row : int { rIntermediario = 1, rPrograma, rArchivo, rDireccion, rPuerto, rConectado, rComport };
    static constexpr int32_t kPuertoKvTpv = 8888;  // proposed for a new address
    using TConnectionPage::TConnectionPage;
    void SetupComponent() override;
    void ShowRecord() override;
    [[nodiscard]] int Save() override;
    void UpdateRows();

protected:
    void PageFieldChange(TObject* sender) override;

private:
    uint32_t storedIp_ = 0;
    GD_RECORD shown_{};  // the general data as the page showed it
};

// "Pasarela internet": the gateway's port (GENDAT +312, 16 bits) and whether it runs here
// (`pasarelainternet`).
class TPiPanel : public TConnectionPage {
public:
    enum Row : int { rPuerto = 1, rConectado };
    using TConnectionPage::TConnectionPage;
    void SetupComponent() override;
    void ShowRecord() override;
    [[nodiscard]] int Save() override;

private:
    GD_RECORD shown_{};  // the general data as the page showed it
};
