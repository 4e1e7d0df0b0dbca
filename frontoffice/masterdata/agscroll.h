// TAgScroll: the agency list (AGENCIA by AGNOMBRE, AGCIF, AGNUMERO; list kind 15) and its reader
// TAgThread, whose number order covers agencies 0..32767; the agency form on a double click.
#pragma once
#include <string>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/masterdata/rescroll.h"

class TAgThread : public TReScrollThread {
public:
    explicit TAgThread(char order);

protected:
    void NumberRange(TUbp& pages, TUbp::TKey& from, TUbp::TKey& to) override;
};

class TAgScroll : public TReScroll {
public:
    explicit TAgScroll(TComponent* owner);
    // A copy of the selected row's record, all zero when the row holds none.
    AG_RECORD GetAgRecord() const;

protected:
    TListReadThread* NewReader(char order) override { return new TAgThread(order); }
    void ShowRow(int row) override;
    void SetKeyField(TDbIndex& ix, char order, const std::string& text, int32_t numero) override;
    void OpenForm(uint8_t* record) override;
    bool NeedsReread() const override;  // the agency form reports no tax-id change

private:
    AG_RECORD copy_{};
};
