/*
 * Builds the text lines of a cash movement's closing report and sends them to the printer. Monta
 * fills the summary model first; Resumo and Contagem then read that model and combine it with the
 * totals held in the movement. Between steps the exact amounts travel in the Qt::UserRole of the
 * model's cells, and the floating values beside them are never read back here. Cabecalho, Totais
 * and Produtos do not need the model. The lists are plain strings in which LinhaEmBranco marks a
 * blank line, and Imprime turns those marks into paper feeds.
 */
#include "ResumoCaixa.h"

#include "CodePage.h"
#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "MovimentoVO.h"
#include "Textos.h"
#include "TotalTipoPagamentoController.h"
#include "ZIVoECF.h"

#include <QSqlQuery>
#include <QStandardItemModel>

namespace ResumoCaixa {

namespace {

// 48 characters is also the full width of a Contagem line: 15 for the description plus three
// amounts of 11.
const QString Iguais(48, u'=');

// A cell without a stored raw amount yields 0, because an invalid QVariant converts to 0.
Currency Exato(const QStandardItemModel& Resumo, int Linha, int Coluna)
{
    return Currency::FromRaw(Resumo.index(Linha, Coluna).data(Qt::UserRole).toLongLong());
}

// Both roles must be written together: the view shows the floating value, while later sums read
// only the raw one. An amount of 100.00 is stored as 100.0 and as raw 1000000.
void PoeValor(QStandardItemModel& Resumo, int Linha, int Coluna, Currency Valor)
{
    const QModelIndex i = Resumo.index(Linha, Coluna);
    Resumo.setData(i, Valor.ToDouble(), Qt::EditRole);
    Resumo.setData(i, Valor.Raw(), Qt::UserRole);
}

// The one test for cash. Monta, ValorDaLinha and Contagem share it, so the cash total, the change
// taken off and the drawer's top-ups follow the same rule.
bool EhDinheiro(const QString& Descricao) { return Descricao.contains(QLatin1String("DINHEIRO")); }

}  // namespace

void PreparaModelo(QStandardItemModel& Resumo)
{
    Resumo.setColumnCount(rsCOLUNAS);
    Resumo.setHorizontalHeaderLabels(
        {QStringLiteral("TIPO_PAGAMENTO"), QStringLiteral("CALCULADO"), QStringLiteral("DECLARADO"), QStringLiteral("DIFERENCA")});
}

Currency Monta(QStandardItemModel& Resumo, int IdMovimento)
{
    // Only the rows go, so the column headers survive a refill.
    Resumo.removeRows(0, Resumo.rowCount());
    // Without the four columns the cell indexes would be invalid and the amounts written to them
    // silently lost.
    if (Resumo.columnCount() != rsCOLUNAS)
        PreparaModelo(Resumo);
    // Adds one amount to the row of its description, creating the row if needed. DINHEIRO
    // calculated at 100.00 and then Dinheiro declared at 90.00 share one row, with a difference of
    // 10.00.
    const auto soma = [&Resumo](const TMeiosPagamentoVO& M, int Coluna) {
        int linha = 0;
        while (linha < Resumo.rowCount() &&
               Resumo.index(linha, rsTIPO_PAGAMENTO).data().toString().compare(M.Descricao, Qt::CaseInsensitive) != 0)
            ++linha;
        if (linha == Resumo.rowCount()) {
            Resumo.insertRow(linha);
            Resumo.setData(Resumo.index(linha, rsTIPO_PAGAMENTO), M.Descricao);
            // Both amounts start at zero, so a type found in only one of the two lists still shows
            // a complete row.
            for (int c : {rsCALCULADO, rsDECLARADO})
                PoeValor(Resumo, linha, c, Currency());
        }
        PoeValor(Resumo, linha, Coluna, Exato(Resumo, linha, Coluna) + M.Total);
        PoeValor(Resumo, linha, rsDIFERENCA, Exato(Resumo, linha, rsCALCULADO) - Exato(Resumo, linha, rsDECLARADO));
    };
    Currency dinheiro;
    // The calculated list goes first, so its types take the top rows and types that were only
    // declared follow them.
    for (const TMeiosPagamentoVO& m : TTotalTipoPagamentoController::EncerramentoTotal(IdMovimento, 1).value_or(QList<TMeiosPagamentoVO>())) {
        soma(m, rsCALCULADO);
        if (EhDinheiro(m.Descricao))
            dinheiro += m.Total;
    }
    for (const TMeiosPagamentoVO& m : TTotalTipoPagamentoController::EncerramentoTotal(IdMovimento, 2).value_or(QList<TMeiosPagamentoVO>()))
        soma(m, rsDECLARADO);
    return dinheiro;
}

QString Valor13(Currency Valor) { return FormatCurr(QStringLiteral("#,##0.00"), Valor).rightJustified(13); }

QStringList Cabecalho(const TMovimentoVO& Movimento, const QString& Titulo)
{
    return {Iguais,
            Titulo,
            LinhaEmBranco,
            QStringLiteral("DATA DE ABERTURA  : ") + Movimento.DataAbertura,
            QStringLiteral("HORA DE ABERTURA  : ") + Movimento.HoraAbertura,
            QStringLiteral("DATA DE FECHAMENTO: ") + Movimento.DataFechamento,
            QStringLiteral("HORA DE FECHAMENTO: ") + Movimento.HoraFechamento,
            Movimento.NomeCaixa + QStringLiteral("  OPERADOR: ") + Movimento.LoginOperador,
            QStringLiteral("MOVIMENTO: ") + QString::number(Movimento.Id),
            Iguais,
            LinhaEmBranco};
}

QStringList Totais(const TMovimentoVO& Movimento)
{
    return {QStringLiteral("SUPRIMENTO...: ") + Valor13(Movimento.TotalSuprimento),
            QStringLiteral("SANGRIA......: ") + Valor13(Movimento.TotalSangria),
            QStringLiteral("TOTAL VENDA..: ") + Valor13(Movimento.TotalVenda),
            QStringLiteral("DESCONTO.....: ") + Valor13(Movimento.TotalDesconto),
            QStringLiteral("ACRESCIMO....: ") + Valor13(Movimento.TotalAcrescimo),
            QStringLiteral("CANCELADO....: ") + Valor13(Movimento.TotalCancelado)};
}

namespace {

// The value a summary row prints: CALCULADO, less the change on the cash rows.
Currency ValorDaLinha(const QStandardItemModel& Resumo, int Linha, const TMovimentoVO& Movimento)
{
    Currency valor = Exato(Resumo, Linha, rsCALCULADO);
    // Change leaves the drawer as cash, so cash calculated at 150.00 with 20.00 of change prints
    // 130.00.
    if (EhDinheiro(Resumo.index(Linha, rsTIPO_PAGAMENTO).data().toString()))
        valor -= Movimento.TotalTrocoReal;
    return valor;
}

// Pads but never cuts: an amount longer than 11 characters widens its line.
QString Valor11(Currency Valor) { return FormatCurr(QStringLiteral("#,##0.00"), Valor).rightJustified(11); }

}  // namespace

QStringList Resumo(const QStandardItemModel& Resumo, Currency Dinheiro, const TMovimentoVO& Movimento)
{
    QStringList linhas{LinhaEmBranco, LinhaEmBranco, LinhaEmBranco,
                       QStringLiteral("                                         VALOR")};
    for (int l = 0; l < Resumo.rowCount(); ++l)
        linhas << AlinhaEsquerda(Resumo.index(l, rsTIPO_PAGAMENTO).data().toString(), 35) +
                      Valor11(ValorDaLinha(Resumo, l, Movimento));
    // Dinheiro still includes the change handed back, so it is taken off here. For example 150.00
    // + 50.00 - 30.00 - 20.00 = 150.00.
    const Currency saldo = Dinheiro + Movimento.TotalSuprimento - Movimento.TotalSangria - Movimento.TotalTrocoReal;
    linhas << Iguais << QStringLiteral("SALDO EM CAIXA......:") + FormatCurr(QStringLiteral("#,##0.00"), saldo) << Iguais;
    return linhas;
}

QStringList Contagem(const QStandardItemModel& Resumo, const TMovimentoVO& Movimento)
{
    QStringList linhas{AlinhaEsquerda(QStringLiteral("CONTAGEM"), 15) + QStringLiteral("ESPERADO").rightJustified(11) +
                       QStringLiteral("CONTADO").rightJustified(11) + QStringLiteral("DIFERENCA").rightJustified(11)};
    Currency esperados, contados;
    bool gaveta = false;
    for (int l = 0; l < Resumo.rowCount(); ++l) {
        const QString descricao = Resumo.index(l, rsTIPO_PAGAMENTO).data().toString();
        Currency esperado = ValorDaLinha(Resumo, l, Movimento);
        // The top-ups and withdrawals belong to the drawer as a whole, so the flag gives them to
        // one row only and the totals count them once. A cash row of 130.00 with 50.00 in and
        // 30.00 out expects 150.00.
        if (!gaveta && EhDinheiro(descricao)) {
            gaveta = true;
            esperado += Movimento.TotalSuprimento - Movimento.TotalSangria;
        }
        const Currency contado = Exato(Resumo, l, rsDECLARADO);
        esperados += esperado;
        contados += contado;
        // The sign is the opposite of the DIFERENCA column: 145.00 counted against 150.00 expected
        // prints -5.00.
        linhas << AlinhaEsquerda(descricao, 15) + Valor11(esperado) + Valor11(contado) + Valor11(contado - esperado);
    }
    linhas << AlinhaEsquerda(QStringLiteral("TOTAL"), 15) + Valor11(esperados) + Valor11(contados) +
                  Valor11(contados - esperados)
           << Iguais;
    return linhas;
}

QStringList Produtos(int IdMovimento)
{
    const QString tracos(47, u'-');
    QStringList linhas{tracos, QStringLiteral("************** PRODUTOS VENDIDOS **************"),
                       QStringLiteral("CODIGO         DESCRICAO                       "),
                       QStringLiteral("                         QTDE    VALOR    TOTAL"), tracos};
    QSqlQuery q(ConsultaBanco::Local());
    // Has to be set before the query runs. It makes the driver keep the full precision of numeric
    // columns instead of passing them through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The unit value is part of the grouping, so a product sold at two prices gets two entries.
    // The inner join on PRODUTO leaves out items whose GTIN is not registered there.
    ConsultaBanco::Executa(
        q,
        QStringLiteral("select D.GTIN, P.DESCRICAO, D.VALOR_UNITARIO, sum(D.QUANTIDADE) from ECF_VENDA_DETALHE D "
                       "join ECF_VENDA_CABECALHO C on C.ID = D.ID_ECF_VENDA_CABECALHO "
                       "join PRODUTO P on P.GTIN = D.GTIN "
                       "where C.ID_ECF_MOVIMENTO = ? and D.CANCELADO = 'N' "
                       "group by D.GTIN, P.DESCRICAO, D.VALOR_UNITARIO order by P.DESCRICAO"),
        {IdMovimento});
    const QString mascara = QStringLiteral("#,##0.00");
    while (q.next()) {
        const Currency unitario = ConsultaBanco::Moeda(q.value(2));
        const double quantidade = ConsultaBanco::Numero(q.value(3));
        // The second line adds up to the 47 columns of the dashes: 29 + 1 + 8 + 1 + 8. Its total
        // is the unit value times the summed quantity, so 4 units at 2.50 print 10.00.
        linhas << (AlinhaEsquerda(q.value(0).toString(), 14) + AlinhaEsquerda(q.value(1).toString(), 32)).left(47)
               << (FormatFloat(mascara, quantidade).rightJustified(29) + u' ' + FormatCurr(mascara, unitario).rightJustified(8) +
                   u' ' + FormatCurr(mascara, unitario * quantidade).rightJustified(8))
                      .left(47)
               << tracos;
    }
    return linhas;
}

void Imprime(TZIVoECF& Ecf, const QStringList& Linhas)
{
    // Consecutive blank marks are counted and fed in one call, so the three that open Resumo
    // become PulaLinhas(3).
    int brancas = 0;
    for (const QString& l : Linhas) {
        if (l == LinhaEmBranco) {
            ++brancas;
            continue;
        }
        if (brancas > 0)
            Ecf.PulaLinhas(brancas);
        brancas = 0;
        Ecf.LinhaRelatorioGerencial(CodificaPagina(l, 1252), 0);
    }
    // Feeds the blanks that end the list, such as the four added by ImprimeComResumo, which no
    // later text line would flush.
    if (brancas > 0)
        Ecf.PulaLinhas(brancas);
}

void ImprimeComResumo(TZIVoECF& Ecf, QStringList Linhas, const TMovimentoVO& Movimento, QStandardItemModel& Resumo,
                      bool ComContagem)
{
    // Must come before the two lists below, which read the model it fills.
    const Currency dinheiro = Monta(Resumo, Movimento.Id);
    // The qualified name is needed because the parameter Resumo hides the function of the same
    // name.
    Linhas << ResumoCaixa::Resumo(Resumo, dinheiro, Movimento);
    if (ComContagem)
        Linhas << Contagem(Resumo, Movimento);
    for (int i = 0; i < 4; ++i)
        Linhas << LinhaEmBranco;
    Imprime(Ecf, Linhas);
    Ecf.FechaRelatorio();
}

}  // namespace ResumoCaixa
