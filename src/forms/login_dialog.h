// The frame shared by the operator login and password-change dialogs: caption, text boxes
// with their tab indexes and the form's key filter, the key preview (the form's key-down
// handler sees every key before the box), the key-up auto-tab of the boxes that have one,
// focus colour and whole-text selection, centring on load, and unloading.
#pragma once

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/field_edit.h"
#include "forms/focus_colour.h"
#include "forms/screen_style.h"

namespace forms {

class OperatorDialog : public QWidget {
    Q_OBJECT
  public:
    // `swallowed` are the characters the form's key press refuses in every box.
    OperatorDialog(const char* form_id, std::u32string swallowed, QWidget* parent = nullptr);

    // The tab index of one of the form's boxes; -1 for any other control.
    std::int16_t tab_index_of(const QWidget* control) const;
    // The form's box that has the focus; nullptr when the focus is elsewhere.
    FieldEdit* active_box() const;
    // Unloads the form: it closes, its unload handler runs, the form forgets what it holds
    // (shown again it comes up as designed) and unloaded() follows.
    void unload();
    // Between its load (first shown) and its unload.
    bool is_loaded() const { return loaded_; }
    // Styles the form's controls from SETTING, its background unless `back` is Keep (false
    // when a value cannot be applied); the box that has the focus keeps its focus colour.
    bool restyle(FormBack back);

  signals:
    void unloaded();

  protected:
    // A text box of the form: password boxes echo "*"; `auto_tab` boxes run the form's
    // auto-tab on key release.
    FieldEdit* add_box(const char* name, std::int16_t tab_index, int max_length, bool password,
                       bool auto_tab, const QRect& geometry);
    QLabel* add_label(const char* name, const QString& caption, const QRect& geometry);

    // The box that the auto-tab works on after a key release: the active box when the key is
    // one it looks at, the form is visible and the box is typed full (exactly its maximum
    // number of characters with the caret at the end, the whole text or only the last
    // character selected); nullptr otherwise.
    FieldEdit* typed_full_box(int key_code) const;
    // Selects the whole text of the box that has the focus (a field in error).
    void select_active_text();
    // Gives the focus to a box as the form's own moves do.
    static void move_to(QWidget* box);

    virtual void key_down(int key_code, int shift) = 0;
    virtual void auto_tab(int key_code) = 0;
    // The form's unload handler.
    virtual void on_unload() {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Box {
        FieldEdit* box;
        std::int16_t tab_index;
        bool auto_tab;
    };
    const Box* box_entry(const QWidget* control) const;
    void forget_contents();

    std::u32string swallowed_;
    std::vector<Box> boxes_;
    FocusColour focus_colour_;
    bool loaded_ = false;
};

}  // namespace forms
