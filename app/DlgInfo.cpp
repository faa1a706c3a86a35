/*
 * Builds the fixed-size info dialog and fills it from the program file's version strings. The
 * constructor places a raised frame, a logo label, three centred bold lines and an OK button.
 * FormCreate then fills the lines through ReadVersionString, which turns every failure into empty
 * text. FormCreate also sets the logo, and raises when the picture is missing, so the dialog is
 * never built without it.
 */
#include "app/DlgInfo.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

#include "framework/Exceptions.h"
#include "framework/Messages.h"
#include "framework/ui/QtText.h"
#include "platform/VersionInfo.h"

std::string ReadVersionString(const std::string &fileName, const char *key)
{
    try {
        // No version information, or an empty block, gives an empty text.
        const std::optional<std::string> info = platform::FileVersionInfo(fileName);
        if (!info || info->empty())
            return {};
        // The key is appended to the fixed table path, for example "CompanyName"; a value the
        // table lacks becomes empty through value_or.
        return platform::VerQueryValue(*info, std::string("\\StringFileInfo\\040904E4\\") + key).value_or("");
    } catch (...) {
        return {};
    }
}

namespace {

// Each of the three lines has the same left edge (150) and width (258), and only top differs, so
// they stack beside the logo.
QLabel *versionLabel(QWidget *parent, int top)
{
    auto *label = new QLabel(parent);
    label->setGeometry(150, top, 258, 19);
    label->setAlignment(Qt::AlignCenter);
    QFont font("Arial");
    font.setPixelSize(17);
    font.setBold(true);
    label->setFont(font);
    // A longer text is cut at the label's edges.
    label->setWordWrap(false);
    // The ignored horizontal policy keeps the width at 258 whatever the text's length.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

} // namespace

TDlgInfo::TDlgInfo(QWidget *owner, const std::string &programFile) : QDialog(owner)
{
    setObjectName("DlgInfo");
    setWindowTitle("Info");
    setFixedSize(436, 264);
    QFont font("MS Sans Serif");
    font.setPixelSize(14);
    font.setBold(true);
    setFont(font);

    bvInfo = new QFrame(this);
    bvInfo->setObjectName("bvInfo");
    bvInfo->setFrameStyle(QFrame::Box | QFrame::Raised);
    bvInfo->setGeometry(10, 10, 411, 195);
    ImInfo = new QLabel(this);
    ImInfo->setObjectName("ImInfo");
    ImInfo->setGeometry(23, 24, 114, 153);
    lbInfoZ1 = versionLabel(this, 27);
    lbInfoZ1->setObjectName("lbInfoZ1");
    lbInfoZ2 = versionLabel(this, 92);
    lbInfoZ2->setObjectName("lbInfoZ2");
    lbInfoZ3 = versionLabel(this, 156);
    lbInfoZ3->setObjectName("lbInfoZ3");
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    OKBtn->setGeometry(169, 218, 104, 33);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TDlgInfo::OKBtnClick);

    // This runs only after every label exists, since it writes into them.
    FormCreate(programFile);
    OKBtn->setFocus();
}

void TDlgInfo::FormCreate(const std::string &programFile)
{
    lbInfoZ1->setText(toQString(ReadVersionString(programFile, "CompanyName")));
    // When both strings are empty, this line shows a lone space.
    lbInfoZ2->setText(toQString(ReadVersionString(programFile, "InternalName") + " " +
                                ReadVersionString(programFile, "FileVersion")));
    lbInfoZ3->setText(toQString(ReadVersionString(programFile, "LegalCopyRight")));
    QPixmap logo(":/LOGO");
    // A null pixmap means the resource is absent.
    if (logo.isNull())
        throw EResNotFound(FormatMessage(Messages().resourceNotFound, {"LOGO"}));
    ImInfo->setPixmap(logo);
    // The control takes the picture's size.
    ImInfo->resize(logo.size());
}

void TDlgInfo::OKBtnClick() { accept(); }
