// TDlgInfo: the modal info dialog with the program's logo and three lines of
// its version information: the maker, the program's name with its version,
// and the legal notice.
#pragma once

#include <QDialog>

#include <string>

class QFrame;
class QLabel;
class QPushButton;

// The value of key in the version table "040904E4" of the file at fileName
// (UTF-8); empty when the file has no version information, the table or key
// is missing, or reading fails.  Never raises.
std::string ReadVersionString(const std::string &fileName, const char *key);

class TDlgInfo : public QDialog {
    Q_OBJECT

public:
    // programFile: the running program's file, whose version information the
    // labels show.  Raises the framework's resource error when the program
    // has no "LOGO" picture.
    TDlgInfo(QWidget *owner, const std::string &programFile);

    QFrame *bvInfo = nullptr;
    QLabel *ImInfo = nullptr;
    QLabel *lbInfoZ1 = nullptr;
    QLabel *lbInfoZ2 = nullptr;
    QLabel *lbInfoZ3 = nullptr;
    QPushButton *OKBtn = nullptr;

private:
    void FormCreate(const std::string &programFile);
    void OKBtnClick();
};
