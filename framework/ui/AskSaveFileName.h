// Asking a person for the file to save to, as QFileDialog::getSaveFileName
// does: the caption, the suggested name and the filter of file types; empty
// when the person cancels.  A window that saves keeps one of these, so tests
// can answer in the person's place.
#pragma once

#include <QFileDialog>
#include <QString>

#include <functional>

using TAskSaveFileName =
    std::function<QString(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)>;

// Qt's own file dialog.
inline QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                               const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}
