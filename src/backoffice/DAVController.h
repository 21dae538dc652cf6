#pragma once

#include <QStringList>

// The back-office DAV documents (DAV_CABECALHO) as the sale sees them. For now it
// only records the closings asked for; the DAV records complete it.
class TDAVController {
public:
    // Closes the back-office DAV Id after its coupon (CCF and COO). Records
    // "FechaDAV(Id, CCF, COO)" in Chamadas.
    static void FechaDAV(int Id, int CCF, int COO);

    // The operations asked for, in order, as "Nome(arguments)".
    static QStringList Chamadas;
};
