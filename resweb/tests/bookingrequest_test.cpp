#include "resweb/bookingrequest.h"

#include <gtest/gtest.h>

#include <functional>

#include "frontoffice/foundation/fechas.h"

TEST(BookingRequest, FilledFieldsBecomeTokensInFieldOrder)
{
    struct Case {
        const char* name;
        std::function<void(TBookingRequest&)> fill;
        const char* text;
    };
    const Case cases[] = {
        {"nothing filled", [](TBookingRequest&) {}, "#begin#servicios=0#end#"},
        {"guest and dates",
         [](TBookingRequest& r) {
             r.Apellido1 = "García";
             r.Nombre = "Ana";
             r.Entrada = UnEditDate("20-12-2026", "DD-MM-AAAA");
             r.Salida = UnEditDate("02-01-2027", "DD-MM-AAAA");
             r.Email = "ana@example.com";
             r.Personas = 2;
         },
         "#begin#apellido1=García#nombre=Ana#entrada=20122026#salida=02012027#servicios=0#email=ana@example.com"
         "#personas=2#end#"},
        {"pro forma: the key alone before the next token",
         [](TBookingRequest& r) {
             r.Proforma = true;
             r.Rooms = {{"Doble", 1}};
         },
         "#begin#servicios=0#proforma#doble=1#end#"},
        {"half board sends its meal option",
         [](TBookingRequest& r) {
             r.Servicios = 2;
             r.Servopt = 3;
         },
         "#begin#servicios=2#servopt=3#end#"},
        {"bed and breakfast sends none", [](TBookingRequest& r) { r.Servicios = 1; }, "#begin#servicios=1#end#"},
        {"room types in lower case, blanks kept, zero quantities left out",
         [](TBookingRequest& r) {
             r.Rooms = {{"Doble Superior", 2}, {"Individual", 0}, {"Suite 2", 1}};
         },
         "#begin#servicios=0#doble superior=2#suite 2=1#end#"},
        // A typed "#" or "=" could add a token or split one: they are left out.
        {"separators typed in values",
         [](TBookingRequest& r) {
             r.Observaciones = "cuna#proforma=1";
             r.Fax = "#=";
         },
         "#begin#servicios=0#observaciones=cunaproforma1#end#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBookingRequest r;
        c.fill(r);
        EXPECT_EQ(RequestText(r), c.text);
    }
}

TEST(BookingRequest, ALongTokenIsCutAt255Characters)
{
    TBookingRequest r;
    r.Observaciones = std::string(300, 'x');
    const std::string token = "#observaciones=" + std::string(255 - 15, 'x');
    EXPECT_EQ(RequestText(r), "#begin#servicios=0" + token + "#end#");
    r.Observaciones = std::string(239, 'n') + "ñzzz";  // counted in characters: "ñ" is the 255th
    EXPECT_EQ(RequestText(r), "#begin#servicios=0#observaciones=" + std::string(239, 'n') + "ñ#end#");
}

TEST(BookingRequest, TheFieldTableHasTheFormsKeysAndLabels)
{
    EXPECT_EQ(kRequestFields[0].Key, "apellido1");
    EXPECT_EQ(kRequestFields[8].Label, "Régimen");
    EXPECT_EQ(kRequestFields[9].Label, "");
    EXPECT_EQ(kRequestFields[13].Label, "Nº de niños");
    EXPECT_EQ(kRequestFields[14].Key, "proforma");
}
