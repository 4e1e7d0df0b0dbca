/*
 * Checks the framed panels that show an agency, supplier, company, intermediary or client as eight
 * read-only fields. Each test places a panel through the base fixture, hands it a record and reads
 * the captions of its fields. The positions have one meaning in all the panels: number, name,
 * address, postal code, town, province, telephone and tax or identity document. Expectations are
 * therefore written as lists in that order.
 */
#include "frontoffice/masterdata/rebevel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "partnertest.h"

namespace {

using ::testing::ElementsAre;

class TReBevelTest : public PartnerTest {
protected:
    static std::vector<std::string> Texts(const TReBevel& bevel)
    {
        // Keeps the order of the panel's own field list, so a value shown in the wrong field fails
        // the comparison.
        std::vector<std::string> texts;
        for (TQEdit* field : bevel.Fields) texts.push_back(field->Caption());
        return texts;
    }
};

TEST_F(TReBevelTest, EveryDisplayFillsItsEightFieldsFromItsRecord)
{
    AG_RECORD ag{};
    ag.Numero = 0;  // number 0 still shows "0"
    ag.Nombre.SetTextCut("Viajes Sol");
    ag.Direccion.SetTextCut("Rúa Nova 2");
    ag.CodigoPostal.SetTextCut("27001");
    // Town and province are alike in this record, so it cannot show the two being swapped. The
    // supplier, company and intermediary records below use different values for them.
    ag.Poblacion.SetTextCut("Lugo");
    ag.Provincia.SetTextCut("Lugo");
    ag.Telefono.SetTextCut("982111111");
    ag.Cif.SetTextCut("B27000001");
    TAgBevel& agBevel = Place<TAgBevel>();
    agBevel.SetAgRecord(ag);
    EXPECT_EQ(agBevel.Caption(), "Agencia");
    EXPECT_THAT(Texts(agBevel), ElementsAre("0", "Viajes Sol", "Rúa Nova 2", "27001", "Lugo", "Lugo", "982111111", "B27000001"));

    PV_RECORD pv{};
    pv.Numero = 12;
    pv.Nombre.SetTextCut("Lavandería");
    pv.Direccion.SetTextCut("Polígono 3");
    pv.CodigoPostal.SetTextCut("15001");
    pv.Poblacion.SetTextCut("A Coruña");
    pv.Provincia.SetTextCut("Coruña");
    pv.Telefono.SetTextCut("981000000");
    pv.Cif.SetTextCut("B15000002");
    TPvBevel& pvBevel = Place<TPvBevel>();
    pvBevel.SetPvRecord(pv);
    EXPECT_EQ(pvBevel.Caption(), "Proveedor");
    EXPECT_THAT(Texts(pvBevel),
                ElementsAre("12", "Lavandería", "Polígono 3", "15001", "A Coruña", "Coruña", "981000000", "B15000002"));

    // The builder supplies the address, town and telephone expected below; only the postal code
    // and the province are added here.
    EM_RECORD em = Company(7, "Conservas Rías", "A36000003");
    em.CodigoPostal.SetTextCut("36001");
    em.Provincia.SetTextCut("Pontevedra");
    TEmBevel& emBevel = Place<TEmBevel>();
    emBevel.SetEmRecord(em);
    EXPECT_EQ(emBevel.Caption(), "Empresa");
    EXPECT_THAT(Texts(emBevel),
                ElementsAre("7", "Conservas Rías", "Calle Mayor 1", "36001", "Lugo", "Pontevedra", "982000000", "A36000003"));

    CS_RECORD cs{};
    cs.Numero = 3;
    cs.Nombre.SetTextCut("Central Norte");
    cs.Direccion.SetTextCut("Avda. 1");
    cs.CodigoPostal.SetTextCut("33001");
    cs.Poblacion.SetTextCut("Oviedo");
    cs.Provincia.SetTextCut("Asturias");
    cs.Telefono.SetTextCut("985000000");
    cs.Cif.SetTextCut("B33000004");
    TCsBevel& csBevel = Place<TCsBevel>();
    csBevel.SetCsRecord(cs);
    EXPECT_EQ(csBevel.Caption(), "Intermediario");
    EXPECT_THAT(Texts(csBevel),
                ElementsAre("3", "Central Norte", "Avda. 1", "33001", "Oviedo", "Asturias", "985000000", "B33000004"));
}

TEST_F(TReBevelTest, AClientsNameIsComposedFromSurnamesAndFirstName)
{
    struct Case {
        const char* apellido1;
        const char* apellido2;
        const char* nombre;
        const char* shown;
    };
    // Surnames are joined by a space, and the comma appears only when a surname and a first name
    // are both present. "Pérez", "Gil" and "Ana" give "Pérez Gil, Ana", while a lone "Gil" stays
    // without a comma.
    const Case cases[] = {
        {"", "", "Ana", "Ana"}, {"Pérez", "", "Ana", "Pérez, Ana"}, {"Pérez", "Gil", "Ana", "Pérez Gil, Ana"},
        {"", "Gil", "", "Gil"}, {"Pérez", "Gil", "", "Pérez Gil"},
    };
    // One panel serves all the cases, so each record must replace the text of the one before,
    // including parts that are now empty.
    TClBevel& bevel = Place<TClBevel>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CL_RECORD cl{};
        cl.Numero = 41;
        cl.Apellido1.SetTextCut(c.apellido1);
        cl.Apellido2.SetTextCut(c.apellido2);
        cl.Nombre.SetTextCut(c.nombre);
        cl.Documento.SetTextCut("12345678Z");
        bevel.SetClRecord(cl);
        EXPECT_EQ(bevel.Fields[1]->Caption(), c.shown);
        EXPECT_EQ(bevel.Fields[0]->Caption(), "41");
        EXPECT_EQ(bevel.Fields[7]->Caption(), "12345678Z");
    }
    bevel.SetPropietario(true);  // only the caption changes
    EXPECT_EQ(bevel.Caption(), "Propietario");
    // Still the name from the last case of the loop, which shows that changing the caption does
    // not touch the fields.
    EXPECT_EQ(bevel.Fields[1]->Caption(), "Pérez Gil");
    bevel.SetPropietario(false);
    EXPECT_EQ(bevel.Caption(), "Cliente");
}

TEST_F(TReBevelTest, TheFieldsAreReadOnlyAndTheFrameHoldsTheTelephone)
{
    TEmBevel& bevel = Place<TEmBevel>();
    // Far too narrow for the fields on purpose: resizing must widen the frame again until the
    // telephone, field 6, fits inside it.
    bevel.SetWidth(10);
    bevel.Resize();
    for (TQEdit* field : bevel.Fields) {
        EXPECT_TRUE(field->ReadOnly());
        // The fields only display, so the Tab key must pass them by.
        EXPECT_FALSE(field->TabStop());
    }
    EXPECT_GE(bevel.Width(), bevel.Fields[6]->Left() + bevel.Fields[6]->Width());
    // Vertical positions grow upwards here, so the larger value is the higher field.
    EXPECT_GT(bevel.Fields[0]->Bottom(), bevel.Fields[2]->Bottom());  // number above address
    // Number and name share a line, with the name starting to the right of where the number ends.
    EXPECT_EQ(bevel.Fields[1]->Bottom(), bevel.Fields[0]->Bottom());
    EXPECT_GT(bevel.Fields[1]->Left(), bevel.Fields[0]->Left() + bevel.Fields[0]->Width());
}

}  // namespace
