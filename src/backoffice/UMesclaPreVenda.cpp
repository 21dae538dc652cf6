/*
 * Lists the pending pre-sales, shows the items of the current one and merges the marked ones into
 * a new pre-sale. CarregaPreVendas fills the master grid and keeps each ID in the mark cell;
 * MostraDetalhe reads the items for that ID. Unlike a screen that keeps copies of what was marked,
 * Confirma reads headers and items from the back office at the moment of confirming. The
 * controller reports failure by exception, and the kind of exception decides whether the screen
 * closes or reads its list again.
 */
#include "UMesclaPreVenda.h"

#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "Formatacao.h"
#include "PreVendaController.h"
#include "ReservaDocumento.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

using ConsultaBanco::Executa;
using ConsultaBanco::Numero;
using ConsultaBanco::Texto;

TFMesclaPreVenda::TFMesclaPreVenda(QWidget* Parent)
    : TMesclaTela(Parent, QStringLiteral("FMesclaPreVenda"), QStringLiteral("Mesclagem de Pre-Vendas"), 400,
                  "imgLayout\\Telas\\paf\\internas\\UMesclaPreVenda.jpg", "imgLayout\\Telas\\icons\\iconMesclaPreVend.png")
{
    // Same order as the cells appended in CarregaPreVendas; the detail titles below follow
    // MostraDetalhe, whose rows have no mark column, since only whole pre-sales are marked.
    CDSMestre->setHorizontalHeaderLabels({QStringLiteral("Seleção"), QStringLiteral("Número"), QStringLiteral("Data"),
                                          QStringLiteral("Hora"), QStringLiteral("Valor")});
    CDSDetalhe->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Quantidade"),
                                           QStringLiteral("Valor Unitário"), QStringLiteral("Valor Total")});
    CarregaPreVendas();
    Inicia();
}

void TFMesclaPreVenda::CarregaPreVendas()
{
    CDSMestre->removeRows(0, CDSMestre->rowCount());
    try {
        const QSqlDatabase db = ConsultaBanco::Balcao();
        QSqlQuery q(db);
        // Decimals come as text where the driver allows it, which spares quantities and amounts a
        // rounding through double.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A pre-sale another till holds (it is being sold there) is not offered, nor one a
        // coupon of this till sold whose close the back office has not taken yet.
        Executa(q,
                QStringLiteral("SELECT ID, DATA_PV, HORA_PV, VALOR FROM PRE_VENDA_CABECALHO WHERE SITUACAO = 'P' AND ") +
                    ReservaDocumento::DoTerminal(db, QStringLiteral("PRE_VENDA_CABECALHO")) + QStringLiteral(" ORDER BY ID"),
                {ReservaDocumento::Terminal()});
        while (q.next()) {
            // SITUACAO alone cannot exclude these: it is still 'P' in the back office while the
            // coupon's close is waiting, so each row is checked against this till's own notes.
            if (DocumentosVendidos::CupomDaPreVenda(q.value(0).toInt()))
                continue;
            auto* marca = Celula(QString(), Qt::AlignCenter);
            marca->setData(q.value(0).toInt(), Qt::UserRole);
            // The number shown is the ID itself, padded with zeros to ten digits: 42 appears as
            // 0000000042. The plain ID is kept in the mark cell, so nothing has to be parsed back
            // from this text.
            CDSMestre->appendRow({marca, Celula(QString::number(q.value(0).toInt()).rightJustified(10, u'0')),
                                  Celula(Texto(q.value(1))), Celula(Texto(q.value(2))),
                                  Numerica(QStringLiteral("###,###,##0.00"), Numero(q.value(3)))});
        }
    } catch (const std::exception& E) {
        // The grid keeps whatever rows were appended before the failure.
        Dialogs::Erro(QString::fromUtf8(E.what()));
    }
}

void TFMesclaPreVenda::MostraDetalhe(int Linha)
{
    // Emptied before the ID is tested, so that a line without a pre-sale does not go on showing
    // the items of another.
    CDSDetalhe->removeRows(0, CDSDetalhe->rowCount());
    const int id = IdMestre(Linha);
    if (id == 0)
        return;
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // The left join keeps items whose product is not registered; they appear with an empty
        // description but with their quantities and values.
        Executa(q,
                QStringLiteral("SELECT P.DESCRICAO, D.QUANTIDADE, D.VALOR_UNITARIO, D.VALOR_TOTAL FROM PRE_VENDA_DETALHE D "
                               "LEFT JOIN TBPRODUTO P ON P.ID = D.ID_PRODUTO WHERE D.ID_PRE_VENDA_CABECALHO = ? "
                               "ORDER BY D.ID"),
                {id});
        while (q.next())
            CDSDetalhe->appendRow({Celula(Texto(q.value(0))), Numerica(QStringLiteral("###,###,##0.000"), Numero(q.value(1))),
                                   Numerica(QStringLiteral("###,###,##0.00"), Numero(q.value(2))),
                                   Numerica(QStringLiteral("###,###,##0.00"), Numero(q.value(3)))});
    } catch (const std::exception& E) {
        // Only logged: this runs to show a row, and the list of pre-sales stays usable without its
        // items.
        qWarning() << "MesclaPreVenda detalhe" << E.what();
    }
}

