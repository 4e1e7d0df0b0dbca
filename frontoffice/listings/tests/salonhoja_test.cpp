// The work sheet of a function-room booking, the notes lines it shares with the booking
// printout, and the sheet started by class name as the halls of a day start it.
#include "frontoffice/listings/salonhoja.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/fichalines.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingrun.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

// The same number goes into the hall's record, the stored extras and the sheet's input; the sheet
// finds its data only if they agree.
constexpr int32_t kHojaSalon = 3;

// Hall 3 "Salon Azul"; extras 1 "Cafe", 2 "Proyector", 3 "Agua", 4 "Flores"; agency 7 "Viajes
// Sol" with its address and fax; company 50 and client 60. The sheet is of 15-12-2026, afternoon.
class SalonHojaTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        SA_RECORD sa{};
        sa.Numero = kHojaSalon;
        (void)sa.Nombre.SetText("Salon Azul");
        StoreTableRecord("SALONES", sa);
        int32_t n = 0;
        for (const char* nombre : {"Cafe", "Proyector", "Agua", "Flores"}) {
            ES_RECORD es{};
            // The extras are numbered from 1 in the order of the list, which leaves code 0 free to
            // mean an empty slot.
            es.Numero = ++n;
            (void)es.Descripcion.SetText(nombre);
            StoreTableRecord("EXSALON", es);
        }
        AG_RECORD ag = Agency(7, "Viajes Sol");
        (void)ag.Poblacion.SetText("Madrid");
        (void)ag.Telefono.SetText("910000000");
        (void)ag.Fax.SetText("910000001");
        ASSERT_NE(Add(ag), 0);
        EM_RECORD em{};
        em.Estado = ' ';
        em.Numero = 50;
        (void)em.Nombre.SetText("Congresos SA");
        (void)em.Direccion.SetText("Calle Mayor 1");
        (void)em.CodigoPostal.SetText("28001");
        (void)em.Poblacion.SetText("Madrid");
        (void)em.Telefono.SetText("915555555");
        // The company is added through its index, with the whole record buffer replaced by em, so
        // nothing left in the buffer from earlier use can get in.
        TDbIndex& ix = DbCatalog().Index("EMNUMERO");
        ix.Rec<EM_RECORD>() = em;
        ASSERT_TRUE(ix.Add());
        ASSERT_NE(Add(Client(60, "Zamora", "Ana")), 0);
    }
    // The booking saved with its hall day: persons 40, the extras codes with quantity 10 * slot.
    int32_t SaveHall(EG_RECORD h, const std::vector<int32_t>& extras, const std::string& notas = "")
    {
        // The booking is saved first, because the notes and both hall records below need the
        // number this call returns.
        const int32_t loc = SaveBookingDays(h, 40, {});
        if (!notas.empty()) {
            TRedodid r;
            // EXPECT and not ASSERT: the function returns a value, and the ASSERT macros compile
            // only in functions that return void.
            EXPECT_EQ(r.LoadByLocalizador(loc), 0);
            r.SetNotas(notas);
            EXPECT_EQ(r.SaveNotas(), 0);
        }
        // Two records describe the hall day, one with the persons and one with the extras. Both
        // carry the booking number and the date.
        TDbIndex& sr = DbCatalog().Index("SRREFE");
        sr.Clear();
        sr.Rec<SR_RECORD>().Estado = ' ';
        sr.Rec<SR_RECORD>().Localizador = loc;
        sr.Rec<SR_RECORD>().Fecha = fecha_;
        sr.Rec<SR_RECORD>().Personas = 40;
        EXPECT_TRUE(sr.Add());
        TDbIndex& sx = DbCatalog().Index("SXREFE");
        sx.Clear();
        // x refers to the index's own buffer, so what is set through it is what Add stores. Clear
        // has to come before, or it would wipe these fields.
        SX_RECORD& x = sx.Rec<SX_RECORD>();
        x.Estado = ' ';
        x.Localizador = loc;
        x.Fecha = fecha_;
        // Session 2 is the afternoon, printed as "Tarde". Sheet asks for the same session.
        x.Sesion = 2;
        x.Salon = kHojaSalon;
        // The quantity tells which slot a line came from: {2, 1, 3, 0, 4} gives Proyector 10, Cafe
        // 20 and Agua 30, then 40 for the empty slot and 50 for Flores.
        for (size_t i = 0; i < extras.size(); ++i) x.Items[i] = SxItem{extras[i], 10 * static_cast<int32_t>(i + 1), 0, 0, {}};
        EXPECT_TRUE(sx.Add());
        return loc;
    }
    // Runs the sheet directly, with its inputs set as members. Hall, session and date are those
    // SaveHall stores; only the booking number varies, and it may be one that does not exist.
    std::vector<std::string> Sheet(int32_t loc)
    {
        TSalonHoja hoja;
        hoja.Salon = kHojaSalon;
        hoja.Localizador = loc;
        hoja.Sesion = 2;
        hoja.Fecha = fecha_;
        return Trimmed(RunPrinted(hoja));
    }
    // Removes the blanks at the end of each line so that the expected texts need no padding. For a
    // line of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an
    // empty string.
    static std::vector<std::string> Trimmed(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (const std::string& s : lines) out.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
        return out;
    }

    const uint16_t fecha_ = Day(15, 12, 2026);
};

}  // namespace

