// The program's texts (Windows-1252 bytes) as Qt's strings and back, for
// every place a text crosses into or out of a widget.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// A character Windows-1252 cannot hold becomes '?' on the way back.
QString toQString(std::string_view text);
std::string fromQString(const QString &text);
