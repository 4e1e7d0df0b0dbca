// TConceptBox: the group box of a booking's priced concepts, one line per concept (name,
// quantity, price) for room types 1..20, meals and board plans 51..55, the commission 57 and the
// pass-through meals 61..65. Each line keeps a stored quantity and price; the working values are
// what its editors show. A line with quantity 0 has its price shown as 0 and locked.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TNEdit;

class TConceptBox : public TQGroupBox {
public:
    static constexpr int kLineas = 31;
    static constexpr int32_t kComision = 57;

    explicit TConceptBox(TComponent* owner);
    void SetupComponent() override;
    void Layout();
    void SetReadOnly(bool flag) override;

    // The line of a concept code, or -1 for a code that has none.
    static int LineaDe(int32_t code);
    static int32_t ConceptoDe(int line);

    void PreciosVisibles(bool flag) { preciosVisibles_ = flag; }  // before adding lines
    void AddConcepto(int32_t code);
    void RemoveConcepto(int32_t code);
    void AddHabTipos();
    void RemoveHabTipos();
    bool Presente(int32_t code) const;

    int16_t GetCantidad(int32_t code) const;  // what the editor shows
    int32_t GetPrecio(int32_t code) const;
    // Both act only where the value differs from the stored one, and store it.
    void SetCantidad(int32_t code, int16_t quantity);
    void SetPrecio(int32_t code, int32_t price);
    // Every present line shows quantity 0 and price 0 (its price locked), whatever is stored.
    void SetCerosEnEditores();

    void Store();
    void Restore();
    void Clear();
    void LimitarCantidades(int16_t max);
    void SetPrecioModo(int32_t mode);
    void SetAnchoEtiquetas(int width);
    int GetAnchoEtiquetas() const { return anchoEtiquetas_; }

    TNEdit* CantidadEdit(int32_t code) const;
    TNEdit* PrecioEdit(int32_t code) const;
    TLabel* Etiqueta(int32_t code) const;

    std::function<void(TObject*)> OnChange;

private:
    void MostrarCantidad(int line, int16_t quantity);  // shows and stores, whatever was stored
    bool HasPrecio(int line) const;
    void CreateLine(int line);
    void FreeLine(int line);
    void ApplyPrecioModo(int line);
    // The price editor of a line locked (quantity 0) or open.
    void LockPrecio(int line, bool locked);
    void EditorChange(TObject* sender);
    void RaiseExit();

    std::array<int32_t, kLineas> preciosGuardados_{};
    std::array<int16_t, kLineas> cantidadesGuardadas_{};
    std::array<bool, kLineas> presente_{};
    std::array<bool, kLineas> precioBloqueado_{};
    bool preciosVisibles_ = false;
    bool busy_ = false;
    bool readOnly_ = false;
    uint8_t precioModo_ = 0;
    std::array<TLabel*, kLineas> labels_{};
    std::array<TNEdit*, kLineas> cantidades_{};
    std::array<TNEdit*, kLineas> precios_{};
    int anchoEtiquetas_ = 0;
};
