// Sizes and places in twips as the windows were designed (15 twips to a pixel).
#include "screens/job_windows.h"

#include <QLabel>
#include <QListWidget>

#include "forms/screen_style.h"
#include "screens/twips.h"

namespace screens {
namespace {

// The point size is applied in either case; when no family is found for the name, the font keeps
// the application's default family.
QFont designed_font(const char* name, int points) {
    QFont f;
    if (auto family = forms::font_family_from_text(name)) f.setFamily(*family);
    f.setPointSize(points);
    return f;
}

}  // namespace

// With Qt::Window the form is a window of its own even when it has a parent. At 15 twips to a
// pixel it measures 200 by 80.
SUB_FRM::SUB_FRM(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("SUB_FRM");
    setWindowTitle("G4725256");
    setFixedSize(px(3000), px(1200));
    Label1 = new QLabel("処理中", this);
    Label1->setObjectName("Label1");
    Label1->setFont(designed_font("ＭＳ ゴシック", 12));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setTextFormat(Qt::PlainText);
    // The label fills the whole window. It reads width() and height(), so the fixed size has to be
    // set before this line.
    Label1->setGeometry(0, 0, width(), height());
}

G4755653::G4755653(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("G4755653");
    setWindowTitle("メール送受信");
    setFixedSize(px(4470), px(2085));
    Label1 = new QLabel("メール送受信中・・・", this);
    Label1->setObjectName("Label1");
    Label1->setFont(designed_font("ＭＳ Ｐゴシック", 20));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setGeometry(px(90), px(120), px(4305), px(495));
    Lst_Hyoji = new QListWidget(this);
    Lst_Hyoji->setObjectName("Lst_Hyoji");
    Lst_Hyoji->setFont(designed_font("ＭＳ ゴシック", 9));
    // The list ends at 690 + 1320 = 2010 of the window's 2085 twips, which leaves a 5 pixel margin
    // below it.
    Lst_Hyoji->setGeometry(px(60), px(690), px(4365), px(1320));
}

}  // namespace screens
