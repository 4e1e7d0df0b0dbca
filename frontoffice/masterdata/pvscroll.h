// TPvScroll: the supplier list (PROVE by PVNOMBRE, PVCIF, PVNUMERO; list kind 13 without
// "Estado") and its reader TPvThread; the supplier form on a double click.
#pragma once
#include <string>

#include "frontoffice/client/records/prove.h"
#include "frontoffice/masterdata/rescroll.h"

class TPvThread : public TReScrollThread {
public:
    explicit TPvThread(char order);
};

class TPvScroll : public TReScroll {
public:
    explicit TPvScroll(TComponent* owner);

    PV_RECORD Copia{};  // the record of the row last opened

protected:
    TListReadThread* NewReader(char order) override { return new TPvThread(order); }
    void ShowRow(int row) override;
    void SetKeyField(TDbIndex& ix, char order, const std::string& text, int32_t numero) override;
    void OpenForm(uint8_t* record) override;
};
