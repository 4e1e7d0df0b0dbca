// TEmScroll: the company list (EMPRESA by EMNOMBRE, EMCIF, EMNUMERO; list kind 13) and its reader
// TEmThread; the company form on a double click.
#pragma once
#include <string>

#include "frontoffice/client/records/empresa.h"
#include "frontoffice/masterdata/rescroll.h"

class TEmThread : public TReScrollThread {
public:
    explicit TEmThread(char order);
};

class TEmScroll : public TReScroll {
public:
    explicit TEmScroll(TComponent* owner);

    EM_RECORD Copia{};  // the record of the row last opened

protected:
    TListReadThread* NewReader(char order) override { return new TEmThread(order); }
    void ShowRow(int row) override;
    void SetKeyField(TDbIndex& ix, char order, const std::string& text, int32_t numero) override;
    void OpenForm(uint8_t* record) override;
};
