// Address labels on sheets of adhesive labels: TEtiquetaThread lays the labels of one row side by
// side in four text lines and prints the rows with the sheet's margins and page breaks (the
// geometry of the workstation key etiquetadef); TEtiquetasClientes, TEtiquetasAgencias and
// TEtiquetasEmpresas (listings 47, 49, 51) walk their file, filter it as the master-data lists do
// and place one label per partner.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/listings/engine/etiquetakey.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoEtiquetasClientes = 47;
inline constexpr int32_t kListadoEtiquetasAgencias = 49;
inline constexpr int32_t kListadoEtiquetasEmpresas = 51;
inline constexpr char kEtiquetasNoDefinidas[] = "Formato de etiquetas no definido (Definir etiquetas)";

class TEtiquetaThread : public TListThread {
public:
    // Reads the sheet from etiquetadef, no page headers, the page as long as a sheet.
    TEtiquetaThread();

    int32_t LinesPerLabel = 0;
    int32_t ColumnsPerLabel = 0;
    int32_t LabelsPerRow = 0;
    int32_t LabelsPerColumn = 0;
    int32_t MarginLines = 0;
    int32_t MarginColumns = 0;

    // The row being filled and where its next label goes (column 1-based).
    const std::u32string& RowLine(int line) const { return rowLines_[static_cast<size_t>(line - 1)]; }
    int32_t LabelColumn() const { return labelColumn_; }

protected:
    // The geometry can hold a label; otherwise the user is told and nothing is printed.
    bool SheetDefined() const;
    void ClearRow();
    // The text over line 1..4 of the row from the column on; past column 255 it is lost.
    void PutText(int line, int32_t column, std::string_view text);
    // The four lines of one label at the label's column, then the next label.
    void PutLabel(std::string_view l1, std::string_view l2, std::string_view codigo, std::string_view ciudad,
                  std::string_view l4);
    void NextLabel();
    void FlushRow();
    // The last row, when it holds a label.
    void FlushLast();
    // The partner has a booking arriving on or after the date (EGCLFE, EGAGFE or EGEMFE).
    static bool ConActividad(const char* indice, int32_t numero, uint16_t fecha);

private:
    std::array<std::u32string, 4> rowLines_;
    int32_t rowsOnPage_ = 0;
    int32_t labelInRow_ = 0;
    int32_t labelColumn_ = 0;
};

class TEtiquetasClientes : public TEtiquetaThread {
public:
    int32_t TipoCliente = 0;
    int32_t Procedencia = 0;
    int32_t Mailing = 0;
    char Orden = 'U';
    int32_t Estado = 0;
    uint16_t FechaActividad = 0;

protected:
    void Execute() override;
};

class TEtiquetasAgencias : public TEtiquetaThread {
public:
    char Orden = 'U';
    int32_t Estado = 0;
    int32_t Mailing = 0;
    uint16_t FechaActividad = 0;

protected:
    void Execute() override;
};

class TEtiquetasEmpresas : public TEtiquetaThread {
public:
    int32_t Estado = 0;
    char Orden = 'U';
    uint16_t FechaActividad = 0;
    int32_t Mailing = 0;

protected:
    void Execute() override;
};
