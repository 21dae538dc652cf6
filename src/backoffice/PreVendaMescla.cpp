// Merging pending pre-sales into a new one.
#include "PreVendaController.h"

#include "BancoDados.h"
#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "Globais.h"
#include "Relogio.h"
#include "ReservaDocumento.h"
#include "UCaixa.h"

#include <QSqlQuery>

using ConsultaBanco::Executa;

namespace {

QString Decimal(double Valor) { return QString::number(Valor, 'f', 6); }

QVariant TextoOuNulo(const QString& Texto)
{
    return Texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Texto);
}

}  // namespace

void TPreVendaController::MesclaPreVenda(const QList<TPreVendaCabecalhoVO>& Cabecalhos,
                                         const QList<TPreVendaDetalheVO>& Itens)
{
    if (Cabecalhos.isEmpty())
        throw Exception(QStringLiteral("Nenhum ítem selecionado!"));
    const TPreVendaCabecalhoVO& primeiro = Cabecalhos.first();
    const int casas = Biblioteca::gDecimaisValor;
    double subtotal = 0, valor = 0, desconto = 0, acrescimo = 0;
    for (const TPreVendaCabecalhoVO& c : Cabecalhos) {
        subtotal = Biblioteca::TruncaCasas(casas, subtotal) + Biblioteca::TruncaCasas(casas, c.SubTotal);
        valor = Biblioteca::TruncaCasas(casas, valor) + Biblioteca::TruncaCasas(casas, c.Valor);
        desconto = Biblioteca::TruncaCasas(casas, desconto) + Biblioteca::TruncaCasas(casas, c.Desconto);
        acrescimo = Biblioteca::TruncaCasas(casas, acrescimo) + Biblioteca::TruncaCasas(casas, c.Acrescimo);
    }

    QSqlDatabase db = ConsultaBanco::Balcao();
    int novo = 0;
    {
        ConsultaBanco::TTransacao t(db);
        QSqlQuery q(db);
        // Each one taken for this till first, as a load takes it: one another till is
        // selling, one a coupon of this till sold (its close still noted) or one no longer
        // pending stops the merge, with nothing written.
        const QString terminal = ReservaDocumento::Terminal();
        for (const TPreVendaCabecalhoVO& c : Cabecalhos) {
            if (const int coo = DocumentosVendidos::CupomDaPreVenda(c.Id))
                throw Exception(DocumentosVendidos::PreVendaJaVendida(c.Id, coo));
            const QString fechada = QStringLiteral("Pré-Venda %1 inexistente ou já efetivada/mesclada.").arg(c.Id);
            ReservaDocumento::ReservaOuRecusa(db, QStringLiteral("PRE_VENDA_CABECALHO"), c.Id, QStringLiteral("'E', 'M', 'C'"),
                                              false, terminal, QStringLiteral("A Pré-Venda %1").arg(c.Id), fechada);
            Executa(q,
                    QStringLiteral("UPDATE PRE_VENDA_CABECALHO SET SITUACAO = 'M' WHERE ID = ? AND "
                                   "COALESCE(SITUACAO, '') NOT IN ('E', 'M', 'C') AND ") +
                        ReservaDocumento::DoTerminal(db, QStringLiteral("PRE_VENDA_CABECALHO")),
                    {c.Id, terminal});
            if (q.numRowsAffected() != 1)
                throw Exception(fechada);
        }
        // The new number with the highest row locked, so that no other till draws it too.
        Executa(q, db.driverName() == BancoDados::DriverQt(BancoDados::bdMySQL)
                       ? QStringLiteral("SELECT ID FROM PRE_VENDA_CABECALHO ORDER BY ID DESC LIMIT 1 FOR UPDATE")
                       : QStringLiteral("SELECT FIRST 1 ID FROM PRE_VENDA_CABECALHO ORDER BY ID DESC WITH LOCK"));
        novo = (q.next() ? q.value(0).toInt() : 0) + 1;
        q.finish();
        Executa(q,
                QStringLiteral("INSERT INTO PRE_VENDA_CABECALHO (ID, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, SUBTOTAL, "
                               "VALOR, DESCONTO, ACRESCIMO, DATA_PV, HORA_PV, SITUACAO, ID_PESSOA) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'P', ?)"),
                {novo, TextoOuNulo(primeiro.NomeDestinatario), TextoOuNulo(primeiro.CpfCnpjDestinatario),
                 Decimal(subtotal), Decimal(valor), Decimal(desconto), Decimal(acrescimo), Hoje(),
                 Agora().toString(QStringLiteral("hh:mm:ss")),
                 primeiro.IdPessoa >= 1 ? QVariant(primeiro.IdPessoa) : QVariant(QMetaType(QMetaType::Int))});
        int n = 0;
        for (const TPreVendaDetalheVO& i : Itens)
            Executa(q,
                    QStringLiteral("INSERT INTO PRE_VENDA_DETALHE (ID_PRODUTO, ID_PRE_VENDA_CABECALHO, ITEM, QUANTIDADE, "
                                   "CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST, VALOR_UNITARIO, "
                                   "VALOR_TOTAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {i.IdProduto, novo, ++n, Decimal(i.Quantidade), TextoOuNulo(i.Cancelado), TextoOuNulo(i.GtinProduto),
                     TextoOuNulo(i.NomeProduto), TextoOuNulo(i.UnidadeProduto), TextoOuNulo(i.ECFICMS),
                     Decimal(i.ValorUnitario), Decimal(i.ValorTotal)});
        t.Confirma();
    }

    // Every merged pre-sale leaves its trace on the printer.
    CancelaPreVendasPendentes(Cabecalhos, Itens);
    if (FCaixa) {
        FCaixa->FechaMenuOperacoes();
        FCaixa->CarregaPreVenda(QString::number(novo));
    }
}