// Remark lines 1 and 3, a company and a client (only the company), the notes with a line of 100
// characters and a last line without line feed, and extras in slots 1 to 3 (slot 5 ignored).
TEST_F(SalonHojaTest, TheSheetPrintsTheBookingThePartyTheNotesAndTheExtras)
{
    // Number 0 because the booking has none yet; the checks use the one SaveHall returns.
    EG_RECORD h = Booking(0, fecha_, fecha_ + 1, "Boda Garcia");
    // Agency, company and client are all set, to show that the company wins and the other two are
    // not printed.
    h.Agencia = 7;
    h.Empresa = 50;
    h.Cliente = 60;
    (void)h.ObsRecepcion.SetText("Mesa presidencial");
    (void)h.ObsPisos.SetText("Flores blancas");
    (void)h.Documento.SetText("B1234567");
    // 70 + 1 + 15 + 1 + 13 makes 100 characters. The blanks are at positions 70 and 86, counted
    // from 0, so the last one that keeps the line within 80 is the first. The notes print 70
    // characters and then the remaining 29.
    const std::string largo = std::string(70, 'a') + " " + std::string(15, 'b') + " " + std::string(13, 'c');
    // The first note ends in carriage return and line feed, the second in a line feed alone, and
    // the third in neither. In the extras, the code 0 in slot 4 stands before Flores in slot 5,
    // which must not be printed.
    const int32_t loc = SaveHall(h, {2, 1, 3, 0, 4}, "Primera linea\r\n" + largo + "\nfinal sin salto");
    const std::vector<std::string> lines = Sheet(loc);
    // The comparison starts at the sheet's first own line, so the page head above it is not
    // checked.
    auto at = std::find(lines.begin(), lines.end(), "Salon Salon Azul fecha 15-12-26 Tarde");
    ASSERT_NE(at, lines.end());
    std::vector<std::string> body(at, lines.end());
    // Rows of dashes are dropped, so the widths of the rules are not part of the test. Blank lines
    // stay and are compared.
    std::erase_if(body, [](const std::string& s) { return s.find("-----") != std::string::npos; });
    EXPECT_THAT(body, ElementsAreArray(std::vector<std::string>{
                          "Salon Salon Azul fecha 15-12-26 Tarde",
                          "",
                          "Localizador             : " + std::to_string(loc),
                          "Nombre                  : Boda Garcia",
                          "Personas                : 40",
                          "Observaciones           : Mesa presidencial",
                          "                        : Flores blancas",
                          "",
                          "D.N.I.                  : B1234567",
                          "",
                          "Empresa                 : 50 Congresos SA",
                          "                        : Calle Mayor 1",
                          "                        : 28001 Madrid",
                          "Teléfono                : 915555555",
                          "",
                          // each section title between the page's blank header lines
                          "",
                          "",
                          "Observaciones",
                          "",
                          "Primera linea",
                          std::string(70, 'a'),
                          std::string(15, 'b') + " " + std::string(13, 'c'),
                          "final sin salto",
                          "",
                          "",
                          "Extras de la redodid del salon",
                          "",
                          "Descripción               Cantidad",
                          "Proyector                       10",
                          "Cafe                            20",
                          "Agua                            30",
                      }));
}

