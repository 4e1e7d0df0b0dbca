// Text entry: TEdit (one line), TMaskEdit (with a stored picture mask), TMemo (several lines).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/classlib/tcontrol.h"
#include "platform/classlib/tstringlist.h"

class TEdit : public TControl {
public:
    explicit TEdit(TComponent* owner);
    std::string Caption() const override;
    void SetCaption(const std::string& text) override;  // fires OnChange, as typing does

    int MaxLength() const;  // 0: no limit
    void SetMaxLength(int n);
    bool ReadOnly() const;
    void SetReadOnly(bool r);
    bool Password() const;
    void SetPassword(bool p);  // hides the typed characters
    TAlignment Alignment() const;
    void SetAlignment(TAlignment a);
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int n);
    void SelectAll();
    bool Border() const;
    void SetBorder(bool b);

    virtual void Change();  // base fires OnChange
    std::function<void(TObject*)> OnChange;
};

class TMaskEdit : public TEdit {
public:
    explicit TMaskEdit(TComponent* owner);
    const std::string& EditMask() const { return mask_; }
    void SetEditMask(const std::string& m) { mask_ = m; }

private:
    std::string mask_;
};

class TMemo : public TControl {
public:
    explicit TMemo(TComponent* owner);
    ~TMemo() override;
    std::string Caption() const override;  // the lines joined by "\r\n"
    void SetCaption(const std::string& text) override;
    TStringList& Lines() { return *lines_; }  // changes show at once and fire OnChange
    bool ReadOnly() const;
    void SetReadOnly(bool r);
    bool WordWrap() const;
    void SetWordWrap(bool w);
    void BeginUpdate();
    void EndUpdate();

    virtual void Change();
    std::function<void(TObject*)> OnChange;

private:
    void PushLines();
    std::unique_ptr<TStringList> lines_;
    bool syncing_ = false;
};
