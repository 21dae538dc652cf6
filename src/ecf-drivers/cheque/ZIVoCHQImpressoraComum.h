#pragma once

#include "ZIVoCHQClass.h"

// A cheque on an ordinary dot-matrix printer: the cheque is fed as a short page and
// each field is printed at the place the bank's layout (ModelosCheque) gives, the
// amount in words over two lines.
class TZIVoCHQImpressoraComum : public TZIVoCHQClass {
public:
    explicit TZIVoCHQImpressoraComum(QObject* AOwner);

    // Not used by the printing.
    int LinhaInicial = 0;
    int ColunaInicial = 0;
    // Width of the cheque in printer columns.
    int ColCheque = 65;
    // Not sent by the printing.
    QByteArray CmdImpCondensado = QByteArrayLiteral("\x0F");
    // Printer reset, sent first.
    QByteArray CmdImpZera = QByteArrayLiteral("\x1B\x40");
    // Line spacing, sent third.
    QByteArray CmdImp_7_72 = QByteArrayLiteral("\x1B\x31");
    // Page length, sent second followed by the byte LinCheque.
    QByteArray CmdTamanhoPag = QByteArrayLiteral("\x1B\x43");
    int LinCheque = 18;

    // Exception "... requer" without a port name.
    void Ativar() override;
    // The port reports ready within 1 s.
    bool ChequePronto() override;
    // Ready within 3 s, else Exception "A impressora de Cheques Imp.Comum não está
    // pronta."; the bank's layout ("Modelo de Cheque do Banco:<bank>não encontrado."
    // when there is none); reset, page length, line spacing; the amount, the two lines
    // of words, payee, place, day, month and year placed by line and column; a form feed.
    void ImprimirCheque() override;

    // A layout column in printer columns (halves to even).
    static int ColunaImpressora(int ColunaLayout);
};
