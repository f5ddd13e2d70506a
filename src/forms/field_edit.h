// The text box of the data-entry screens: every character that reaches it, typed, pasted,
// dropped or committed by an input method, passes the key filter of its field first, or the
// box's own filter when it has one (the boxes of dialogs that are no fields of CUR_FORM).
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <functional>
#include <string>

namespace forms {

class FieldEdit : public QLineEdit {
  public:
    explicit FieldEdit(QWidget* parent = nullptr);

    // A filter of the box's own (character code and the text before it in; the code to
    // insert, 0 when the key is swallowed, out), used in place of the field's mode.
    using KeyFilter = std::function<int(int code, const std::string& text)>;
    void set_key_filter(KeyFilter key_filter);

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
    int filter(int code, const std::string& text) const;

    KeyFilter own_filter_;
};

}  // namespace forms
