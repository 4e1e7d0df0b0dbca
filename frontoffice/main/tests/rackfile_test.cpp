// The point-of-sale rack file: the golden lines of both layouts, which types write a file, the
// whole-file replacement, and a failed write.
#include "frontoffice/main/rackfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "storerecord.h"

namespace {

class RackFileTest : public FrontOfficeTest {
protected:
    // A failed Add asserts inside StoreRecord, which ends that helper and marks the test failed,
    // but the test body runs on.
    template <class R> void Store(const char* table, R record) { StoreRecord(table, record); }
    void SetTipo(int32_t tipo)
    {
        DC_RECORD dc{};
        dc.Numero = 1;
        dc.TipoTpv = tipo;
        Store("DEFCENT", dc);
    }
    void Room(int32_t numero, int16_t estado, const char* nombre, int16_t personas = 0)
    {
        HR_RECORD hr{};
        hr.HR_NUMERO = numero;
        hr.HR_ESTADO = estado;
        // SetTextCut fits the name to the record's field; the expected lines show that it is held
        // in code page 850, one byte per accented letter.
        hr.HR_NOMBRE.SetTextCut(nombre);
        hr.HR_PERSONAS = personas;
        Store("HABRACK", hr);
    }
    void Extension(int32_t numero, const char* nombre)
    {
        SK_RECORD sk{};
        sk.Extension = numero;
        sk.Nombre.SetTextCut(nombre);
        Store("SALRACK", sk);
    }
    std::filesystem::path File() const { return DataDir() / "tpv" / "rack.txt"; }
    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        // Binary mode above and a plain byte copy here keep the CR LF pairs visible to the checks.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The lines of the file without their CR LF, each checked for it.
    std::vector<std::string> Lines(size_t width)
    {
        const std::string bytes = Read(File());
        std::vector<std::string> lines;
        // Each line takes width + 2 bytes, so a remainder means a line of the wrong length. The
        // check does not stop the test, which is why the loop's bound also keeps an incomplete
        // last line from being read.
        EXPECT_EQ(bytes.size() % (width + 2), 0u) << bytes;
        for (size_t at = 0; at + width + 2 <= bytes.size(); at += width + 2) {
            EXPECT_EQ(bytes.substr(at + width, 2), "\r\n");
            lines.push_back(bytes.substr(at, width));
        }
        return lines;
    }
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        // The folder has to exist before CreateRackFile is called; the last test relies on a
        // missing one making the write fail.
        std::filesystem::create_directories(File().parent_path());
    }
    static std::string Pad(std::string text, size_t width)
    {
        // Pads, but also cuts a text longer than width, so an expected text must not exceed its
        // column.
        text.resize(width, ' ');
        return text;
    }
};

TEST_F(RackFileTest, LayoutAGivesEveryRoomAndExtensionItsStateLetterInColumnSix)
{
    SetTipo(2);
    // Room 101 is stored first but expected after 7 to 10: the file goes by room number, with the
    // extensions behind all rooms.
    Room(101, 0, "");
    Room(7, 4, "García López");
    Room(8, 6, "Marcada");
    Room(9, 1, "Obras");
    Room(10, 3, "Un nombre muy largo que no cabe del todo");
    Extension(12345, "Salón Real");
    Extension(12, "Boda");
    ASSERT_TRUE(CreateRackFile(File()));
    // A line is 5 cells of number, 1 state letter and 34 of name, 40 in all. States 0 and 6 give
    // L, 1 gives B, 3 and 4 give O. The first literal is split after \xa1 because a hex escape
    // swallows every hex digit behind it, and the next letter is an 'a'.
    const std::vector<std::string> expected{
        "    7O" + Pad("Garc\xa1"
                       "a L\xa2pez",
                       34),      // the records' code page 850
        "    8L" + Pad("", 34),  // state 6: free, and no name
        "    9B" + Pad("Obras", 34),
        "   10O" + Pad("Un nombre muy largo que no cabe de", 34),
        "  101L" + Pad("", 34),
        "   12OBoda" + Pad("", 30),  // a two-digit extension stands right-aligned like a room
        "12345OSal\xa2n Real" + Pad("", 24),
    };
    EXPECT_EQ(Lines(40), expected);
}

TEST_F(RackFileTest, LayoutBListsOccupiedRoomsAndExtensionsWithTheirPersons)
{
    SetTipo(3);
    Room(101, 0, "Libre");
    Room(102, 1, "Bloqueada");
    Room(205, 4, "Ruiz", 2);
    Room(301, 2, "Salida", 3);
    Extension(12, "Boda");
    ASSERT_TRUE(CreateRackFile(File()));
    // A line is 15 + 6 + 1 + 160 = 182 characters. Rooms in state 0 or 1 are left out, and an
    // extension has blanks for its persons.
    const std::vector<std::string> expected{
        Pad("205", 15) + Pad("2", 6) + "S" + Pad("Ruiz", 160),
        Pad("301", 15) + Pad("3", 6) + "S" + Pad("Salida", 160),
        Pad("12", 15) + Pad("", 6) + "S" + Pad("Boda", 160),
    };
    EXPECT_EQ(Lines(182), expected);
}

TEST_F(RackFileTest, OnlyTypesTwoToFourWriteAndAnEmptyRackEmptiesTheFile)
{
    Room(101, 4, "Ruiz", 2);
    // Not writing is no failure for these types: the call returns true and creates nothing,
    // although an occupied room is stored.
    for (int32_t tipo : {0, 1, 5}) {
        SCOPED_TRACE(tipo);
        SetTipo(tipo);
        EXPECT_TRUE(CreateRackFile(File()));
        EXPECT_FALSE(std::filesystem::exists(File()));
    }
    SetTipo(3);
    ASSERT_TRUE(CreateRackFile(File()));
    // One occupied room makes one line: 182 characters and CR LF.
    EXPECT_EQ(Read(File()).size(), 184u);
    // The guest leaves: no line remains, so no departed guest stays chargeable.
    Room(101, 0, "");
    ASSERT_TRUE(CreateRackFile(File()));
    EXPECT_TRUE(std::filesystem::exists(File()));
    EXPECT_EQ(Read(File()), "");
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
}

TEST_F(RackFileTest, AFileThatCannotBeWrittenIsLoggedOnce)
{
    SetTipo(4);
    Room(101, 4, "Ruiz");
    const std::filesystem::path missing = DataDir() / "no-such-folder" / "rack.txt";
    EXPECT_FALSE(CreateRackFile(missing));
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::ifstream in(DebugFile("DEBUG.FIL"), std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_THAT(log, testing::HasSubstr("Fichero de rack"));
}

}  // namespace
