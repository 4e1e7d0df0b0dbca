/*
 * Runs the rights checks against a test database and answers the dialogs they open. A check
 * compares a required bit mask with the rights held, which come either from a group password typed
 * into "Autorizar" and kept as temporary rights, or, in the operator scheme, from the operator who
 * has identified. The dialog runs inside the check, so a test installs its OnModalForm handler
 * first, calls the check, and then looks at the result, the temporary rights and the log of
 * windows shown. Tests that expect no window often install a handler that fails when one appears.
 */
#include "frontoffice/masterdata/usecur.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "codeboxtest.h"
#include "frontoffice/client/credentials.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/secretsettings.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/identificacion.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/autoform.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/types.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kClaveGrupo1[] = "Grupo-uno";

// Temporary rights and the identified operator live outside the fixture, so they are cleared
// before and after a test. Rights left over from one test would otherwise answer the checks of the
// next without a dialog.
class USecurTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        ClearTempRights();
        ClearOperador();
        // The log is not emptied here; its present length marks where this test's windows begin,
        // and Modals() returns what follows.
        modals_ = Application->ModalLog.size();
    }
    void TearDown() override
    {
        // The handler built by Answer() captures this fixture, so it has to be dropped before the
        // fixture is destroyed.
        Application->OnModalForm = nullptr;
        ClearTempRights();
        ClearOperador();
        MasterDataTest::TearDown();
    }

    // Captions of the modal windows shown since the test began.
    std::vector<std::string> Modals() const
    {
        // Relies on the log only growing during a test: if it became shorter than modals_, the
        // first iterator would lie past the end.
        return {Application->ModalLog.begin() + static_cast<std::ptrdiff_t>(modals_), Application->ModalLog.end()};
    }
    // The dialog answered with each text in turn ("" stands for "Cancelar"); what it showed after
    // each answer is kept in boxes_, and whether it stayed open in stayedOpen_.
    void Answer(std::vector<std::string> texts)
    {
        // The texts are captured by value because the handler runs later, inside the check, when
        // the argument of Answer() is gone. The cast to a reference throws if another kind of
        // window opens, so an unexpected dialog cannot pass unnoticed.
        Application->OnModalForm = [this, texts](TForm& form) {
            auto& dialog = dynamic_cast<TAutoForm&>(form);
            EXPECT_EQ(dialog.Caption(), "Autorizar");
            EXPECT_TRUE(dialog.Password->Password());  // never shown in clear
            for (const std::string& text : texts) {
                if (text.empty()) {
                    testhelp::Click(*dialog.CancelButton);
                } else {
                    dialog.Password->SetCaption(text);
                    testhelp::Click(*dialog.AcceptButton);
                }
                // mrNone means the click did not end the dialog, as after a wrong password. Once a
                // result is set the remaining texts are not used, so the length of stayedOpen_
                // also tells how many answers were taken.
                stayedOpen_.push_back(dialog.ModalResult() == mrNone);
                if (!stayedOpen_.back()) return;
            }
        };
    }
    // A failing ASSERT in a void helper leaves the helper but not the test, which runs on without
    // the password; the same holds for the two helpers below.
    void SetGroupPassword(int32_t g, const char* clave) { ASSERT_EQ(SetCredential(CredentialOwner::Group, g, clave), 0); }
    void AddOperador(int32_t numero, const char* nombre, int32_t derechos, const char* clave, bool soloLectura = false)
    {
        OP_RECORD op{};
        op.Numero = numero;
        ASSERT_TRUE(op.Nombre.SetText(nombre));
        op.Derechos = derechos;
        op.SoloLectura = soloLectura ? 1 : 0;
        op.CaducidadClave = 0xFFFF;
        Store("OPERADOR", op);
        // An empty clave stores no credential at all, for operators whom a test identifies
        // directly by number.
        if (*clave) { ASSERT_EQ(SetClaveOperador(numero, clave), 0); }
    }
    void SetOperationMask(int op, int32_t mask)
    {
        EN_RECORD rec{};
        // The record must already exist, so a test calls EnsureEntraRecord() first. The whole
        // record is read and stored again to keep the other masks as they are.
        ASSERT_TRUE(ReadEntraRecord(rec));
        // Operations count from 1 and the array from 0: operation 1 is stored at index 0.
        rec.DerechosOperacion[op - 1] = mask;
        Store("ENTRA", rec);
    }
    void OperatorScheme() { SetOption(33, true), SetOption(6, true); }

    size_t modals_ = 0;
    std::vector<bool> stayedOpen_;
};

