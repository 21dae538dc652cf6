#pragma once

#include <QList>
#include <QString>

// The check that every entry the program hands to Qt stops its own exceptions
// (src/platform/EntradaQt.h). It reads every source file below the src folder and names
// each place that goes around the wrapper:
//   - a connect (bare or QObject::connect) instead of Liga;
//   - QTimer::singleShot, QMetaObject::invokeMethod or callOnTimeout whose function is
//     not given through Protegido;
//   - an event handler (a function whose name ends in "Event", event, eventFilter) or a
//     dialog's done, accept or reject defined without a function-try-block whose
//     "catch (...)" calls FalhaNaEntrada.
// Comments and literals do not count; the wrapper's own files are not checked.
namespace EntradasQt {

struct TEntradaDesprotegida {
    QString Arquivo;  // "src/<folder>/..."
    int Linha = 0;    // 1-based
    QString Texto;    // what was found
};

QList<TEntradaDesprotegida> Verifica(const QString& Fontes);

// One line per finding: "src/sale/UCaixa.cpp:200: connect sem Liga".
QString Descreve(const QList<TEntradaDesprotegida>& Achados);

}  // namespace EntradasQt
