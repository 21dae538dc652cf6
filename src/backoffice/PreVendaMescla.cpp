// Merging pending pre-sales into a new one.
#include "PreVendaController.h"

#include "Biblioteca.h"
#include "ConsultaBanco.h"
#include "DocumentosVendidos.h"
#include "Exception.h"
#include "Globais.h"
#include "MesclaEmCurso.h"
#include "NumeracaoDocumento.h"
#include "Relogio.h"
#include "ReservaDocumento.h"
#include "UCaixa.h"

#include <QLoggingCategory>
#include <QSqlQuery>

using ConsultaBanco::Executa;

namespace {

QString Decimal(double Valor) { return QString::number(Valor, 'f', 6); }

QVariant TextoOuNulo(const QString& Texto)
{
    return Texto.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(Texto);
}

// What of a pre-sale's item the merge copies, to hold the items taken against the rows.
QString Copia(int Produto, double Quantidade, double Unitario, double Total, const QString& Cancelado)
{
    return QStringList{QString::number(Produto), Decimal(Quantidade), Decimal(Unitario), Decimal(Total), Cancelado.trimmed()}
        .join(u'|');
}

// Whether Itens, those of pre-sale Id, are its rows as they stand on Db (inside the
// merge's transaction): the same rows (by ID), none more, none less, with the values the
// merge copies. A pre-sale whose items the merge would not take whole is not merged.
bool ItensSaoOsDaPreVenda(QSqlDatabase Db, int Id, const QList<TPreVendaDetalheVO>& Itens)
{
    QMap<int, QString> dados;
    for (const TPreVendaDetalheVO& i : Itens)
        if (i.IdPreVenda == Id)
            dados.insert(i.Id, Copia(i.IdProduto, i.Quantidade, i.ValorUnitario, i.ValorTotal, i.Cancelado));
    QMap<int, QString> linhas;
    QSqlQuery q(Db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("SELECT ID, ID_PRODUTO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CANCELADO FROM "
                           "PRE_VENDA_DETALHE WHERE ID_PRE_VENDA_CABECALHO = ?"),
            {Id});
    while (q.next())
        linhas.insert(q.value(0).toInt(),
                      Copia(q.value(1).toInt(), ConsultaBanco::Numero(q.value(2)), ConsultaBanco::Numero(q.value(3)),
                            ConsultaBanco::Numero(q.value(4)), ConsultaBanco::Texto(q.value(5))));
    return linhas == dados;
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
    QList<int> ids;
    for (const TPreVendaCabecalhoVO& c : Cabecalhos) {
        subtotal = Biblioteca::TruncaCasas(casas, subtotal) + Biblioteca::TruncaCasas(casas, c.SubTotal);
        valor = Biblioteca::TruncaCasas(casas, valor) + Biblioteca::TruncaCasas(casas, c.Valor);
        desconto = Biblioteca::TruncaCasas(casas, desconto) + Biblioteca::TruncaCasas(casas, c.Desconto);
        acrescimo = Biblioteca::TruncaCasas(casas, acrescimo) + Biblioteca::TruncaCasas(casas, c.Acrescimo);
        ids << c.Id;
    }

    QSqlDatabase db = ConsultaBanco::Balcao();
    qint64 novo = 0;
    try {
        NumeracaoDocumento::EmTransacao(db, [&] {
            QSqlQuery q(db);
            // Each one taken for this till first, as a load takes it: one another till is
            // selling, one a coupon of this till sold (its close still noted) or one no
            // longer pending stops the merge, with nothing written; so does one whose items
            // changed since they were read (the merge takes them whole or not at all).
            const QString terminal = ReservaDocumento::Terminal();
            for (const TPreVendaCabecalhoVO& c : Cabecalhos)
                if (const int coo = DocumentosVendidos::CupomDaPreVenda(c.Id))
                    throw Exception(DocumentosVendidos::PreVendaJaVendida(c.Id, coo));
            for (const TPreVendaCabecalhoVO& c : Cabecalhos) {
                const QString fechada = QStringLiteral("Pré-Venda %1 inexistente ou já efetivada/mesclada.").arg(c.Id);
                ReservaDocumento::ReservaOuRecusa(db, QStringLiteral("PRE_VENDA_CABECALHO"), c.Id,
                                                  QStringLiteral("'E', 'M', 'C'"), false, terminal,
                                                  QStringLiteral("A Pré-Venda %1").arg(c.Id), fechada);
                if (!ItensSaoOsDaPreVenda(db, c.Id, Itens))
                    throw Exception(QStringLiteral("Os itens da Pré-Venda %1 mudaram na retaguarda depois de lidos: "
                                                   "nada foi mesclado.")
                                        .arg(c.Id));
                Executa(q,
                        QStringLiteral("UPDATE PRE_VENDA_CABECALHO SET SITUACAO = 'M' WHERE ID = ? AND "
                                       "COALESCE(SITUACAO, '') NOT IN ('E', 'M', 'C') AND ") +
                            ReservaDocumento::DoTerminal(db, QStringLiteral("PRE_VENDA_CABECALHO")),
                        {c.Id, terminal});
                if (q.numRowsAffected() != 1)
                    throw Exception(fechada);
            }
            // A number no pre-sale has, nor had (NumeracaoDocumento).
            novo = NumeracaoDocumento::Proximo(db, NumeracaoDocumento::PreVenda,
                                               [&] { return NumeracaoDocumento::MaiorPreVenda(db); });
            Executa(q,
                    QStringLiteral("INSERT INTO PRE_VENDA_CABECALHO (ID, NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, "
                                   "SUBTOTAL, VALOR, DESCONTO, ACRESCIMO, DATA_PV, HORA_PV, SITUACAO, ID_PESSOA) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'P', ?)"),
                    {novo, TextoOuNulo(primeiro.NomeDestinatario), TextoOuNulo(primeiro.CpfCnpjDestinatario),
                     Decimal(subtotal), Decimal(valor), Decimal(desconto), Decimal(acrescimo), Hoje(),
                     Agora().toString(QStringLiteral("hh:mm:ss")),
                     primeiro.IdPessoa >= 1 ? QVariant(primeiro.IdPessoa) : QVariant(QMetaType(QMetaType::Int))});
            int n = 0;
            for (const TPreVendaDetalheVO& i : Itens)
                Executa(q,
                        QStringLiteral("INSERT INTO PRE_VENDA_DETALHE (ID_PRODUTO, ID_PRE_VENDA_CABECALHO, ITEM, "
                                       "QUANTIDADE, CANCELADO, GTIN_PRODUTO, NOME_PRODUTO, UNIDADE_PRODUTO, ECF_ICMS_ST, "
                                       "VALOR_UNITARIO, VALOR_TOTAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {i.IdProduto, novo, ++n, Decimal(i.Quantidade), TextoOuNulo(i.Cancelado),
                         TextoOuNulo(i.GtinProduto), TextoOuNulo(i.NomeProduto), TextoOuNulo(i.UnidadeProduto),
                         TextoOuNulo(i.ECFICMS), Decimal(i.ValorUnitario), Decimal(i.ValorTotal)});
            q.finish();
            // Their trace noted before they are merged: a stop from here on finishes it.
            MesclaEmCurso::Anota(Cabecalhos, Itens);
        });
    } catch (...) {
        try {
            MesclaEmCurso::Tira(ids);
        } catch (const std::exception& E) {
            qWarning() << "MesclaPreVenda: anotação da mesclagem não desfeita:" << E.what();
        }
        throw;
    }
    MesclaEmCurso::Confirma(ids);

    // Every merged pre-sale leaves its trace on the printer.
    CancelaPreVendasPendentes(Cabecalhos, Itens);
    if (FCaixa) {
        FCaixa->FechaMenuOperacoes();
        FCaixa->CarregaPreVenda(QString::number(novo));
    }
}
