/*
 * Both directions pass through UTF-8: the cp1252 helpers recode Windows-1252 bytes to UTF-8 for Qt
 * and back.
 */
#include "framework/ui/QtText.h"

#include "text/Cp1252.h"

QString toQString(std::string_view text)
{
    const std::string utf8 = cp1252::toUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string fromQString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return cp1252::fromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}
