// TMain: resweb's one window. The operator types a booking request (guest, dates, board,
// persons, rooms per room type), sends it to the internet gateway and reads the answer, which
// is appended line by line to the answer list.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/classlib/tform.h"
#include "resweb/bookingrequest.h"
#include "resweb/gatewaylink.h"
#include "resweb/roomtypes.h"

class TButton;
class TCheckBox;
class TComboBox;
class TDEdit;
class TEdit;
class TExitPanel;
class TGroupBox;
class TLabel;
class TListBox;
class TNEdit;

class TMain : public TForm {
public:
    explicit TMain(TComponent* owner);
    // Builds the controls, loads the room types of the data folder and fills the board box.
    void SetupComponent() override;
    // Places and sizes the controls on the character-cell grid and centres the form.
    void Resize() override;
    // The first surname takes the focus, so that Enter never reaches "Salir" first.
    void DoShow() override;

    // Change handler of the board and meal-option boxes.
    void RegimenChange(TObject* sender);
    // Builds the request, sends it and shows the answer.
    void SendButtonClick(TObject* sender);

    // The gateway this form talks to; the constant address and port unless a test gives others.
    void SetGateway(const TGatewayAddress& gateway) { gateway_ = gateway; }
    // The request the fields hold now.
    TBookingRequest Request() const;
    const std::vector<std::string>& RoomTypeList() const { return roomTypes_; }
    TListBox& Answers() const { return *answers_; }

private:
    void CreateFields();
    void LoadRoomTypes();
    void LayoutGeneral(int labelWidth, int& height, int& width);
    void LayoutRooms(int labelWidth, int height, int& width);
    int LabelColumnWidth() const;
    int RoomsHeight() const;
    bool LeaveFocusedEdit();
    void AddLine(const std::string& line);

    TGatewayAddress gateway_;
    std::vector<std::string> roomTypes_;
    bool layingOut_ = false;

    TExitPanel* exit_ = nullptr;
    std::array<TGroupBox*, 3> groups_{};
    TButton* send_ = nullptr;
    std::array<TLabel*, kRequestFieldCount> labels_{};
    std::array<TControl*, kRequestFieldCount> fields_{};
    std::array<TEdit*, kRequestFieldCount> texts_{};  // the plain text fields; null for the others
    TDEdit* entrada_ = nullptr;
    TDEdit* salida_ = nullptr;
    TComboBox* board_ = nullptr;
    TComboBox* option_ = nullptr;
    TNEdit* personas_ = nullptr;
    TNEdit* ninos_ = nullptr;
    TCheckBox* proforma_ = nullptr;
    std::array<TLabel*, kMaxRoomTypes> roomLabels_{};
    std::array<TNEdit*, kMaxRoomTypes> roomEdits_{};
    TListBox* answers_ = nullptr;
};
