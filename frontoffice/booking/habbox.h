// THabBox: the group "Habitaciones asignadas": one button per room the planning gives a booking
// on its arrival day (or on the planning's first day for an earlier arrival), in rows as wide as
// the box.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/foundation/windows/qpanel.h"

class TPlanning;
class TRes;
class TQButton;

class THabBox : public TQGroupBox {
public:
    explicit THabBox(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // The rooms of the booking in the planning's room order.
    void SetRes(const TPlanning& planning, const TRes& res);
    const std::vector<int32_t>& Habitaciones() const { return habitaciones_; }
    const std::vector<TQButton*>& Botones() const { return botones_; }

private:
    std::vector<int32_t> habitaciones_;
    std::vector<TQButton*> botones_;
    bool arranging_ = false;
};
