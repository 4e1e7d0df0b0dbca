// The LogoConta journal file, written through the export's dispatch and compared byte for byte
// with records built from the layout's column table.
#include "frontoffice/accounting/diariologoconta.h"

#include <gtest/gtest.h>

#include <string>

#include "diariotest.h"

TEST_F(DiarioTest, LogoContaWritesOneRecordPerLineAndTheEndRecord)
{
    ASIENTO_RECORD factura{};
    factura.Tipo = 'E';
    factura.NumFactura.SetTextCut("FA2600000042");  // 12 characters: cut to the 11 before the account
    const std::vector<EntradaDiario> entradas = {
        {{{.Fecha = Day(14, 12, 2026), .Cuenta = "7000000001", .Asiento = 5, .Concepto = "Ventas", .Haber = 25000},
          {.Fecha = Day(14, 12, 2026), .Cuenta = "4300000001", .Asiento = 5, .Concepto = "Factura", .Debe = 25000}},
         &factura},
        // an accumulated entry with a negative debit and a negative credit; a text in code page 850
        {{{.Fecha = Day(2, 1, 2027), .Cuenta = "5700000000", .Asiento = 6, .Concepto = "Devolución", .Haber = -1505},
          {.Fecha = Day(2, 1, 2027), .Cuenta = "4300000001", .Asiento = 6, .Concepto = "Abono", .Debe = -1505}}},
    };
    const std::string esperado =
        Columnas(101, {{1, "00005"},
                       {7, "1412"},
                       {12, "FA260000004"},
                       {23, "4300000001"},
                       {33, "Factura"},
                       {84, "D"},
                       {86, "        250,00"}}) +
        Columnas(101, {{1, "00005"},
                       {7, "1412"},
                       {12, "FA260000004"},
                       {23, "7000000001"},
                       {33, "Ventas"},
                       {84, "H"},
                       {86, "        250,00"}}) +
        Columnas(101, {{1, "00006"}, {7, "0201"}, {23, "4300000001"}, {33, "Abono"}, {84, "D"}, {86, "-        15,05"}}) +
        Columnas(101, {{1, "00006"}, {7, "0201"}, {23, "5700000000"}, {33, "Devoluci\xA2n"}, {84, "H"}, {86, "-        15,05"}}) +
        "*****" + std::string(94, ' ') + "\r\n";
    const std::string fichero = Exportar(15, entradas);
    EXPECT_EQ(fichero, esperado);
    for (std::size_t registro = 0; registro + 101 <= fichero.size(); registro += 101) {
        SCOPED_TRACE(registro / 101);
        for (std::size_t columna : {6, 11, 85}) EXPECT_EQ(fichero[registro + columna - 1], ' ') << columna;
    }
}

TEST(RegistroLogoConta, TheAmountKeepsOneCharacterPerPicturePosition)
{
    struct Caso {
        int32_t importe;
        const char* texto;
    };
    const Caso casos[] = {
        {25000, "        250,00"},
        {5, "          0,05"},  // the forced digits keep the cents of a small amount
        {-1, "-         0,01"},
        {2147483647, "   21474836,47"},
        {-2147483647 - 1, "-  21474836,48"},  // its absolute value does not fit 32 bits
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.importe);
        EXPECT_EQ(ImporteLogoConta(c.importe), c.texto);
    }
}
