// TDBMemo: a multi-line edit bound to one field of a data source, for the
// free notes of a record.  A memo field's content is read and written through
// the dataset's blob stream (the field's Text and SetText open one); a text
// field works the same way.  Lines end in CR LF in the field, as the program
// keeps texts, and in LF in the widget.  Typing, Esc and the hand-over of
// pending input follow the rules in FieldControl.h; the memo always shows
// the content itself, never a field's "(MEMO)" display text.
#pragma once

#include "framework/ui/FieldControl.h"

#include <QPlainTextEdit>

#include <string>

class TDBMemo : public QPlainTextEdit {
public:
    explicit TDBMemo(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return FControl.Link().DataSource(); }
    void SetDataSource(TDataSource *source);
    const std::string &DataField() const { return FControl.Link().FieldName(); }
    void SetDataField(std::string name);
    TField *Field() const { return FControl.Field(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TFieldControl FControl;
    // Set while the memo puts the field's text in: not a person's change.
    bool FShowing = false;

    void showText(const std::string &text, bool readOnly);
    std::string input() const;
};
