// The journal writers join the export's registry without displacing a program's other writers.
#include "frontoffice/accounting/escritoresdiario.h"

#include <gtest/gtest.h>

#include "frontoffice/accounting/programascontables.h"

// Registers an account master writer for program 8 and then the journal writers, and checks that
// the first survives and that line writers appear exactly where TieneEscritorLinea says.
TEST(EscritoresDiario, EveryLineProgramGetsItsWriterAndKeepsItsAccountMasterWriter)
{
    TEscritoresContables cuentas;
    cuentas.Cuentas = [](TAf&) { return 0; };
    RegistrarEscritoresContables(8, cuentas);
    RegistrarEscritoresDiario();
    for (int n = 1; n <= NumContabilidades(); ++n) {
        SCOPED_TRACE(n);
        const TEscritoresContables e = EscritoresContables(n);
        EXPECT_EQ(static_cast<bool>(e.Linea), TieneEscritorLinea(n));
        EXPECT_FALSE(e.Asiento);
    }
    EXPECT_TRUE(EscritoresContables(8).Cuentas);
    // Hands every program an empty set, as the registry outlives this test.
    for (int n = 1; n <= NumContabilidades(); ++n) RegistrarEscritoresContables(n, {});
}