// Reading first shows that the record starts out missing; the second EnsureEntraRecord() comes
// after a mask was changed, to prove that existing settings are not reset to the defaults.
TEST_F(USecurTest, TheDefaultRecordIsAddedOnceAndAChangedOneIsLeftAlone)
{
    EN_RECORD rec{};
    EXPECT_FALSE(ReadEntraRecord(rec));
    ASSERT_EQ(EnsureEntraRecord(), 0);
    ASSERT_TRUE(ReadEntraRecord(rec));
    EXPECT_EQ(int32_t{rec.Numero}, 1);
    std::vector<int32_t> groups;
    for (int g = 0; g < kGruposEntra; ++g) groups.push_back(int32_t{rec.DerechosGrupo[g]});
    // In two's complement -17 is ~16, every bit except 16. Group 1 therefore opens everything but
    // kDerechoProtDatos, groups 2 and 3 open one bit each (1 and 2), and the remaining seven open
    // nothing.
    EXPECT_THAT(groups, ElementsAre(-17, 1, 2, 0, 0, 0, 0, 0, 0, 0));
    for (int op = 1; op <= kOperacionesEntra; ++op) {
        SCOPED_TRACE(op);
        EXPECT_EQ(int32_t{rec.DerechosOperacion[op - 1]}, op <= 3 ? -17 : 0);
        EXPECT_EQ(RequiredRights(op), op <= 3 ? -17 : 0);
    }
    for (const auto& clave : rec.ClavesGrupo) EXPECT_EQ(clave.Text(), "");
    SetOperationMask(opMantAgencias, 4);
    ASSERT_EQ(EnsureEntraRecord(), 0);
    EXPECT_EQ(RequiredRights(opMantAgencias), 4);
    // Numbers outside the range must throw instead of reading beyond the masks; 0 is the edge that
    // a caller counting from zero would hit.
    EXPECT_THROW(RequiredRights(0), std::out_of_range);
    EXPECT_THROW(RequiredRights(24), std::out_of_range);
}

// With no password on any group there is nothing to ask, so the first check takes the rights of
// the groups together: -17 | 1 | 2 is still -17. These rights stay until ClearTempRights() and
// decide the later checks.
TEST_F(USecurTest, WithoutGroupPasswordsTheFirstCheckGrantsAllButProtDatosAndALaterCheckForItIsRefused)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    Application->OnModalForm = [](TForm& form) { ADD_FAILURE() << "shown: " << form.Caption(); };
    EXPECT_TRUE(CheckRight(opMantAgencias, false));  // mask 0
    EXPECT_EQ(TempRights(), -17);
    EXPECT_EQ(GetCurrentRights(), -17);
    EXPECT_TRUE(CheckRights(kDerechoRecepcion, false));
    EXPECT_FALSE(CheckRights(kDerechoProtDatos, true));  // -17 lacks bit 16: refused without asking
    EXPECT_THAT(Modals(), IsEmpty());
    ClearTempRights();
    EXPECT_EQ(TempRights(), 0);
}

TEST_F(USecurTest, MaskSiempreIsGrantedWithoutReadingTheRecordAndAnotherMaskNeedsIt)
{
    // No ENTRA record at all: -17 never looks, anything that would have to ask fails.
    EXPECT_TRUE(CheckRights(-17, false));
    // -1 has all bits set, including 16, and passes without the record as well. Neither grant
    // leaves temporary rights behind, so a later check for another mask gains nothing from them.
    EXPECT_TRUE(CheckRights(-1, false));
    EXPECT_EQ(TempRights(), 0);
    EXPECT_FALSE(CheckRights(kDerechoFacturacion, false));
    EXPECT_TRUE(CheckRight(opBorrarExtras, false));  // the default record's -17 while it is missing
    EXPECT_THAT(Modals(), IsEmpty());
}

