#pragma once

#include "ZIVoPAFEscritor.h"
#include "ZIVoPAF_TITP.h"

#include <QDateTime>

// Writer of the printable table of technical production indexes: the goods and the
// inputs they are made of. Numbers are written with ',' as decimal separator.
class TPAF_TITP : public TZIVoPAFEscritor {
public:
    // Written above the table when not blank, with a rule of 116 "-" under it.
    QString Titulo;
    // The date and time of the footer: invalid (0) or 30/12/1899 00:00 is the zero date,
    // printed "30/12/1899 as 00:00"; a date before that (negative) stands for the moment
    // of the save.
    QDateTime DataHora;
    TTITP_Mercadorias Mercadorias;

    // Titulo empty, DataHora 0, no goods.
    void LimpaRegistros() override;
    // Nothing without goods. Otherwise the column header and its rule of "=", then per
    // good a "P" line and an "I" line per input, each good followed by an empty line,
    // and one more empty line at the end. Empty lines go straight into the buffer.
    void WriteMercadorias();
};
