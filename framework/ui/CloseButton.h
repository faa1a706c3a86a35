// The button row of a dialog that only shows something: one button
// "Schließen" that closes it, as Esc does.
#pragma once

class QDialog;
class QDialogButtonBox;

QDialogButtonBox *NewCloseButtonBox(QDialog &dialog);