// Group 1 (mask -17) has a password, groups 2 and 3 (masks 1 and 2) have none.
TEST_F(USecurTest, TheDialogGrantsWhatTheTypedTextOpens)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    SetGroupPassword(1, kClaveGrupo1);
    struct Case {
        int32_t mask;
        std::vector<std::string> answers;  // "" is "Cancelar"
        bool granted;
        int32_t temp;
        std::vector<bool> stayedOpen;
        std::vector<std::string> boxes;
    };
    // A group without a password is opened by any text, so "lo que sea" yields 1 | 2 = 3. That
    // covers mask 1 but not mask 4 (3 & 4 is 0), where the dialog complains and stays open.
    // Passwords and master codes are case-sensitive. A master code closes the dialog even when its
    // -17 does not cover the mask, and mask 0 is granted even after "Cancelar".
    const std::vector<Case> cases = {
        {kDerechoFacturacion, {"lo que sea"}, true, 3, {false}, {}},
        {kDerechoFacturacion, {kClaveGrupo1}, true, -17, {false}, {}},
        {kDerechoRecepcion,
         {"lo que sea", "grupo-uno", kClaveGrupo1},
         true,
         -17,
         {true, true, false},
         {"Clave errónea", "Clave errónea"}},
        {kDerechoRecepcion, {"KeM TaV"}, true, -17, {false}, {}},
        {kDerechoRecepcion, {"rAk pUl"}, true, -17, {false}, {}},
        {kDerechoRecepcion, {"kem tav", ""}, false, 0, {true, false}, {"Clave errónea"}},
        {kDerechoProtDatos, {"KeM TaV"}, false, -17, {false}, {}},  // the master code lacks bit 16
        {0, {""}, true, 0, {false}, {}},
        {0, {"lo que sea"}, true, 3, {false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.answers) + " for mask " + std::to_string(c.mask));
        // Without this the rights of the previous case would settle the check and no dialog would
        // open, leaving stayedOpen_ empty.
        ClearTempRights();
        boxes_.clear();
        stayedOpen_.clear();
        Answer(c.answers);
        EXPECT_EQ(CheckRights(c.mask, false), c.granted);
        EXPECT_EQ(TempRights(), c.temp);
        EXPECT_EQ(stayedOpen_, c.stayedOpen);
        EXPECT_EQ(boxes_, c.boxes);
    }
}

// Once a dialog has granted something, the rest of the command lives with those rights: a later
// check is granted or refused from them without asking again.
TEST_F(USecurTest, RightsGrantedInACommandAreNotAskedForAgain)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    SetGroupPassword(1, kClaveGrupo1);
    SetGroupPassword(3, "Grupo-tres");  // only group 2 (mask 1) stays open
    Answer({"otra"});
    ASSERT_TRUE(CheckRights(kDerechoFacturacion, false));
    EXPECT_EQ(TempRights(), 1);
    Application->OnModalForm = [](TForm& form) { ADD_FAILURE() << "shown again: " << form.Caption(); };
    // Held rights 1 and mask 2 share no bit, so the check is refused, although typing the password
    // of group 3 would have opened it.
    EXPECT_FALSE(CheckRights(kDerechoContabilidad, false));
    EXPECT_TRUE(CheckRights(0, false));
    // One shared bit is enough: 1 & (1 | 2) is 1. A combined mask means any of its rights, not all
    // of them together.
    EXPECT_TRUE(CheckRights(kDerechoFacturacion | kDerechoContabilidad, false));
    EXPECT_EQ(Modals(), std::vector<std::string>{"Autorizar"});
    ClearTempRights();  // the next command asks again
    Answer({""});
    EXPECT_FALSE(CheckRights(kDerechoContabilidad, false));
    EXPECT_EQ(Modals().size(), 2u);
}

TEST_F(USecurTest, TheDialogTakesEnterInItsFieldAsAccept)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    SetGroupPassword(1, kClaveGrupo1);
    Application->OnModalForm = [](TForm& form) {
        auto& dialog = dynamic_cast<TAutoForm&>(form);
        EXPECT_EQ(testhelp::FocusedControl(dialog), dialog.Password);
        EXPECT_EQ(dialog.Password->MaxLength(), 10);
        EXPECT_LT(dialog.Label->Left(), dialog.Password->Left());
        EXPECT_LT(dialog.AcceptButton->Left(), dialog.CancelButton->Left());
        EXPECT_GT(dialog.Password->Bottom(), dialog.AcceptButton->Top());  // the buttons below the field
        // The nine characters fit the limit of ten. They are typed as keys into the field that has
        // the focus, and Return is pressed there, so no button is clicked.
        testhelp::TypeText(*dialog.Password, kClaveGrupo1);
        testhelp::PressKey(*dialog.Password, vk::Return);
    };
    EXPECT_TRUE(CheckRights(kDerechoRecepcion, false));
    EXPECT_EQ(TempRights(), -17);
}

// A dialog closed by its window's close box (or anything but "Aceptar") used to keep the required
// mask as if granted.
TEST_F(USecurTest, ADialogClosedWithoutAcceptGrantsNothing)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    SetGroupPassword(1, kClaveGrupo1);
    Application->OnModalForm = [](TForm&) {};  // left open: closed with mrCancel
    EXPECT_FALSE(CheckRights(kDerechoRecepcion, false));
    EXPECT_EQ(TempRights(), 0);
}

