// Standard dialogs over QFileDialog, QColorDialog and QPrintDialog.
#include "platform/classlib/tdialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tprinter.h"

// Execute carries the caller's Info to the main thread, where either the application's hook or a
// Qt dialog reads it and fills in the answer in place. Info.Kind chooses the Qt dialog. When that
// dialog is cancelled, Info keeps the values it came with, so callers read it only after a true
// result. File filters travel as one bar-separated string, which is split into pairs and rebuilt
// in Qt's form.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // An empty filter yields no parts at all. A start equal to the size is still allowed, so a
    // closing bar gives one last empty part.
    while (start <= filter.size() && !filter.empty()) {
        const size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> out;
    // Parts are taken two at a time and an unpaired last one is dropped: "A|*.A|B" gives just (A,
    // *.A).
    for (size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
    return out;
}

namespace {

bool RunQtDialog(TDialogInfo& info)
{
    switch (info.Kind) {
    case TDialogKind::Open:
    case TDialogKind::Save: {
        QStringList filters;
        for (const auto& [text, pattern] : SplitFilter(info.Filter)) {
            QString p = ToQ(pattern);
            // Qt separates the patterns of one filter with spaces, so "*.XLS;*.CSV" becomes "*.XLS
            // *.CSV" inside the parentheses.
            p.replace(QLatin1Char(';'), QLatin1Char(' '));
            filters << ToQ(text) + QStringLiteral(" (") + p + QLatin1Char(')');
        }
        QFileDialog dlg(nullptr, ToQ(info.Title), ToQ(info.InitialDir));
        dlg.setAcceptMode(info.Kind == TDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(info.Kind == TDialogKind::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dlg.setNameFilters(filters);
        // FilterIndex counts from 1, so 2 selects filters[1]; an index out of range leaves Qt's
        // own choice.
        if (info.FilterIndex >= 1 && info.FilterIndex <= filters.size()) dlg.selectNameFilter(filters[info.FilterIndex - 1]);
        if (!info.FileName.empty()) dlg.selectFile(ToQ(info.FileName));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
        info.FileName = FromQ(dlg.selectedFiles().first());
        // indexOf gives -1 when the name is not in the list, which is stored as 0.
        info.FilterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
        return true;
    }
    case TDialogKind::Color: {
        const QColor c = QColorDialog::getColor(ToQColor(info.Color), nullptr, ToQ(info.Title));
        // getColor returns an invalid colour when the user cancels.
        if (!c.isValid()) return false;
        info.Color = FromQColor(c);
        return true;
    }
    case TDialogKind::Print: {
        QPrinter printer;
        QPrintDialog dlg(&printer);
        if (dlg.exec() != QDialog::Accepted) return false;
        const auto list = TPrinter::Printers();
        const std::string name =
            printer.outputFormat() == QPrinter::PdfFormat ? TPrinter::PdfPrinterName : FromQ(printer.printerName());
        // A printer name that is not in the list leaves PrinterIndex as it was.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == name) info.PrinterIndex = static_cast<int>(i);
        info.Copies = printer.copyCount();
        return true;
    }
    }
    return false;
}

}  // namespace

bool TOpenDialog::Execute()
{
    bool ok = false;
    RunOnMainThread([&] {
        if (Application && Application->OnDialog) ok = Application->OnDialog(Info);
        else ok = RunQtDialog(Info);
    });
    return ok;
}
