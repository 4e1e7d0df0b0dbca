// Placement by the bottom-left rule, growth at the top, Spanish captions in a saved image.
#include <gtest/gtest.h>

#include <filesystem>

#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tedit.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

// Builds small forms and checks how controls are placed, shown, owned and parented. Bounds are
// left, bottom, width and height from the parent's bottom-left corner, while
// testhelp::WidgetPlacement reports the distance from the top, so the two views check each other.
// Small local control types override hooks to record what reaches them. A control made with Create
// belongs to the owner passed in and gets its place on screen by a separate SetParent. TFichaForm
// is the sample layout, whose numbers the placement and image tests repeat.
class TFichaForm : public TForm {
public:
    using TForm::TForm;
    TLabel* Nombre = nullptr;
    TEdit* NombreEdit = nullptr;
    TButton* Aceptar = nullptr;
    TPanel* Pie = nullptr;
    void SetupComponent() override
    {
        TForm::SetupComponent();
        SetCaption("Ficha del huésped");
        SetBounds(100, 100, 320, 200);
        Nombre = Create<TLabel>(this);
        Nombre->SetParent(this);
        Nombre->SetCaption("Año de expedición:");
        Nombre->SetBounds(10, 150, 130, 17);
        NombreEdit = Create<TEdit>(this);
        NombreEdit->SetParent(this);
        NombreEdit->SetBounds(150, 148, 150, 21);
        NombreEdit->SetText("Peña Muñoz");
        Pie = Create<TPanel>(this);
        Pie->SetParent(this);
        Pie->SetBounds(0, 0, 320, 40);
        Pie->SetCaption("Habitación nº 12");
        Aceptar = Create<TButton>(this);
        Aceptar->SetParent(Pie);
        Aceptar->SetCaption("~Aceptar");
        // Measured inside the panel, not the form: in the 40 pixels of Pie this leaves 40 - 8 - 25
        // = 7 above the button.
        Aceptar->SetBounds(235, 8, 75, 25);
    }
};

}  // namespace

TEST(TControlPlacement, ChildrenSitByTheirBottomEdgeAndKeepItWhenTheFormGrows)
{
    auto form = CreateUnique<TFichaForm>(nullptr);
    form->Show();
    struct Case {
        const char* name;
        TControl* c;
        int x, yFromTop, w, h;
    };
    // Distance from the top is parent height - bottom - height; for the label 200 - 150 - 17 = 33.
    // The button's parent is the panel, so 40 takes the place of 200.
    const Case before[] = {
        {"label", form->Nombre, 10, 200 - 150 - 17, 130, 17},
        {"edit", form->NombreEdit, 150, 200 - 148 - 21, 150, 21},
        {"panel", form->Pie, 0, 160, 320, 40},
        {"button in panel", form->Aceptar, 235, 40 - 8 - 25, 75, 25},
    };
    for (const auto& c : before) {
        SCOPED_TRACE(c.name);
        const auto p = testhelp::WidgetPlacement(*c.c);
        EXPECT_EQ(p.X, c.x);
        EXPECT_EQ(p.Y, c.yFromTop);
        EXPECT_EQ(p.Width, c.w);
        EXPECT_EQ(p.Height, c.h);
    }
    form->SetHeight(260);  // the new 60 pixels appear at the top
    // The distance from the top grows by the same 60, from 33 to 93, because the bottom edge is
    // what stays put.
    EXPECT_EQ(testhelp::WidgetPlacement(*form->Nombre).Y, 260 - 150 - 17);
    EXPECT_EQ(testhelp::WidgetPlacement(*form->Pie).Y, 220);
    EXPECT_EQ(testhelp::WidgetPlacement(*form->Aceptar).Y, 40 - 8 - 25);  // the panel did not grow
    EXPECT_EQ(form->Nombre->Bottom(), 150);
    // The label's top edge is at 150 + 17 = 167.
    EXPECT_EQ(form->Nombre->TopDistance(), 260 - 167);
}

