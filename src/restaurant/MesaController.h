#pragma once

#include "ComandaController.h"
#include "Currency.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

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
    // Why the lines Linhas of table Mesa, as a screen showed them, are open there no more,
    // naming the till: MesaEmCobranca while another till charges the table; "A mesa 5 foi
    // vendida no caixa 1 (ECF BE0001), cupom nº 12." when the pre-sale that took them was
    // emitted (a bill paid there, or the day end's coupon). Empty when one of them is still
    // open on the table, or nothing tells (a back office that keeps no line's pre-sale).
    static QString MesaFechadaFora(int Mesa, const QList<int>& Linhas);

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
    // What an order screen writes on line Linha of table Mesa: its notes for the kitchen
    // (DETALHEITEM), its waiter (ID_VENDEDOR), a change of its composition (TBADICIONAIS:
    // Codigo added, Tipo "I", at Valor, or removed, "E") or one taken back (the change
    // IdAlteracao of the line); after a composition change the line's ACRESCIMO is the sum
    // of its additions. A billed line (closed, or taken by a live pre-sale) keeps what its
    // bill charged: refused as the other changes are.
    static QString AnotaLinha(int Mesa, int Linha, const QString& Detalhe);
    static QString TrocaGarcom(int Mesa, int Linha, int Vendedor);
    static QString AlteraComposicao(int Mesa, int Linha, const QString& Tipo, const QString& Codigo, Currency Valor);
    static QString DesfazAlteracao(int Mesa, int Linha, int IdAlteracao);

    // Why table Mesa cannot be closed into a pre-sale now: another till is charging it, or
    // a live pre-sale already took some of its open lines (empty: it can).
    static QString RecusaFechamento(int Mesa);
    // The lines Linhas of table Mesa closed (STATUS "F") as taken by the pre-sale PreVenda,
    // in the caller's transaction on Db: raises when one of them is no longer open on the
    // table, or another pre-sale took it. Dono (a till, as ReservaDocumento names it): a
    // line a pending pre-sale held by that till took is closed too, keeping its pre-sale.
    static void FechaNaPreVenda(int Mesa, int PreVenda, const QList<int>& Linhas, QSqlDatabase Db,
                                const QString& Dono = QString());

    // A table's bill as its pre-sale holds it: the products, what it adds (service,
    // couvert, tip, delivery) and takes off, the customer's CPF/CNPJ and the till that
    // holds it (TERMINAL_RESERVA; empty: none).
    struct TContaPreVenda {
        Currency Produtos, Acrescimo, Desconto;
        QString CpfCnpj;
        QString Terminal;
        Currency Total() const { return Produtos + Acrescimo - Desconto; }
    };
    // Closes table Mesa into the pending pre-sale Numero, in the caller's transaction on Db,
    // as F7 and the day end take a table: first the lines of Itens (the table's items as
    // ComandaController reads them) taken (FechaNaPreVenda, Dono as there), so that no other
    // till changes or bills them meanwhile; then what those lines hold now (TOTAL plus
    // ACRESCIMO) held against the items (an addition changed since they were read raises);
    // then Conta called with those products, whose bill (it may raise) is written as the
    // pre-sale's header (today, now, "CONSUMIDOR FINAL", MESA) with one detail row per
    // item (the back office's unit and tax codes). Answers the products. Raises, nothing of
    // it to keep, when a line is no longer free.
    static Currency FechaEmPreVenda(int Mesa, int Numero, const QList<TComandaController::TItemMesa>& Itens,
                                    const std::function<TContaPreVenda(Currency Produtos)>& Conta, QSqlDatabase Db,
                                    const QString& Dono = QString());
};
