/*
 * Fills the two registries from which windows are created by class name. RegisterConfigClasses
 * first gives the notebook's pages to FijosPages, through one template, and then adds three
 * classes to the general class registry. What is stored each time is a name with a small factory,
 * so no window is created here. The names are plain strings looked up elsewhere, so renaming a
 * class does not carry over to them by itself.
 */
#include "frontoffice/config/configclasses.h"

#include <memory>

#include "frontoffice/config/codetablepages.h"
#include "frontoffice/config/colorpanel.h"
#include "frontoffice/config/ehpanel.h"
#include "frontoffice/config/etpanel.h"
#include "frontoffice/config/ffpanel.h"
#include "frontoffice/config/fijosform.h"
#include "frontoffice/config/fipanel.h"
#include "frontoffice/config/gepanel.h"
#include "frontoffice/config/hdpanel.h"
#include "frontoffice/config/htpanel.h"
#include "frontoffice/config/impanel.h"
#include "frontoffice/config/oppanel.h"
#include "frontoffice/config/pqpanel.h"
#include "frontoffice/config/sapanel.h"
#include "frontoffice/config/tipanel.h"
#include "frontoffice/config/wzpanel.h"
#include "frontoffice/config/xepanel.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/masterdata/autopanel.h"

namespace {
template <class T> void RegisterPage(const char* name)
{
    // The object is created without an owner and handed over in a unique_ptr, so whoever asks for
    // the page owns it. The class is fixed by the template argument, which is why the lambda
    // captures nothing.
    FijosPages().Register(name, [] { return std::unique_ptr<TControl>(Create<T>(nullptr)); });
}
}  // namespace

void RegisterConfigClasses()
{
    RegisterPage<TImPanel>("TImPanel");
    RegisterPage<TTiPanel>("TTiPanel");
    RegisterPage<TMlPanel>("TMlPanel");
    RegisterPage<TTnPanel>("TTnPanel");
    RegisterPage<TUbPanel>("TUbPanel");
    RegisterPage<TChPanel>("TChPanel");
    RegisterPage<TNtPanel>("TNtPanel");
    RegisterPage<TPoPanel>("TPoPanel");
    RegisterPage<TTlPanel>("TTlPanel");
    RegisterPage<TDePanel>("TDePanel");
    RegisterPage<TAutoPanel>("TAutoPanel");
    RegisterPage<TXePanel>("TXePanel");
    RegisterPage<TFiPanel>("TFiPanel");
    RegisterPage<TColorPanel>("TColorPanel");
    RegisterPage<TFfPanel>("TFfPanel");
    RegisterPage<TPqPanel>("TPqPanel");
    RegisterPage<TWzPanel>("TWzPanel");
    RegisterPage<TOpPanel>("TOpPanel");
    RegisterPage<TEtPanel>("TEtPanel");
    RegisterPage<TGePanel>("TGePanel");
    RegisterPage<THtPanel>("THtPanel");
    RegisterPage<THdPanel>("THdPanel");
    RegisterPage<TEhPanel>("TEhPanel");
    RegisterPage<TSaPanel>("TSaPanel");
    // This registry returns TObject pointers instead of TControl, so a class listed in both needs
    // a second factory.
    TClassRegistry& registry = ClassRegistry();
    registry.Register("TFijosForm", [] { return std::unique_ptr<TObject>(Create<TFijosForm>(nullptr)); });
    registry.Register("TUbPanel", [] { return std::unique_ptr<TObject>(Create<TUbPanel>(nullptr)); });
    registry.Register("THdPanel", [] { return std::unique_ptr<TObject>(Create<THdPanel>(nullptr)); });
}