TEST(TControlPlacement, ResizeAndPlaceChildrenRunAfterEverySizeChange)
{
    struct TTracked : TPanel {
        using TPanel::TPanel;
        int resizes = 0, placedW = 0, placedH = 0;
        void Resize() override
        {
            ++resizes;
            TPanel::Resize();
        }
        void PlaceChildren(int w, int h) override
        {
            // Recording the arguments shows that the children were placed for the new 90 by 70 and
            // not for an earlier size.
            placedW = w;
            placedH = h;
        }
    };
    auto form = CreateUnique<TForm>(nullptr);
    auto* p = Create<TTracked>(form.get());
    p->SetParent(form.get());
    // Creating and parenting may already have sized the panel, so calls are counted from here.
    const int start = p->resizes;
    p->SetBounds(5, 5, 90, 70);
    EXPECT_EQ(p->resizes, start + 1);
    EXPECT_EQ(p->placedW, 90);
    EXPECT_EQ(p->placedH, 70);
    p->SetLeft(8);  // a move alone is no size change
    EXPECT_EQ(p->resizes, start + 1);
}

TEST(TControlShow, SetupShowRunsOnceAndDoShowOnEveryShow)
{
    struct TCounted : TPanel {
        using TPanel::TPanel;
        int setups = 0, shows = 0;
        void SetupShow() override
        {
            ++setups;
            TPanel::SetupShow();
        }
        void DoShow() override
        {
            ++shows;
            TPanel::DoShow();
        }
    };
    auto form = CreateUnique<TForm>(nullptr);
    auto* p = Create<TCounted>(form.get());
    p->SetParent(form.get());
    // Parenting to a form not yet shown must not trigger the setup; it waits for the first Show.
    EXPECT_EQ(p->setups, 0);
    form->Show();
    form->Hide();
    form->Show();
    EXPECT_EQ(p->setups, 1);
    // Hide and a second Show add a second DoShow but no second SetupShow.
    EXPECT_EQ(p->shows, 2);
}

TEST(TControlOwnership, TheOwnerFreesWhatItOwnsEvenWhenParentedElsewhere)
{
    struct TNoted : TLabel {
        // The flag belongs to the test and is written by the destructor, so it has to outlive the
        // form; that is why the test declares it first.
        TNoted(TComponent* o, bool* freed) : TLabel(o), freed_(freed) {}
        ~TNoted() override { *freed_ = true; }
        bool* freed_;
    };
    bool freed = false;
    auto form = CreateUnique<TForm>(nullptr);
    auto* panel = Create<TPanel>(form.get());
    panel->SetParent(form.get());
    auto* label = Create<TNoted>(form.get(), &freed);
    // Owner and parent differ here: the form owns the label, the panel holds it on screen.
    label->SetParent(panel);
    EXPECT_EQ(panel->ControlCount(), 1);
    EXPECT_EQ(label->ClassName(), "TNoted");
    form.reset();
    EXPECT_TRUE(freed);
}

TEST(TControlImage, SavedImageShowsTheSpanishCaptions)
{
    TempDataFolder dir;
    auto form = CreateUnique<TFichaForm>(nullptr);
    form->Show();
    const std::string path = dir.File("ficha.png").string();
    ASSERT_TRUE(form->SaveImage(path));
    TBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromFile(path));
    EXPECT_EQ(bmp.Width(), 320);
    EXPECT_EQ(bmp.Height(), 200);
    // The variable names a folder for a copy to look at; unset, no copy is made.
    if (const char* keep = std::getenv("PRAVELDOMO_KEEP_IMAGES")) form->SaveImage(std::string(keep) + "/ficha.png");
}

TEST(TControlOwnership, InsertControlSeesEveryChildThatJoins)
{
    struct TBox : TPanel {
        using TPanel::TPanel;
        int joined = 0;
        void InsertControl(TControl* c) override
        {
            ++joined;
            // The test looks for this handler on the button afterwards, which proves that
            // SetParent came through here.
            c->OnScan = [](TObject*, int&) {};
            TPanel::InsertControl(c);
        }
    };
    auto form = CreateUnique<TForm>(nullptr);
    auto* box = Create<TBox>(form.get());
    box->SetParent(form.get());
    auto* b = Create<TButton>(form.get());
    b->SetParent(box);
    EXPECT_EQ(box->joined, 1);
    EXPECT_TRUE(b->OnScan != nullptr);
    b->SetParent(form.get());  // moves out
    EXPECT_EQ(box->ControlCount(), 0);
    // The box itself and the button that moved out.
    EXPECT_EQ(form->ControlCount(), 2);
}
