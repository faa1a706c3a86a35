// TDBEdit: a one-line edit bound to one field of a data source.  It shows the
// field's display text, and its edit text while it has the focus; it takes at
// most the field's size in characters; typing goes through the field link
// (the data source's AutoEdit decides in browse); Esc puts the field's value
// back.  The rules it shares with the memo are in FieldControl.h.
#pragma once

#include "framework/ui/FieldControl.h"

#include <QLineEdit>

#include <string>

class TDBEdit : public QLineEdit {
public:
    explicit TDBEdit(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return FControl.Link().DataSource(); }
    void SetDataSource(TDataSource *source);
    const std::string &DataField() const { return FControl.Link().FieldName(); }
    void SetDataField(std::string name);
    // The field shown, while the dataset is open.
    TField *Field() const { return FControl.Field(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TFieldControl FControl;

    void showText(const std::string &text, bool readOnly);
};
