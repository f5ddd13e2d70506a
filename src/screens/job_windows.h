// The small windows the jobs show through the operator port: the busy window SUB_FRM while
// an outside program runs, and the mail transfer's progress list G4755653.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;

namespace screens {

// SUB_FRM: caption "G4725256", one label Label1 reading "処理中".
class SUB_FRM : public QWidget {
    Q_OBJECT
  public:
    explicit SUB_FRM(QWidget* parent = nullptr);
    QLabel* Label1;
};

// G4755653: caption "メール送受信", the label "メール送受信中・・・" and the list Lst_Hyoji
// that receives one line per step of the transfer.
class G4755653 : public QWidget {
    Q_OBJECT
  public:
    explicit G4755653(QWidget* parent = nullptr);
    QLabel* Label1;
    QListWidget* Lst_Hyoji;
};

}  // namespace screens
