// While a job chain runs, the windows take no mouse, key, input-method or dropped input and
// ignore close requests; only the modal box or dialog that the operator port has open takes
// input, together with the lists and menus it opens for its boxes.
// Installed on the application by the Qt operator port while its job-running state is set.
#pragma once

#include <QObject>

namespace screens {

class JobInputGuard : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace screens
