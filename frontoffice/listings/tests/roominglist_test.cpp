// The rooming list of a group: rows in panel order under the agency and the group, the room by
// number or by its name, and the listing started by class name as the rooming panel starts it.
#include "frontoffice/listings/roominglist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/habdef.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingrun.h"
#include "frontoffice/testkit/builders.h"

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;

namespace {

// The group "Grupo Norte" of the agency "Viajes Sol", 14-12-2026 to 18-12-2026; rooms 101
// ("Suite Mar") and 105 ("Torre") in HABDEF, room 999 not.
class RoomingListTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        (void)AddAgencia(7, "Viajes Sol");
        grupo_ = Booking(4711, Day(14, 12, 2026), Day(18, 12, 2026), "Grupo Norte");
        grupo_.Agencia = 7;
        for (auto [numero, nombre] : {std::pair{101, "Suite Mar"}, std::pair{105, "Torre"}}) {
            HD_RECORD hd{};
            hd.Numero = numero;
            (void)hd.Nombre.SetText(nombre);
            StoreTableRecord("HABDEF", hd);
        }
    }
    // The rows as the panel hands them over.
    std::vector<std::string> Rows(TRoomingList& l, const std::vector<TRoomingList::Fila>& filas)
    {
        l.Grupo = grupo_;
        l.Habitaciones = static_cast<int32_t>(filas.size());
        l.Filas = filas;
        return RunPrinted(l);
    }
    // The lines after the column titles' row of '-'.
    static std::vector<std::string> Body(const std::vector<std::string>& lines)
    {
        size_t at = 0;
        while (at < lines.size() && lines[at].find("-----") == std::string::npos) ++at;
        return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(at + 1, lines.size())), lines.end());
    }

    EG_RECORD grupo_{};
};

const std::vector<TRoomingList::Fila> kRoomingFilas = {{105, "Zamora Ana"}, {101, ""}, {999, "Mora Luis"}};

}  // namespace

// The titles, and the rows in panel order with empty names, by number or by HABDEF name (empty
// for a room without a HABDEF record).
TEST_F(RoomingListTest, RowsPrintInPanelOrderByNumberOrRoomName)
{
    struct Case {
        bool conNombre;
        std::vector<std::string> body;
    };
    const std::vector<Case> cases = {
        {false, {"       105 Zamora Ana", "       101", "       999 Mora Luis"}},
        {true, {"Torre                Zamora Ana", "Suite Mar", "                     Mora Luis"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conNombre);
        if (c.conNombre) SetOpciones({51});
        TRoomingList l;
        const std::vector<std::string> lines = Rows(l, kRoomingFilas);
        EXPECT_THAT(lines, Contains(HasSubstr("Agencia: Viajes Sol")));
        EXPECT_THAT(lines, Contains(HasSubstr("Grupo:   Grupo Norte  entrada 14-12-26 salida 18-12-26")));
        EXPECT_THAT(lines, Contains(HasSubstr(c.conNombre ? "Habitación           Nombre" : "Habitación Nombre")));
        std::vector<std::string> body;
        for (const std::string& s : Body(lines)) body.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
        EXPECT_THAT(body, ElementsAreArray(c.body));
    }
}

// No rows: one page with the titles and nothing under them.
TEST_F(RoomingListTest, NoRowsPrintThePageWithItsTitlesOnly)
{
    TRoomingList l;
    const std::vector<std::string> lines = Rows(l, {});
    EXPECT_EQ(pages_, 1);
    EXPECT_THAT(lines, Contains(HasSubstr("Grupo:   Grupo Norte")));
    for (const std::string& s : Body(lines)) EXPECT_EQ(s.find_first_not_of(' '), std::string::npos) << s;
}

// By class name with the rooming panel's inputs, to the preview.
TEST_F(RoomingListTest, StartedByNameAsTheRoomingPanelStartsIt)
{
    RegisterListingClasses();
    std::unique_ptr<TListingRun> run = CreateListing("TRoomingList");
    ASSERT_NE(run, nullptr);
    run->SetRecord("redodid", &grupo_, sizeof grupo_);
    run->SetValue("habitaciones", 3);
    for (size_t i = 0; i < kRoomingFilas.size(); ++i) {
        run->SetValue("numero" + std::to_string(i + 1), kRoomingFilas[i].Numero);
        run->SetText("nombre" + std::to_string(i + 1), kRoomingFilas[i].Nombre);
    }
    run->SetPreview(true);
    auto* byName = dynamic_cast<TListThreadRun*>(run.get());
    ASSERT_NE(byName, nullptr);
    std::vector<std::string> body;
    for (const std::string& s : Body(RunPrinted(byName->Listing()))) body.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
    EXPECT_THAT(body, ElementsAreArray({"       105 Zamora Ana", "       101", "       999 Mora Luis"}));
}
