// The operator port of the desktop program: real message boxes under the program's title
// "EDI処理履歴照会", window events let run, and the immediate end of the program.
#pragma once

#include "platform/operator_port.h"

namespace screens {

class QtOperatorPort : public platform::OperatorPort {
  public:
    platform::Button message(const platform::MessageRequest& request) override;
    void process_events() override;
    [[noreturn]] void end_program(int exit_code) override;
};

}  // namespace screens
