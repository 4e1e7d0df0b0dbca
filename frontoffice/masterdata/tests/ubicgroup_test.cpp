#include "frontoffice/masterdata/ubicgroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codeboxtest.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/ubica.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "platform/classlib/tbutton.h"

namespace {

class UbicGroupTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        for (int32_t room : {101, 102}) {
            HD_RECORD r{};
            r.Numero = room;
            Store("HABDEF", r);
        }
        for (const auto& [code, name] : std::vector<std::pair<int32_t, const char*>>{{1, "Planta 1"}, {2, "Hall"}}) {
            UB_RECORD r{};
            r.Numero = code;
            ASSERT_TRUE(r.Descripcion.SetText(name));
            Store("UBICA", r);
        }
        group_ = Put<TUbicGroup>();
        group_->OnChange = [this](TObject* sender) { senders_.push_back(sender); };
    }
    // Which radio button is checked and which box may be changed.
    void ExpectRoomChosen(bool room)
    {
        EXPECT_EQ(group_->RoomButton->Checked(), room);
        EXPECT_EQ(group_->LocationButton->Checked(), !room);
        EXPECT_EQ(group_->RoomBox->ReadOnly(), !room);
        EXPECT_EQ(group_->LocationBox->ReadOnly(), room);
    }

    TUbicGroup* group_ = nullptr;
    std::vector<TObject*> senders_;
};

TEST_F(UbicGroupTest, SettingByProgramSwitchesButtonsAndBoxesWithoutCallingTheHost)
{
    ExpectRoomChosen(true);  // after creation
    group_->SetUbicacion(2);
    ExpectRoomChosen(false);
    EXPECT_EQ(group_->GetUbicacion(), 2);
    group_->SetHabitacion(102);  // while "Ubicación" is checked
    ExpectRoomChosen(true);
    EXPECT_EQ(group_->GetHabitacion(), 102);
    EXPECT_EQ(group_->GetUbicacion(), 2);  // both boxes keep their values
    group_->SetUbicacion(0);               // no radio button changes; the location box empties
    ExpectRoomChosen(true);
    EXPECT_EQ(group_->LocationBox->ItemIndex(), 0);
    EXPECT_EQ(group_->GetUbicacion(), 0);
    EXPECT_TRUE(senders_.empty());
}

TEST_F(UbicGroupTest, AClickOnARadioButtonEmptiesTheOtherBoxAndCallsTheHostOnce)
{
    group_->SetHabitacion(101);
    group_->SetUbicacion(1);
    group_->SetHabitacion(101);
    testhelp::Click(*group_->LocationButton);
    testhelp::ProcessEvents();
    ExpectRoomChosen(false);
    EXPECT_EQ(group_->GetHabitacion(), 0);
    EXPECT_EQ(group_->GetUbicacion(), 1);
    ASSERT_EQ(senders_.size(), 1u);
    EXPECT_EQ(senders_[0], group_);
    EXPECT_FALSE(group_->Setting);

    testhelp::Click(*group_->RoomButton);
    testhelp::ProcessEvents();
    ExpectRoomChosen(true);
    EXPECT_EQ(group_->GetUbicacion(), 0);
    EXPECT_EQ(senders_.size(), 2u);
}

TEST_F(UbicGroupTest, ABoxChangeReachesTheHostOnlyWhenTheGroupIsNotSettingIt)
{
    ASSERT_TRUE(testhelp::ChooseItem(*group_->RoomBox, 2));
    EXPECT_EQ(senders_.size(), 1u);
    EXPECT_EQ(group_->GetHabitacion(), 102);
    group_->Setting = true;  // the group filling its own box: no control of the window does this
    group_->CheckClick(group_->RoomBox);
    group_->Setting = false;
    EXPECT_EQ(senders_.size(), 1u);
    group_->OnChange = nullptr;
    ASSERT_TRUE(testhelp::ChooseItem(*group_->RoomBox, 1));  // no host: nothing
    testhelp::Click(*group_->LocationButton);
    EXPECT_EQ(group_->GetHabitacion(), 0);
}

// Pins that a radio click on a read-only chooser cannot make one of its boxes editable again.
TEST_F(UbicGroupTest, AReadOnlyChooserKeepsBothBoxesReadOnly)
{
    group_->SetReadOnly(true);
    EXPECT_FALSE(group_->LocationButton->Enabled());
    group_->RadioClick(group_->LocationButton);  // the disabled button cannot be pressed: its handler must refuse too
    group_->SetHabitacion(101);
    EXPECT_TRUE(group_->RoomBox->ReadOnly());
    EXPECT_TRUE(group_->LocationBox->ReadOnly());
}

}  // namespace