void TFMesclaPreVenda::Confirma()
{
    if (!Dialogs::Pergunta(QStringLiteral("Tem certeza que deseja mesclar as Pré-Vendas selecionadas?"),
                           QStringLiteral("Mesclar Pré-Venda")))
        return;
    QList<TPreVendaCabecalhoVO> cabecalhos;
    QList<TPreVendaDetalheVO> itens;
    try {
        QSqlQuery q(ConsultaBanco::Balcao());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // Walks the rows in grid order, so headers and items reach the controller ordered by
        // pre-sale ID, with the items of each pre-sale together and ordered by their own ID.
        for (int l = 0; l < CDSMestre->rowCount(); ++l) {
            if (!Marcado(l))
                continue;
            Executa(q,
                    QStringLiteral("SELECT ID, VALOR, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, SUBTOTAL, DESCONTO, "
                                   "ACRESCIMO FROM PRE_VENDA_CABECALHO WHERE ID = ?"),
                    {IdMestre(l)});
            // A marked pre-sale that no longer exists is left out without a message. If that
            // empties the list, the check after the loop stops the merge.
            if (!q.next())
                continue;
            TPreVendaCabecalhoVO c;
            c.Id = q.value(0).toInt();
            c.Valor = Numero(q.value(1));
            c.NomeDestinatario = Texto(q.value(2));
            c.CpfCnpjDestinatario = Texto(q.value(3));
            c.SubTotal = Numero(q.value(4));
            c.Desconto = Numero(q.value(5));
            c.Acrescimo = Numero(q.value(6));
            cabecalhos << c;
            // The same query object is executed again here, which discards the header row.
            // Everything needed from that row must already be in c by now.
            Executa(q,
                    QStringLiteral("SELECT ID_PRE_VENDA_CABECALHO, ID_PRODUTO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, "
                                   "ECF_ICMS_ST, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO, ID FROM "
                                   "PRE_VENDA_DETALHE WHERE ID_PRE_VENDA_CABECALHO = ? ORDER BY ID"),
                    {c.Id});
            while (q.next()) {
                TPreVendaDetalheVO d;
                d.IdPreVenda = q.value(0).toInt();
                d.IdProduto = q.value(1).toInt();
                d.GtinProduto = Texto(q.value(2));
                d.NomeProduto = Texto(q.value(3));
                d.UnidadeProduto = Texto(q.value(4));
                d.ECFICMS = Texto(q.value(5));
                d.Quantidade = Numero(q.value(6));
                d.ValorUnitario = Numero(q.value(7));
                d.ValorTotal = Numero(q.value(8));
                // The query does not filter on CANCELADO, so cancelled items are passed on too,
                // with their flag for the controller to see.
                d.Cancelado = Texto(q.value(9));
                d.Id = q.value(10).toInt();
                itens << d;
            }
        }
    } catch (const std::exception& E) {
        // A failed read gives up the whole merge, even if some pre-sales were already gathered.
        // The progress notice has not been created yet at this point.
        Dialogs::Erro(QString::fromUtf8(E.what()));
        return;
    }
    // Tests the headers, so a marked pre-sale without items still goes on to the controller.
    if (cabecalhos.isEmpty()) {
        Dialogs::Informacao(QStringLiteral("Nenhum ítem selecionado!"));
        return;
    }
    // Declared outside the try block, so it is still alive while the handlers below run; only the
    // path without an exception calls its Conclui().
    TAvisoDeMescla aviso(QStringLiteral("Aguarde. Mesclando Pré-Venda!"));
    try {
        // No result is tested: returning normally means the merge was done.
        TPreVendaController::MesclaPreVenda(cabecalhos, itens);
    } catch (const EAbort&) {
        // The printer wrapper already showed its message; the merge stands (its trace is
        // finished later), no sale was loaded.
        accept();
        return;
    } catch (const std::exception& E) {
        // Nothing merged (or merged, its trace stopped by the printer and left for later):
        // the sale screen says what it said before, the list is read again. A back office
        // busy with them is said as such (the engine's text goes to the log).
        const auto* ocupado = dynamic_cast<const ConsultaBanco::EBancoOcupado*>(&E);
        // The pointer form of the cast gives null for any other exception instead of throwing, so
        // it doubles as the flag that chooses the message below.
        if (ocupado)
            qWarning() << "MesclaPreVenda: retaguarda ocupada:" << E.what();
        Dialogs::Erro(ocupado ? ConsultaBanco::MensagemBalcaoOcupado() : QString::fromUtf8(E.what()));
        // Reading again brings every row back unmarked and drops pre-sales that are no longer
        // pending or that another till now holds.
        CarregaPreVendas();
        PrimeiraLinha();
        return;
    }
    aviso.Conclui();
    MensagemCaixa(QStringLiteral("Venda em andamento."));
    accept();
}
