// TDescPanel: the package, offer and discounted-persons page of the booking detail. A group
// booking ('G') has a package and four counts (concepts 91..94); an individual one has no package
// and one count, the discounted children (concept 56; codes 57..59 address the hidden counts 2..4).
// TObservPanel: a read-only text of a few lines, the observations of the agency's price contract.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/foundation/windows/qpanel.h"

class TDeBox;
class TLabel;
class TMemo;
class TNEdit;
class TPqBox;

class TDescPanel : public TQPanel {
public:
    static constexpr int kCantidades = 4;

    explicit TDescPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    // A read-only operator gets a read-only page; otherwise the flag disables both boxes and
    // makes the counts read-only.
    void SetReadOnly(bool flag) override;

    // A different letter clears the four counts (stored and shown) and shows the lines of its kind.
    void SetTipo(char letter);
    char Tipo() const { return tipo_; }
    bool Grupo() const { return tipo_ == 'G'; }
    void SetPaquete(int32_t code);
    void SetOferta(int32_t code);
    // The stay's nights: an offer made for another number of nights is refused by the offer box.
    void SetNoches(int32_t nights);
    // The count addressed by the code (91..94 for a group, 56..59 otherwise; other codes nothing).
    void SetCantidad(int16_t count, int32_t code);
    // The stored count addressed by the code, read as an unsigned 16-bit value; 0 for other codes.
    int32_t GetCantidad(int32_t code) const;
    // The stored codes.
    int32_t GetPaquete() const { return paquete_; }
    int32_t GetOferta() const { return oferta_; }

    // The codes chosen and the counts typed become the stored values.
    void Store();
    // The stored values shown again.
    void Restore();

    TPqBox* PaqueteBox() const { return paqueteBox_; }
    TDeBox* OfertaBox() const { return ofertaBox_; }
    TNEdit* CantidadEdit(int index) const { return cantidades_.at(static_cast<std::size_t>(index)); }  // 0..3
    TLabel* CantidadLabel(int index) const { return labels_.at(static_cast<std::size_t>(index)); }
    TQGroupBox* Caja(int index) const { return grupos_.at(static_cast<std::size_t>(index)); }  // 0 package, 1 offer, 2 counts

    std::function<void(TObject*)> OnChange;

private:
    // Index 0..3 of the count a code addresses under the current letter, or -1.
    int IndexOf(int32_t code) const;
    void ShowCantidad(int index);
    void ShowTipo();
    void Changed();

    bool busy_ = false;
    char tipo_ = 'P';
    int32_t paquete_ = 0;
    int32_t oferta_ = 0;
    std::array<int32_t, kCantidades> guardadas_{};
    std::array<TQGroupBox*, 3> grupos_{};
    TLabel* paqueteLabel_ = nullptr;
    TLabel* ofertaLabel_ = nullptr;
    TPqBox* paqueteBox_ = nullptr;
    TDeBox* ofertaBox_ = nullptr;
    std::array<TLabel*, kCantidades> labels_{};
    std::array<TNEdit*, kCantidades> cantidades_{};
    bool layingOut_ = false;
};

class TObservPanel : public TQPanel {
public:
    explicit TObservPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // Appends one line, cut to 255 characters.
    void AddLinea(const std::string& text);
    TMemo* Texto() const { return texto_; }

private:
    TMemo* texto_ = nullptr;
};
