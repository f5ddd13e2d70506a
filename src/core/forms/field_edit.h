// The text box of the data-entry screens: every character that reaches it, typed, pasted,
// dropped or committed by an input method, passes the key filter of its field first.
#pragma once

#include <QClipboard>
#include <QLineEdit>

namespace forms {

class FieldEdit : public QLineEdit {
  public:
    explicit FieldEdit(QWidget* parent = nullptr);

    // Inserts the text at the caret as if typed, character by character through the key
    // filter; line breaks and other control characters are dropped.
    void insert_filtered(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void paste_filtered(QClipboard::Mode mode);
};

}  // namespace forms
