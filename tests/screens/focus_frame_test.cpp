// The focus frame follows the keyboard focus among a window's grids and buttons, lies just
// outside the focused control, and leaves the controls' own colours alone.
#include "screens/focus_frame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "main_window_fixture.h"

namespace {

TEST(FocusFrame, FollowsTheFocusAmongGridsAndButtonsAndLeavesTheirColours) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    auto* grid = new QTableView(&window);
    auto* button = new QPushButton("復元", &window);
    for (QWidget* w :
         {static_cast<QWidget*>(box), static_cast<QWidget*>(grid), static_cast<QWidget*>(button)}) {
        layout->addWidget(w);
    }
    QPalette coloured = grid->palette();
    coloured.setColor(QPalette::Base, QColor(255, 255, 192));  // as EDI.ini may set it
    grid->setPalette(coloured);
    auto* frame = new screens::FocusFrame(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        const char* name;
        QWidget* focused;
        QWidget* framed;  // nullptr: no frame
    };
    for (const Case& c : {Case{"grid", grid, grid}, Case{"button", button, button},
                          Case{"text box", box, nullptr}, Case{"grid again", grid, grid}}) {
        c.focused->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->target(), c.framed) << c.name;
        EXPECT_EQ(frame->isVisible(), c.framed != nullptr) << c.name;
        if (!c.framed) continue;
        const QRect control(c.framed->mapTo(&window, QPoint(0, 0)), c.framed->size());
        EXPECT_TRUE(frame->geometry().contains(control)) << c.name;
        EXPECT_EQ(frame->geometry(), control.adjusted(-2, -2, 2, 2)) << c.name;
    }
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(255, 255, 192));
}

}  // namespace
