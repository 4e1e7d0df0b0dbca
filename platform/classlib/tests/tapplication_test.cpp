// The application object's start: Qt's own texts in Spanish. This test reaches Qt directly, as
// only the class library's tests may.
#include "platform/classlib/tapplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(TApplicationStart, QtsOwnTextsAreSpanish)
{
    // Pins context menus and standard buttons that spoke English beside Spanish program texts.
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    std::vector<std::string> actions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) actions.push_back(a->text().section('\t', 0, 0).toStdString());  // no shortcut
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front(), "&Deshacer");
    for (const char* english : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
        EXPECT_EQ(std::find(actions.begin(), actions.end(), english), actions.end()) << english;

    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), "Cancelar");
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), "&Sí");
}

}  // namespace
