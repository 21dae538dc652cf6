#pragma once

#include <QDate>
#include <QStringList>

// The PAF-ECF registers R01 to R07. For now only the count of Reduções Z that the
// month-start reading asks for; the register tables complete it.
class TRegistroRController {
public:
    // The number of R02 rows whose movement date lies from DataInicial to DataFinal;
    // 0 on error. For now it answers RespostaTotalR02 and records the call.
    static int TotalR02(const QDate& DataInicial, const QDate& DataFinal);

    // The answer of TotalR02 until the register tables are in place.
    static int RespostaTotalR02;
    // The calls made, in order, as "TotalR02(dd/mm/yyyy, dd/mm/yyyy)".
    static QStringList Chamadas;
};
