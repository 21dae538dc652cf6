#pragma once

#include <QByteArray>
#include <QString>

// Bytes written in the settings' byte notation: the text is cut before the first
// " | " (the rest is a comment), trimmed and split at commas; a piece "#" followed by a
// decimal number from 0 to 255 is the byte of that value, any other piece stays text
// (in the system code page). A comma that would begin an empty piece stays a comma.
// "#13,#10" gives CR LF; "#2" STX; "AB,#3" "AB" and ETX.
QByteArray NotacaoParaBytes(const QString& Notacao);