// Setting a new code replaces the default one: the two default texts must now fail like any wrong
// password, and the two new ones must open -17.
TEST_F(USecurTest, ChangingTheMasterCodeSettingsChangesWhatTheDialogTakesAsMasterCode)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    SetGroupPassword(1, kClaveGrupo1);
    ASSERT_EQ(SetSecretSetting(kClaveMaestraSetting, "Maestra-A"), 0);
    ASSERT_EQ(SetSecretSetting(kClaveMaestra2Setting, "Maestra-B"), 0);
    for (const char* text : {"KeM TaV", "rAk pUl"}) {
        SCOPED_TRACE(text);
        ClearTempRights();
        boxes_.clear();
        Answer({text, ""});
        EXPECT_FALSE(CheckRights(kDerechoRecepcion, false));
        EXPECT_EQ(boxes_, std::vector<std::string>{"Clave errónea"});
    }
    // The log may already hold text from earlier, so only what is appended after this point is
    // counted.
    const std::string before = FileText(DebugFile("DEBUG.FIL"));
    for (const char* text : {"Maestra-A", "Maestra-B"}) {
        SCOPED_TRACE(text);
        ClearTempRights();
        Answer({text});
        EXPECT_TRUE(CheckRights(kDerechoRecepcion, false));
        EXPECT_EQ(TempRights(), -17);
    }
    const std::string log = FileText(DebugFile("DEBUG.FIL")).substr(before.size());
    size_t lines = 0;
    // Counts the occurrences of the phrase, moving on one character after each hit; two are
    // expected, one for each accepted code.
    for (size_t at = log.find("clave maestra"); at != std::string::npos; at = log.find("clave maestra", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u);
    EXPECT_EQ(log.find("Maestra-"), std::string::npos);  // the code itself is never logged
}

// The passwords set here share the prefix "Secreto-", so one search per file finds any of them.
// One is also used in a check before the scan, so that traces left by using it would be found too.
TEST_F(USecurTest, NoPasswordStandsInClearInTheDatabaseOrTheSettingsFile)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    SetGroupPassword(1, "Secreto-G1");
    AddOperador(4, "Ana", 4, "Secreto-O4");
    ASSERT_EQ(SetSecretSetting(kClaveMaestraSetting, "Secreto-M1"), 0);
    ASSERT_EQ(SetSecretSetting(kClaveMaestra2Setting, "Secreto-M2"), 0);
    // The settings must be on disk before the scan, or the file would not show how the master
    // codes are stored.
    ASSERT_EQ(WriteSettingsFile(), 0);
    Answer({"Secreto-G1"});
    ASSERT_TRUE(CheckRights(kDerechoRecepcion, false));
    EN_RECORD rec{};
    ASSERT_TRUE(ReadEntraRecord(rec));
    for (const auto& clave : rec.ClavesGrupo) EXPECT_EQ(clave.Text(), "");
    size_t files = 0;
    bool settingsSeen = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataDir())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string bytes = FileText(entry.path());
        // Finding the setting's name proves that the scan reached the file holding the codes;
        // without it the searches below could pass by looking in the wrong place.
        if (entry.path().filename() == "VANDORE.INI") settingsSeen = bytes.find(kClaveMaestra2Setting) != std::string::npos;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(bytes.find("Secreto-"), std::string::npos);
        EXPECT_EQ(bytes.find("KeM TaV"), std::string::npos);
    }
    EXPECT_GT(files, 1u);
    EXPECT_TRUE(settingsSeen);  // the hashed master codes were written where they are looked for
}

// With identified set, a non-zero mask is refused while nobody is known, instead of asking. Once
// operator 4 is set, both values of the flag give the same answers from his rights: 4 & 4 passes,
// 4 & 1 is 0 and fails. Temporary rights stay at 0 throughout.
TEST_F(USecurTest, InTheOperatorSchemeIdentifiedTrueNeverShowsTheIdentification)
{
    OperatorScheme();
    AddOperador(4, "Ana", kDerechoRecepcion, "ana-4");
    SetOption(60, true);  // single identification
    for (bool identified : {false, true}) {
        SCOPED_TRACE(identified);
        ClearOperador();
        Application->OnModalForm = [](TForm& form) { ADD_FAILURE() << "shown: " << form.Caption(); };
        if (identified) {
            EXPECT_FALSE(CheckRights(kDerechoRecepcion, true));  // nobody identified: refused
            EXPECT_TRUE(CheckRights(0, true));
        }
        SetOperadorIdentificado(4);
        EXPECT_TRUE(CheckRights(kDerechoRecepcion, identified));  // single identification: not asked
        EXPECT_FALSE(CheckRights(kDerechoFacturacion, identified));
        EXPECT_EQ(TempRights(), 0);
    }
    EXPECT_THAT(Modals(), IsEmpty());
}

