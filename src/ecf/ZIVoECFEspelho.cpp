// The fiscal printer component: the entry points through which the document operations
// hand their lines to the receipt mirror. Each group goes to OnBobinaAdicionaLinhas, with
// the operation's name, as the operation composed it; the mirror's layout (header and
// footer blocks, item headings, width) comes from its parameters.

#include "ZIVoECF.h"
#include "ZIVoECFDocumentoInterno.h"

using namespace ZIVoECFDocumento;

namespace {
// A table row of two cells: the label on the left (in bold unless Negrito is false) and
// the amount on the right.
QString LinhaValor(const QString& Rotulo, double Valor, bool Negrito = true)
{
    return QStringLiteral("<table width=100%><tr><td align=left>") +
           (Negrito ? QStringLiteral("<b>") + Rotulo + QStringLiteral("</b>") : Rotulo) +
           QStringLiteral("</td><td align=right>") + TextoValor("#,###,##0.00", Valor) +
           QStringLiteral("</td></tr></table>");
}
}  // namespace

void TZIVoECF::MemoAbreDocumento()
{
    MemoLeParams();
    MemoAdicionaTexto(fsMemoCabecalho);
    fsMemoItens = 0;
    fsSubTotalPagto = 0;
    fsTotalPago = 0;
}

void TZIVoECF::MemoInicioDocumento(const QString& CPF_CNPJ, const QString& Titulo)
{
    MemoAbreDocumento();
    if (!Trim(CPF_CNPJ).isEmpty()) {
        MemoAdicionaTexto((QStringLiteral("CPF/CNPJ Consumidor: ") + CPF_CNPJ).left(fsMemoColunas));
        MemoAdicionaTexto(QStringLiteral("<hr>"));
    }
    MemoLinhaTitulo(Titulo);
}

void TZIVoECF::MemoLinhaTitulo(const QString& Texto)
{
    const QString n = QString::number(fsMemoHTMLTitleSise);
    MemoAdicionaTexto(QStringLiteral("<h") + n + QStringLiteral("><center>") + Texto + QStringLiteral("</center></h") + n +
                      u'>');
}

void TZIVoECF::MemoAdicionaTexto(const QString& Linhas)
{
    if (Linhas.isEmpty())
        return;
    if (OnBobinaAdicionaLinhas)
        OnBobinaAdicionaLinhas(Linhas, fsMemoOperacao);
}

// The subtotal with its discount or surcharge and the total due; then the item counter
// counts the payments.
void TZIVoECF::MemoSubtotal(double DescontoAcrescimo)
{
    fsMemoOperacao = QStringLiteral("subtotalizanaofiscal");
    if (DescontoAcrescimo != 0) {
        MemoAdicionaTexto(LinhaValor(QStringLiteral("SUBTOTAL   R$"), fsSubTotalPagto - DescontoAcrescimo));
        MemoAdicionaTexto(LinhaValor(
            (DescontoAcrescimo < 0 ? QStringLiteral("Desconto ") : QStringLiteral("Acrescimo")) + QStringLiteral("  R$"),
            DescontoAcrescimo));
    }
    MemoLinhaTitulo(LinhaValor(QStringLiteral("TOTAL  R$"), fsSubTotalPagto, false));
    fsMemoItens = 0;
}

// One payment with its note (at most two lines); once the total is paid, the sum of several
// payments and the change.
void TZIVoECF::MemoPagamento(const QString& Descricao, const QString& Observacao, double Valor)
{
    fsMemoOperacao = QStringLiteral("efetuapagamento");
    ++fsMemoItens;
    MemoAdicionaTexto(LinhaValor(Descricao, Valor));
    MemoAdicionaTexto(Observacao.isEmpty() ? QStringLiteral("\r\n") : AjustaLinhas(Observacao, fsMemoColunas, 2));
    if (fsTotalPago >= fsSubTotalPagto) {
        if (fsMemoItens > 1)
            MemoAdicionaTexto(LinhaValor(QStringLiteral("S O M A  R$"), fsTotalPago));
        if (fsTotalPago > fsSubTotalPagto)
            MemoLinhaTitulo(LinhaValor(QStringLiteral("TROCO  R$"), Arredonda2(fsTotalPago - fsSubTotalPagto), false));
    }
}