// The party without a company: the client, the house agency or another agency with its fax.
TEST_F(SalonHojaTest, ThePartyIsTheClientTheHouseOrTheAgency)
{
    struct Case {
        int16_t agencia;
        int32_t cliente;
        std::vector<std::string> party;
    };
    // The first case also has agency 7, so it shows that a client goes before the agency. This
    // client has no telephone, and a label without a value prints without its colon, hence the
    // bare "Teléfono".
    const std::vector<Case> cases = {
        {7, 60, {"Cliente                 : 60 Zamora, Ana", "Teléfono"}},
        {kAgenciaPropia, 0, {"Procedencia             : Cliente directo"}},
        {7,
         0,
         {"Agencia                 : 7 Viajes Sol", "                        : Madrid", "Teléfono                : 910000000",
          "Fax                     : 910000001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agencia);
        EG_RECORD h = Booking(0, fecha_, fecha_ + 1, "Congreso");
        h.Agencia = c.agencia;
        h.Cliente = c.cliente;
        const std::vector<std::string> lines = Sheet(SaveHall(h, {}));
        auto from = std::find(lines.begin(), lines.end(), "Personas                : 40");
        ASSERT_NE(from, lines.end());
        std::vector<std::string> party;
        // Skips the persons line and the blank line after it, then takes lines up to the next
        // blank one. That is the party block, whatever its length.
        for (auto it = from + 2; it != lines.end() && !it->empty(); ++it) party.push_back(*it);
        EXPECT_THAT(party, ElementsAreArray(c.party));
        // Without extras even the section title is left out.
        EXPECT_THAT(lines, Not(Contains(HasSubstr("Extras de la redodid"))));
    }
}

// A booking whose header is missing prints with empty texts.
TEST_F(SalonHojaTest, AMissingHeaderPrintsEmptyTexts)
{
    // Nothing is saved for booking 999, neither header nor hall day. The number printed comes from
    // the sheet's input, the name stays empty and the persons are 0.
    const std::vector<std::string> lines = Sheet(999);
    EXPECT_THAT(lines, Contains("Localizador             : 999"));
    EXPECT_THAT(lines, Contains("Nombre"));
    EXPECT_THAT(lines, Contains("Personas                : 0"));
}

// The notes walk: lines end at a line feed, a carriage return is dropped, a line past 80
// characters breaks at its last blank, a longer word is not broken, the end is never lost.
TEST(FichaNotas, BreaksAtTheLastBlankBefore80AndKeepsTheEnd)
{
    const std::string word(90, 'w');
    // Two line feeds in a row keep the empty line between them.
    EXPECT_THAT(FichaNotas("uno\r\ndos\n\ntres"), ElementsAre("uno", "dos", "", "tres"));
    // 60 + 1 + 19 is exactly 80 characters, and the next blank comes right after them. A full line
    // of 80 therefore stays whole, and the blank at the break is dropped.
    EXPECT_THAT(FichaNotas(std::string(60, 'a') + " " + std::string(19, 'b') + " " + std::string(19, 'c')),
                ElementsAre(std::string(60, 'a') + " " + std::string(19, 'b'), std::string(19, 'c')));
    // There is no blank in the first 80 characters, so the line runs on to the one after the word.
    EXPECT_THAT(FichaNotas(word + " fin"), ElementsAre(word, "fin"));
    // A blank at the very start is no place to break, since that would give an empty line. The
    // text stays whole at 91 characters.
    EXPECT_THAT(FichaNotas(" " + word), ElementsAre(" " + word));
    // Without any blank a line is cut at 255 characters, and the remaining 45 go to the next line.
    EXPECT_THAT(FichaNotas(std::string(300, 'x')), ElementsAre(std::string(255, 'x'), std::string(45, 'x')));
    // The byte 0x82 must come out as "é": the notes are converted from a DOS character set. The
    // escape ends before the "s", which is not a hexadecimal digit.
    EXPECT_THAT(FichaNotas("\x82ste"), ElementsAre("éste"));
}

// By class name with the halls' inputs, previewed.
TEST_F(SalonHojaTest, StartedByNameAsTheHallsOfADayStartIt)
{
    EG_RECORD h = Booking(0, fecha_, fecha_ + 1, "Congreso");
    h.Agencia = kAgenciaPropia;
    const int32_t loc = SaveHall(h, {4});
    RegisterListingClasses();
    std::unique_ptr<TListingRun> run = CreateListing("TSalonHoja");
    ASSERT_NE(run, nullptr);
    // The inputs set here by name are the four members that Sheet sets directly.
    run->SetValue("Salon", kHojaSalon);
    run->SetValue("Localizador", loc);
    run->SetValue("Sesion", 2);
    run->SetValue("Fecha", fecha_);
    run->SetPreview(true);
    // Gets at the listing inside the run, so that RunPrinted can collect its lines without
    // StartListing. The run still owns it and must live until the last check.
    auto* byName = dynamic_cast<TListThreadRun*>(run.get());
    ASSERT_NE(byName, nullptr);
    const std::vector<std::string> lines = RunPrinted(byName->Listing());
    EXPECT_TRUE(byName->Listing().Preview());
    EXPECT_THAT(lines, Contains(HasSubstr("Salon Salon Azul fecha 15-12-26 Tarde")));
    // Extra 4 stands in the first slot here, so it is printed, unlike in the full sheet above.
    EXPECT_THAT(lines, Contains(HasSubstr("Flores")));
}