// Without option 60 the identification of the first check does not serve the second, so two
// windows are logged although operator 4 is already known. The second check runs only if the first
// was granted.
TEST_F(USecurTest, InTheOperatorSchemeACheckNotIdentifiedAsksWhoIsThere)
{
    OperatorScheme();
    AddOperador(4, "Ana", kDerechoRecepcion, "ana-4");
    Application->OnModalForm = [](TForm& form) {
        auto& f = dynamic_cast<TIdentificar&>(form);
        f.Password->SetCaption("ana-4");
        testhelp::Click(*f.AcceptButton);
    };
    EXPECT_TRUE(CheckRight(opMantAgencias, false) && CheckRights(kDerechoRecepcion, false));
    EXPECT_EQ(GetOperador(), 4);
    EXPECT_EQ(GetCurrentRights(), kDerechoRecepcion);
    EXPECT_EQ(Modals(), (std::vector<std::string>{"Identificar operador", "Identificar operador"}));
}

TEST_F(USecurTest, AnOperatorPasswordTypedAfterTheOptionWasSwitchedOnGrantsHisRights)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    // With no group password the check would be granted at once and the dialog, in which the
    // scheme is switched, would never open.
    SetGroupPassword(1, kClaveGrupo1);
    AddOperador(3, "Luis", kDerechoFacturacion, "luis-3");
    AddOperador(4, "Ana", kDerechoRecepcion, "ana-4", true);
    Application->OnModalForm = [this](TForm& form) {
        auto& dialog = dynamic_cast<TAutoForm&>(form);
        OperatorScheme();  // switched on at another workstation while the dialog is open
        dialog.Password->SetCaption("luis-3");
        testhelp::Click(*dialog.AcceptButton);  // rights 1 do not cover 4
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        dialog.Password->SetCaption("ana-4");
        testhelp::Click(*dialog.AcceptButton);
    };
    SetOperadorIdentificado(0);
    EXPECT_TRUE(CheckRights(kDerechoRecepcion, false));
    // The rights are Ana's own 4, not a group's mask: the typed text was judged by the scheme in
    // force when "Aceptar" was clicked, not when the dialog opened.
    EXPECT_EQ(TempRights(), kDerechoRecepcion);
    EXPECT_TRUE(IsSoloLectura());  // Ana may only read
    EXPECT_EQ(boxes_, std::vector<std::string>{"Clave errónea"});
}

// HasRight answers without opening a window. Eva holds 2 | 4 = 6, so mask 2 passes (6 & 2 is 2)
// and mask 1 does not (6 & 1 is 0).
TEST_F(USecurTest, HasRightComparesTheOperatorsRightsWithTheRequirement)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    SetOperationMask(opModAgenciaFacturada, kDerechoContabilidad);
    SetOperationMask(opModEstadoAgencia, kDerechoFacturacion);
    AddOperador(5, "Eva", kDerechoContabilidad | kDerechoRecepcion, "");
    SetOperadorIdentificado(5);
    struct Case {
        int op;
        bool has;
    };
    for (const Case& c : {Case{opModAgenciaFacturada, true}, Case{opModEstadoAgencia, false},
                          Case{opModDatosFiscalesAgencia, true}, Case{opBorrarExtras, true}}) {
        SCOPED_TRACE(c.op);
        EXPECT_EQ(HasRight(c.op), c.has);
    }
    ClearOperador();
    // With no operator there are no rights to compare, so an operation with mask 2 is refused.
    EXPECT_FALSE(HasRight(opModAgenciaFacturada));
    EXPECT_TRUE(HasRight(opModDatosFiscalesAgencia));
    // "Siempre" is granted whether or not an operator has identified.
    SetOperationMask(opModDatosFiscalesAgencia, kDerechoSiempre);
    EXPECT_TRUE(HasRight(opModDatosFiscalesAgencia));
    SetOperadorIdentificado(5);
    EXPECT_TRUE(HasRight(opModDatosFiscalesAgencia));
    ClearOperador();
    EXPECT_THAT(Modals(), IsEmpty());
}

}  // namespace
