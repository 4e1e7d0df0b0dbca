/*
 * Puts a header strip, a log panel and an exit bar in one window and feeds them a booking: the
 * agency and the header record go to the strip, the locator to the panel, which then starts its
 * reader. A new header is followed by a fresh layout, because the form is arranged from the size
 * of the panel's grid.
 */
#include "frontoffice/stay/logform.h"

#include <algorithm>

#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/stay/logpanel.h"
#include "frontoffice/stay/stripform.h"

TLogForm::TLogForm(TComponent* owner) : TQForm(owner) {}

void TLogForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Historico");
    CreateStripParts(*this, ExitBar, Header);
    Panel = Create<TLogPanel>(this);
    Panel->SetParent(this);
    Panel->FilasFijas = true;
    Panel->ExitBar = ExitBar;
    Resize();
}

void TLogForm::SetRedodid(const TRedodid& redodid)
{
    SetAgRecord(redodid.GetAgRecord());
    SetEgRecord(redodid.GetEgRecord());
}

void TLogForm::SetAgRecord(const AG_RECORD& agencia) { Header->SetAgencia(agencia); }

void TLogForm::SetEgRecord(const EG_RECORD& cabecera)
{
    Header->SetRedodid(cabecera);
    // Must be set before SetLocalizador, which runs SetModo('R') and reads this flag there to give
    // the grid its fixed rows.
    Panel->FilasFijas = true;
    Panel->SetLocalizador(cabecera.Localizador);
    Resize();
}

void TLogForm::ShowRedodid(const TRedodid& redodid)
{
    SetRedodid(redodid);
    ShowModal();
}

void TLogForm::Resize()
{
    if (!ExitBar || !Header || !Panel) return TQForm::Resize();
    // A Resize raised while the parts are being arranged skips this block and goes straight to the
    // base class.
    if (!arranging_) {
        arranging_ = true;
        TQPageGrid* grid = Panel->Grid();
        ArrangeStripForm(*this, *ExitBar, *Header, *Panel, grid ? grid->Width() : 0, grid ? grid->Height() : 0);
        arranging_ = false;
    }
    TQForm::Resize();
}
