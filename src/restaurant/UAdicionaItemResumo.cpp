// The order entry's bill summary on the fiscal printer.
#include "UAdicionaItem.h"

#include "DivisaoConta.h"

#include "BibliotecaBanco.h"
#include "CodePage.h"
#include "ConsultaBanco.h"
#include "Decimal.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "MovimentoVO.h"
#include "UDataModule.h"
#include "ZIVoECF.h"

#include <QSqlQuery>

using ConsultaBanco::Executa;
using ConsultaBanco::Texto;

namespace {

// An input box; false when the answer was emptied (a cancel answers the default).
bool Pergunta(const QString& Titulo, const QString& Prompt, const QString& Padrao, QString& Resposta)
{
    Resposta = Dialogs::InputBox(Titulo, Prompt, Padrao);
    return !Resposta.isEmpty();
}

// Three decimals for everything in the item lines, so unit price and total are printed in this
// format as well as the quantity.
QString Qtde(double Valor) { return FormatFloat(QStringLiteral("0.000"), Valor); }

}  // namespace

// Each question is asked only when its setting is "SIM"; otherwise the default stands: one person,
// no discount, no table charge, no couvert. False means an answer was emptied or unusable. E may
// then be half filled, so the caller must drop it.
bool TFrmAdicionaItem::PerguntaEscolhas(TEscolhasConta& E)
{
    QString pessoas = QStringLiteral("1"), desconto = QStringLiteral("0");
    if (gRetPERGDIVIDE == QLatin1String("SIM")
        && !Pergunta(QStringLiteral("Numero de Pessoas a Dividir a Conta"), QStringLiteral("Informe o Numero de Pessoas: "),
                     QStringLiteral("1"), pessoas))
        return false;
    if (gRetPERGDESCONTO == QLatin1String("SIM")
        && !Pergunta(QStringLiteral("Desconto"), QStringLiteral("Informe o Valor do Desconto: "), QStringLiteral("0"),
                     desconto))
        return false;
    E.Taxa = gRetPERGTAXA == QLatin1String("SIM")
        && Dialogs::Mensagem(QStringLiteral("Efetuar a Cobrança da Taxa de Mesa ?"), Dialogs::TituloAviso,
                             Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes;
    E.NumCouvert = 0;
    // Three states: empty when the question is not configured, "NAO" when it was declined, "SIM"
    // when accepted with a valid number of people.
    E.TaxaCouvert.clear();
    if (gRetPERGCOUVER == QLatin1String("SIM")) {
        E.TaxaCouvert = QStringLiteral("NAO");
        if (Dialogs::Mensagem(QStringLiteral("Efetuar a Cobrança do Couvert Artístico ?"), Dialogs::TituloAviso,
                              Dialogs::icPergunta, Dialogs::btYesNo) == Dialogs::mrYes) {
            QString n;
            if (!Pergunta(QStringLiteral("Couvert Artístico"),
                          QStringLiteral("Informe o Número de Pessoas para Cobrança do Couvert Artístico: "),
                          QStringLiteral("0"), n))
                return false;
            bool ok = false;
            // Zero is a valid answer and charges nothing; text that is not a whole number, or a
            // negative one, abandons the whole summary.
            E.NumCouvert = n.toInt(&ok);
            if (!ok || E.NumCouvert < 0)
                return false;
            E.TaxaCouvert = QStringLiteral("SIM");
        }
    }
    bool ok = false;
    // At least one person, because the bill is divided by this number further on.
    E.Pessoas = pessoas.toInt(&ok);
    if (!ok || E.Pessoas < 1)
        return false;
    QString d = desconto;
    // The dot is taken as a thousands separator and dropped: "1.234,50" is parsed as "1234,50".
    // Text that still does not parse makes the whole set of choices fail.
    d.remove(u'.');
    return Currency::TryFromString(d, E.Desconto);
}

void TFrmAdicionaItem::Button3Click() { ImprimeResumo(Mesa(), false); }

// Asks for the choices, stores them on the table, reads the open lines, works out the bill and
// prints it. Giving up on a question leaves before anything is stored or printed. Touch only moves
// the table total: before the division lines when true, after them when false.
void TFrmAdicionaItem::ImprimeResumo(int mesa, bool Touch)
{
    TEscolhasConta e;
    if (!PerguntaEscolhas(e))
        return;
    Biblioteca::AtualizaComandaMesa(mesa, e.Taxa ? QStringLiteral("SIM") : QStringLiteral("NAO"), e.TaxaCouvert,
                                    e.Pessoas, e.Desconto, e.NumCouvert);
    // Price per person times people: 5.00 for 3 gives 15.00, and zero people give zero.
    const Currency couvert = Currency::FromDouble(gRetCOUVERART) * e.NumCouvert;

    QSqlQuery q(ConsultaBanco::Balcao());
    Executa(q, QStringLiteral("select D.CODIGO_INTERNO, D.PRODUTO, D.QTDE, D.UNIDADE, D.VALOR, D.TOTAL, D.ACRESCIMO "
                              "from TBCOMANDA_DETALHE D left outer join TBVENDEDORES G on G.ID = D.ID_VENDEDOR "
                              "where D.STATUS = 'A' and D.MESA = ? order by D.ID"),
            {mesa});
    QStringList itens;
    Currency produtos;
    while (q.next()) {
        const double total = ConsultaBanco::Numero(q.value(5));
        // TOTAL does not include the surcharge, so it is added here: a line of 20.00 with 3.00 of
        // surcharge counts 23.00 in the products, while its printed line shows 20.00.
        produtos += Currency::FromDouble(total) + Currency::FromDouble(ConsultaBanco::Numero(q.value(6)));
        // Padding to 14 and cutting to 13 gives the code a fixed width. The description takes up
        // to 34 more, which makes exactly the 47 columns that the printing helper lets through.
        itens << Texto(q.value(0)).leftJustified(14).left(13) + Texto(q.value(1)).leftJustified(24).left(34);
        // Second printed line of the same item: 5 blanks, 10 for the quantity, 9 for the unit, at
        // least 6 for the price and 13 for the total. That is 43 columns, as long as the values
        // fit their fields.
        itens << QStringLiteral("     ") + Qtde(ConsultaBanco::Numero(q.value(2))).leftJustified(10)
                     + Texto(q.value(3)).leftJustified(11).left(9) + Qtde(ConsultaBanco::Numero(q.value(4))).leftJustified(6)
                     + Qtde(total).rightJustified(13);
    }
    // The bill as the closing panel and the pre-sale make it (no tip or delivery here).
    TContaMesa conta;
    conta.Produtos = produtos;
    // Discount and couvert enter the bill in whole cents, half a cent going up, so 12.345 counts
    // as 12.35.
    conta.Desconto = ArredondaDecimais(e.Desconto, 2, raMeioAcima);
    conta.Couvert = ArredondaDecimais(couvert, 2, raMeioAcima);
    // A declined table charge is passed on as a zero rate, so Servico and Total are called the
    // same way in both cases.
    conta.Taxa = e.Taxa ? gRetCONSUMACAO.ToDouble() : 0;
    const Currency servico = conta.Servico();
    const Currency total = conta.Total();
    const TDivisaoConta divisao = DivideConta(total, e.Pessoas);
    const QString fmt = QStringLiteral("#,##0.00");

    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    auto linha = [&ecf](const QString& L, int Corte = 47) {
        ecf.LinhaRelatorioGerencial(CodificaPagina(L.left(Corte), cpSistema), 0);
    };
    // Reading and arithmetic are finished by now. Up to FechaRelatorio there is only formatting
    // and printing, with no early return that would leave the report open.
    ecf.AbreRelatorioGerencial(0);
    linha(QStringLiteral("MESA: ") + QString::number(mesa));
    linha(QStringLiteral("Operador do Caixa: ") + gMovimento.LoginOperador);
    linha(QString(47, u'='));
    linha(QStringLiteral("******************** PRODUTOS *****************"));
    linha(QStringLiteral("CODIGO        D E S C R I C A O                "));
    linha(QStringLiteral("     QUANT.    UN      VALOR UN       TOTAL    "));
    linha(QString(47, u'-'));
    for (const QString& l : itens)
        linha(l);
    linha(QString(48, u'='), 48);
    ecf.PulaLinhas(2);
    linha(QStringLiteral("Total dos Produtos...................") + FormatCurr(fmt, produtos));
    linha(QStringLiteral("Total do Acrescimo...................") + FormatCurr(fmt, servico));
    linha(QStringLiteral("Total do Couvert Artistico...........") + FormatCurr(fmt, couvert));
    linha(QStringLiteral("Total do Desconto....................") + FormatCurr(fmt, e.Desconto));
    const QString totalMesa = QStringLiteral("Total da Mesa........................") + FormatCurr(fmt, total);
    if (Touch)
        linha(totalMesa);
    linha(QStringLiteral("Numero de Pessoas para Dividir.......") + QString::number(e.Pessoas));
    // The shares add up to the bill: who pays the odd cent on a line of its own.
    linha(QStringLiteral("Total por Pessoa.....................") + FormatCurr(fmt, divisao.Parte));
    // Printed only when the division is uneven: 10.00 among 3 gives shares of 3.33, with one
    // person paying 3.34.
    if (divisao.Maiores > 0)
        linha(QStringLiteral("  (%1 X %2)").arg(divisao.Maiores).arg(FormatCurr(fmt, divisao.ParteMaior())));
    if (!Touch)
        linha(totalMesa);
    linha(QStringLiteral("    ________________________________________    "), 48);
    ecf.PulaLinhas(2);
    linha(QString(48, u'='), 48);
    ecf.FechaRelatorio();
    // Blocking comes after the report is closed and touches only the table's open lines, the same
    // ones that were just listed.
    if (gRetBLOQMESA == QLatin1String("SIM")) {
        Executa(q, QStringLiteral("update TBCOMANDA_DETALHE set BLOQUEADO = 'SIM' where STATUS = 'A' and MESA = ?"), {mesa});
    }
}
