// The label-sheet editor: the key read as the label listings read it, every effective change
// written to the settings file on disk at once, nothing for the same value.
#include "frontoffice/listings/etiquetadef.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/listings/engine/etiquetakey.h"
#include "frontoffice/listings/tests/listmenutest.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

using testing::ElementsAre;

namespace {

class TEtiquetaDefTest : public TListMenuTestBase {
protected:
    TEtiquetaDef& Open()
    {
        editor_.reset();
        if (!form_) {
            form_ = CreateUnique<TForm>(nullptr);
            form_->SetBounds(0, 0, 600, 400);
        }
        editor_ = CreateUnique<TEtiquetaDef>(nullptr);
        editor_->SetParent(form_.get());  // on a shown window, as the listing menu holds it
        form_->Show();
        testhelp::ProcessEvents();
        return *editor_;
    }
    static std::vector<int32_t> ShownValues(const TEtiquetaDef& e)
    {
        std::vector<int32_t> v;
        for (TNEdit* edit : e.Edits) v.push_back(edit->GetELongInt());
        return v;
    }
    // The key's line in the settings file on disk.
    std::string OnDisk() const
    {
        const std::string text = FileText(DataDir() / "VANDORE.INI");
        const auto at = text.find("etiquetadef=");
        if (at == std::string::npos) return "";
        return text.substr(at, text.find_first_of("\r\n", at) - at);
    }
    void TearDown() override
    {
        editor_.reset();
        form_.reset();
        TListMenuTestBase::TearDown();
    }
    std::unique_ptr<TForm> form_;
    std::unique_ptr<TEtiquetaDef> editor_;
};

}  // namespace

TEST(TEtiquetaKeyTest, ItemsAreReadAsTheLabelListingsReadThem)
{
    struct Case {
        const char* text;
        TEtiquetaValores values;
    };
    const Case cases[] = {
        {"", {0, 0, 0, 0, 0, 0}},
        {"9,35,2,8,1,2", {9, 35, 2, 8, 1, 2}},
        {"9,x,35", {9, 35, 0, 0, 0, 0}},
        {" 7 ,,4", {7, 0, 4, 0, 0, 0}},
        {"1,2,3,4,5,6,7", {1, 2, 3, 4, 5, 6}},
        {"-3,12", {-3, 12, 0, 0, 0, 0}},
        {"etiquetadef", {0, 0, 0, 0, 0, 0}},  // a key stored empty reads back as its name
    };
    for (const Case& c : cases) EXPECT_EQ(ParseEtiquetaDef(c.text), c.values) << c.text;
    EXPECT_EQ(FormatEtiquetaDef({0, 0, 3, 0, 0, 0}), "0,0,3,0,0,0");
    EXPECT_EQ(FormatEtiquetaDef({-3, 12, 0, 0, 0, 100}), "-3,12,0,0,0,100");
}

TEST_F(TEtiquetaDefTest, AChangedValueIsWrittenToTheSettingsFileAtOnce)
{
    ASSERT_EQ(SetIniEntry(inikey::etiquetadef, "9,x,35"), 0);
    EXPECT_THAT(ShownValues(Open()), ElementsAre(9, 35, 0, 0, 0, 0));
    EXPECT_EQ(Open().Captions[0]->Caption(), "Líneas por etiqueta");

    ASSERT_EQ(DeleteIniEntry(inikey::etiquetadef), 0);
    ASSERT_EQ(WriteSettingsFile(), 0);
    TEtiquetaDef& e = Open();
    EXPECT_THAT(ShownValues(e), ElementsAre(0, 0, 0, 0, 0, 0));
    testhelp::TypeText(*e.Edits[2], "3");
    EXPECT_EQ(OnDisk(), "etiquetadef=0,0,3,0,0,0");
    // The same value again writes nothing: the file on disk keeps what was written beside it.
    ASSERT_EQ(SetIniEntry(inikey::name, "Hotel Luna"), 0);
    TypeField(*e.Edits[2], "3");
    EXPECT_THAT(FileText(DataDir() / "VANDORE.INI"), testing::HasSubstr("Hotel Sol"));

    // A seventh number goes at the next change.
    ASSERT_EQ(SetIniEntry(inikey::etiquetadef, "1,2,3,4,5,6,7"), 0);
    TEtiquetaDef& seven = Open();
    TypeField(*seven.Edits[5], "9");
    EXPECT_EQ(OnDisk(), "etiquetadef=1,2,3,4,5,9");
    EXPECT_EQ(GetIniEntry(inikey::etiquetadef), "1,2,3,4,5,9");
}
