#pragma once
// The ANSI code page of the system: Windows-1252, with our own table both ways so the
// result never depends on the host's codecs.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace plat {

QChar AnsiToChar(unsigned char byte);
// The byte of a character; '?' when the code page has none.
char CharToAnsi(char32_t codePoint);

QString AnsiToString(QByteArrayView bytes);
// Each code point without a byte (a surrogate pair counts once) becomes '?'.
QByteArray StringToAnsi(const QString &text);

} // namespace plat
