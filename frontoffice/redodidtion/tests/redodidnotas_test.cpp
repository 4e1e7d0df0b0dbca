/*
 * Exercises the notes of a booking through TRedodid, then the check before its rooms are split and
 * the fixed message texts. Notes live outside the record store, in a text file named after the
 * locator in the folder GENDAT gives, while the header's Memo field tells whether there are any.
 * SetNotas only changes the object; SaveNotas, or Save with notes pending, writes them out. Both
 * compare the header's stamp first, so the two-workstation test changes the header from a second
 * connection between load and save.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"

namespace {

class TRedodidNotasTest : public RedodidTest {};

// The store is the test parameter and goes to the base fixture, so the same steps run against both
// the embedded store and PostgreSQL.
class TRedodidNotasDosPuestosTest : public RedodidTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TRedodidNotasDosPuestosTest() : RedodidTest(GetParam()) {}
    // The second workstation's change of the stored header: a remark.
    void ObservacionElsewhere(int32_t loc)
    {
        // The connection belongs to the thread that creates it, so the other workstation needs a
        // thread of its own, with conn declared before the booking that uses it. Joining at once
        // means the change is stored before the test goes on. A failed ASSERT here leaves only the
        // lambda, not the calling test.
        std::thread([&] {
            TWorkerConnection conn(SecondWorkstationPtr());
            TRedodid r;
            ASSERT_EQ(r.LoadByLocalizador(loc), 0);
            EG_RECORD h = r.GetEgRecord();
            h.ObsRecepcion.SetTextCut("Llega tarde");
            r.SetEgRecord(h);
            ASSERT_TRUE(r.Save());
        }).join();
    }
};

std::string FileText(const std::filesystem::path& p)
{
    // Binary mode compares the bytes as stored, with no line-end translation.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(TRedodidNotasTest, NotesFileIsCreatedReplacedAndDeletedWithTheMemo)
{
    const std::filesystem::path folder = DataDir() / "notas";
    std::filesystem::create_directory(folder);
    GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
    ASSERT_TRUE(gd.CarpetaNotas.SetText(folder.string()));
    StoreGendat(gd);

    TRedodid r;
    NewBooking(r, Day(20, 12, 2026), Day(22, 12, 2026));
    ASSERT_TRUE(r.Save());
    // The locator is assigned by the first save, so the path can't be built before it.
    const std::filesystem::path file = folder / (std::to_string(r.GetLocalizador()) + ".txt");
    EXPECT_EQ(r.NotesFile(), file);

    r.SetNotas("Cuna en la habitación");
    ASSERT_EQ(r.SaveNotas(), 0);
    EXPECT_NE(+r.GetEgRecord().Memo, 0);
    EXPECT_EQ(FileText(file), "Cuna en la habitación");
    TRedodid other;
    ASSERT_EQ(other.LoadByLocalizador(r.GetLocalizador()), 0);
    ASSERT_EQ(other.LoadNotas(), 0);
    EXPECT_EQ(other.GetNotas(), "Cuna en la habitación");

    r.SetNotas("Llega tarde");
    ASSERT_EQ(r.SaveNotas(), 0);
    EXPECT_EQ(FileText(file), "Llega tarde");
    // The memo's rewrite keeps the object in step: a later save is not taken for a stale one.
    EXPECT_TRUE(r.Save());

    // Empty text means no notes: saving it sets Memo back to 0 and removes the file rather than
    // leaving an empty one.
    r.SetNotas("");
    ASSERT_EQ(r.SaveNotas(), 0);
    EXPECT_EQ(+r.GetEgRecord().Memo, 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The notes were written over the header as stored now and the loaded copy took its fresh stamp, so
// the save that followed them wrote the old header over another workstation's change. Notes stored
// alone or with the save (in its group) after another workstation changed the header are refused as
// stale, with nothing stored; the same booking read again stores them with the save, the other's
// change kept.
TEST_P(TRedodidNotasDosPuestosTest, NotesAfterAnotherWorkstationsHeaderChangeAreRefusedAsStale)
{
    const uint16_t a = Day(20, 12, 2026);
    // Four rounds, each with a new booking, since a round leaves its own changed and with notes.
    for (bool conSave : {false, true}) {
        SCOPED_TRACE(conSave ? "with the save" : "alone");
        for (bool keep : {false, true}) {
            SCOPED_TRACE(keep ? "kept on stale" : "reloaded on stale");
            TRedodid r;
            NewBooking(r, a, a + 2);
            ASSERT_TRUE(r.Save());
            const int32_t loc = r.GetLocalizador();
            const std::string nombre = r.GetEgRecord().Nombre.Text();
            ObservacionElsewhere(loc);
            // Taken after the other workstation's save, so any difference found later comes from
            // the refused one.
            const std::vector<ED_RECORD> dias = StoredDays();
            r.keepOnStale = keep;
            r.SetNotas("Cuna");
            EG_RECORD h = r.GetEgRecord();
            h.Nombre.SetTextCut("Otro Nombre");
            r.SetEgRecord(h);
            // Moving the stay from a..a+2 to a+1..a+3 gives a wrongly accepted save day records to
            // rewrite, which the byte comparison below would show.
            r.SetFechas(a + 1, a + 3);
            // Save only answers false and leaves the reason in LastResult; SaveNotas returns the
            // code itself.
            if (conSave) EXPECT_FALSE(r.Save());
            else EXPECT_EQ(r.SaveNotas(), kRedodidCambiada);
            EXPECT_EQ(r.LastResult(), kRedodidCambiada);
            EXPECT_TRUE(r.HeaderChanged());
            const std::vector<ED_RECORD> despues = StoredDays();
            ASSERT_EQ(despues.size(), dias.size());
            for (size_t i = 0; i < dias.size(); ++i) EXPECT_EQ(std::memcmp(&despues[i], &dias[i], sizeof dias[i]), 0) << i;
            {
                // Read through a separate object, because r may still hold its unsaved typing.
                TRedodid guardada;
                ASSERT_EQ(guardada.LoadByLocalizador(loc), 0);
                EXPECT_EQ(+guardada.GetEgRecord().Memo, 0);
                EXPECT_EQ(guardada.GetEgRecord().ObsRecepcion.Text(), "Llega tarde");
                EXPECT_EQ(guardada.GetEgRecord().Nombre.Text(), nombre);
            }
            // Kept: the typing stays, and a repeat is refused again. Reloaded: the stored booking.
            EXPECT_EQ(r.GetEgRecord().Nombre.Text(), keep ? "Otro Nombre" : nombre);
            if (keep) {
                EXPECT_EQ(r.GetNotas(), "Cuna");
                EXPECT_FALSE(r.Save());
                EXPECT_TRUE(r.HeaderChanged());
            }

            // Loading takes the header's current stamp and drops the refused name and dates,
            // leaving the notes as the only change to save.
            ASSERT_EQ(r.LoadByLocalizador(loc), 0);
            r.WaitEdThread();
            r.SetNotas("Cuna");
            ASSERT_TRUE(r.Save());
            TRedodid guardada;
            ASSERT_EQ(guardada.LoadByLocalizador(loc), 0);
            EXPECT_EQ(guardada.GetEgRecord().ObsRecepcion.Text(), "Llega tarde");
            ASSERT_EQ(guardada.LoadNotas(), 0);
            EXPECT_EQ(guardada.GetNotas(), "Cuna");
            EXPECT_TRUE(r.Save());  // the object holds the stored stamp
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, TRedodidNotasDosPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

TEST_F(TRedodidNotasTest, SplittingNeedsTwoRoomsOfTheBookingInTodaysRack)
{
    const uint16_t hoy = Day(14, 12, 2026);
    TRedodid r;
    NewBooking(r, hoy, hoy + 2);
    ASSERT_TRUE(r.Save());
    std::string why;
    EXPECT_TRUE(r.SplitRooms(why).empty());
    EXPECT_EQ(why, "Redodid no tiene habitaciones asignadas,\r\nno se puede dividir");
    ASSERT_TRUE(r.HabAssign(101, kHabAsignar, 0));
    EXPECT_EQ(r.SplitRooms(why).size(), 1u);
    EXPECT_EQ(why, "Redodid sólo tiene una habitación,\r\nno se puede dividir");
    // Date 0 gave 101 for the whole stay, while hoy gives 103 for that night alone. The booking
    // now has two rooms, so both are listed, and the text left in why by the previous call is
    // cleared.
    ASSERT_TRUE(r.HabAssign(103, kHabAsignar, hoy));
    EXPECT_EQ(r.SplitRooms(why), (std::vector<int32_t>{101, 103}));
    EXPECT_TRUE(why.empty());
}

TEST(TRedodidMensajesTest, TheFourMessagesAndNothingElse)
{
    EXPECT_EQ(TRedodid::GetMensaje(1), "Agencia no es de talonario");
    EXPECT_EQ(TRedodid::GetMensaje(4), "Redodid facturada a crédito y agencia de sólo contado");
    // 0 and 5 lie just outside the codes 1 to 4 and give an empty text.
    EXPECT_EQ(TRedodid::GetMensaje(0), "");
    EXPECT_EQ(TRedodid::GetMensaje(5), "");
}
