// TListMenu: the listing menu: the listings of one group as radio buttons, the chosen listing's
// parameter box (its inputs, "Diseño listado", the progress bar with "Cancelar" while its
// listing runs) and its output buttons. Hosts make it by class name ("TListMenu") and give it
// its group through TMenuArea::ShowGroup; the listings form also gives it a date and its exit bar.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/listings/engine/listparams.h"
#include "frontoffice/listings/liststart.h"

class TDefineLine;
class TExitBar;
class TLabel;
class TListThread;
class TPrintButton;
class TProgressBar;
class TQButton;
class TQGroupBox;
class TRadioButton;
class TRadioGroup;

class TListMenu : public TQPanel, public TMenuArea, public TDayView {
public:
    static constexpr int kBotones = 19;

    explicit TListMenu(TComponent* owner);
    // A listing still running runs on and frees itself; its end no longer reaches the menu.
    ~TListMenu() override;
    void SetupComponent() override;
    void Resize() override;

    // The buttons of group 1..13 (other values: none), hiding what the operator may not run and
    // what the hotel's options switch off.
    void SetGroup(int32_t group);
    void ShowGroup(int group) override { SetGroup(group); }
    void ListingClick(TObject* sender);
    void ListingKey(TObject* sender, int& key);
    void HideListing(int slot);  // 1..19
    void DesignClick(TObject* sender);

    // The default date of parameter 1 "Fecha" of every listing chosen.
    void SetFecha(uint16_t fecha) override;
    uint16_t GetFecha() const;
    // Slot 1..12 of the parameter in the chosen listing, 0 when absent.
    int FindParam(int32_t param) const;
    void SetPrintButtonFlag(uint8_t value) { printButtonFlag_ = value; }

    // The chosen listing's rows, their rules and their places.
    void BuildParams(int32_t listing);
    void UpdateParams(int32_t listing);
    void LayoutParams();
    void ParamChange(TObject* sender);
    void ComboChange(TObject* sender);
    void DateRangeChange(TObject* sender);
    // The rows' values read from the controls.
    TParamRows ReadParams() const;

    // Output button pressed: the chosen listing made by the start table from the box's values,
    // given its output and column choice and run; nothing while a listing runs or without an entry.
    void StartListing(TObject* sender);
    TListStartValues StartValues() const;
    // Runs a configured listing as the menu's one listing: the progress bar and "Cancelar" show
    // until it ends. False (the listing freed) while another one runs or when it did not start.
    bool RunListing(std::unique_ptr<TListThread> listing, const std::string& caption);
    void ListingDone();
    void CancelClick(TObject* sender);

    TExitBar* ExitBar = nullptr;  // of the listings form, lent to the document layout editors
    std::unique_ptr<TDefineLine> DefineLine;
    TListThread* Running = nullptr;
    TProgressBar* ProgressBar = nullptr;
    TQButton* CancelButton = nullptr;
    TQGroupBox* ParamBox = nullptr;
    int32_t Listing = 0;
    TPrintButton* PrintButton = nullptr;
    TRadioGroup* ListGroup = nullptr;
    TQButton* DesignButton = nullptr;
    std::array<TRadioButton*, kBotones> Buttons{};
    std::array<bool, kBotones> ButtonShown{};
    int32_t Group = 0;
    std::array<TLabel*, kParamSlots> ParamLabels{};
    std::array<TControl*, kParamSlots> ParamControls{};
    std::array<bool, kParamSlots> ParamShown{};
    uint16_t DefaultDate = 0;

private:
    class TProgress;
    int SlotOf(const TObject* control) const;
    TControl* MakeControl(int32_t param);
    void WriteValues(const TParamRows& before, const TParamRows& after);

    bool resizing_ = false;
    bool rules_ = false;
    int minBoxWidth_ = 0;
    int boxHeight_ = 0;  // the box's height beside the listing buttons
    TParamRows rows_{};
    int buttonWidth_ = 0;
    uint8_t printButtonFlag_ = 0;
    std::shared_ptr<TProgress> progress_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
