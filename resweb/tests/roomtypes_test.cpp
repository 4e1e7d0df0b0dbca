#include "resweb/roomtypes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "libraries/testkit/tempdatafolder.h"

TEST(RoomTypes, OneNamePerNonEmptyLine)
{
    using N = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string text;
        N names;
    };
    const Case cases[] = {
        {"CR LF, empty lines and trailing blanks", "Doble Superior\r\n\r\nIndividual  \r\n\r\n",
         N{"Doble Superior", "Individual  "}},
        {"the last line without its end", "Doble\nSuite", N{"Doble", "Suite"}},
        {"accented letters dropped, in UTF-8 and code page 850", "Estándar\r\nSal\xA2n\r\n", N{"Estndar", "Saln"}},
        {"punctuation and control bytes dropped without ending the name", "Doble-Uso\t2\r\n", N{"DobleUso2"}},
        {"a line of dropped bytes gives nothing", "***\r\nSuite\r\n", N{"Suite"}},
        {"names after the tenth ignored", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
         N{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"empty file", "", N{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseRoomTypes(c.text), c.names);
    }
    EXPECT_EQ(ParseRoomTypes(std::string(300, 'a')), N{std::string(255, 'a')});
}

TEST(RoomTypes, AMissingFileGivesNoRoomTypes)
{
    TempDataFolder dir;
    EXPECT_TRUE(ReadRoomTypes(dir.File(kRoomTypeFile)).empty());
    std::ofstream(dir.File(kRoomTypeFile), std::ios::binary) << "Doble\r\nTriple\r\n";
    EXPECT_EQ(ReadRoomTypes(dir.File(kRoomTypeFile)), (std::vector<std::string>{"Doble", "Triple"}));
}
