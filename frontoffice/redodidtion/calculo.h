// TCalculo: the units of one billing day per concept and how many of them fall under each of the
// five discount concepts (children and adults with a discount), and the price of each concept,
// half and full board derived from the meals when they have no price of their own.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/client/records/fbbase.h"

class TCalculo {
public:
    // The discount concepts of columns 1..5; column 0 is the full price.
    static constexpr uint8_t kColumnas[6] = {0, 56, 91, 92, 93, 94};

    // Takes date, persons, free persons and every concept slot of a billing day, then Recalcular.
    // Slots of codes the record does not hold stay as they were.
    void AddFbRecord(const FB_RECORD& rec);
    // Keeps the slot under its code 1..100; other codes are ignored.
    void SetSlot(const ConceptSlot& slot);
    // Price of the concept's slot; 54 and 55 without a price of their own: the sum of the meals.
    int32_t GetTotal(int concepto) const;
    // Units of a concept 1..100 in the column of a discount concept (0 or any other code: full price).
    int32_t GetImporte(int concepto, int codigo) const;
    void SetImporte(int concepto, int codigo, int32_t valor);
    bool HasImporte(int concepto) const;
    static int ColumnaDe(int codigo);
    void Recalcular();

    uint16_t GetFecha() const { return fecha_; }
    int32_t GetPersonas() const { return personas_; }
    int32_t GetPlazasLibres() const { return libres_; }

private:
    static bool InConcepto(int c) { return c >= 1 && c <= 100; }
    void RepartirDescuentos();
    void DescontarDescuentos();
    void RepartirPension();

    uint16_t fecha_ = 0;
    int32_t personas_ = 0, libres_ = 0;
    int32_t filas_[101][6] = {};  // [concept][column], concept 0 unused
    ConceptSlot slots_[101] = {};
};
