#pragma once

#include "Currency.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The one place where the order lines of the tables of the map (TBCOMANDA_DETALHE on the
// back office, ConexaoBalcao) are changed, whatever screen asks: a line added, deleted
// or moved to another table, tables merged, a table cancelled or closed into its
// pre-sale. Several tills share the back office, and an order screen shows the lines as
// they were when it read them, so each change acts only on lines that are still open
// (STATUS "A") on the table the screen names and that no pre-sale took (a line a live
// pre-sale charges: its ID_PRE_VENDA names a pre-sale that is not cancelled), and only
// while no other till is charging the table (holds a pending pre-sale of it). Otherwise
// nothing is written and the answer says why, as the operator reads it; an empty answer
// means done. Each change is one back-office transaction; a database failure raises
// Exception with nothing written.
//
// A back office older than the column ID_PRE_VENDA keeps no line's pre-sale: there the
// lines are open or closed only, as they always were.
class TMesaController {
public:
    // Whether the back office Db keeps the pre-sale of each line (the column ID_PRE_VENDA
    // of TBCOMANDA_DETALHE); without it a warning is logged.
    static bool GuardaPreVenda(QSqlDatabase Db);

    // The other till that is charging table Mesa: the one that holds a pending pre-sale of
    // it, as the operator reads it ("caixa 2 (ECF BE0123)"); empty when none does.
    static QString CaixaCobrando(int Mesa);
    static QString CaixaCobrando(int Mesa, QSqlDatabase Db, const QString& Terminal);
    // "A mesa 7 está sendo cobrada no caixa 2 (ECF BE0123)." for a table another till is
    // charging; empty otherwise.
    static QString MesaEmCobranca(int Mesa);

    // A new order line, as an order screen takes it: the code typed, the product's
    // description, unit, code (GTIN) and tax code, its group (null when none), the
    // waiter (-1 none), quantity, unit price and total, and the touch screen's half-pizza
    // marks (null from the keyboard entry).
    struct TLinhaNova {
        int Vendedor = -1;
        QString Codigo, Produto, Unidade, Gtin, Icms;
        QVariant Grupo;
        double Quantidade = 0;
        Currency Valor, Total;
        QVariant MeiaPizza, IdPizza;
    };
    // Adds Linha to table Mesa (today, at the clock's time, open, marked for the kitchen).
    static QString Adiciona(int Mesa, const TLinhaNova& Linha);
    // Deletes the line Linha of table Mesa; the table's last open line is closed instead
    // and the table's TBCOMANDA rows deleted (Ultima tells which was done).
    static QString Apaga(int Mesa, int Linha, bool& Ultima);
    // Moves the lines Linhas of table Origem to table Destino (COMANDA_ANTERIOR the origin,
    // ORIGEM_LANCAMENTO "TRANSFERENCIA"): all of them, or none.
    static QString Transfere(int Origem, int Destino, const QList<int>& Linhas);
    // Moves every open line of table Origem to table Destino, as Transfere.
    static QString Junta(int Origem, int Destino);
    // Cancels table Mesa: its open lines closed with CANCELADO "S", CANCUSUARIO Usuario and
    // CANCHORARIO the clock's "hh:nn:ss", its TBCOMANDA rows deleted, its open headers
    // (TBCOMANDA_CABECALHO) closed.
    static QString Cancela(int Mesa, const QString& Usuario);

    // Why table Mesa cannot be closed into a pre-sale now: another till is charging it, or
    // a live pre-sale already took some of its open lines (empty: it can).
    static QString RecusaFechamento(int Mesa);
    // The lines Linhas of table Mesa closed (STATUS "F") as taken by the pre-sale PreVenda,
    // in the caller's transaction on Db: raises when one of them is no longer open on the
    // table, or another pre-sale took it.
    static void FechaNaPreVenda(int Mesa, int PreVenda, const QList<int>& Linhas, QSqlDatabase Db);
};
