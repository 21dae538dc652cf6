/*
 * Stores what a customer owes for a sale and its instalments, reads them back, deletes them
 * together with the sale's cheques, and prints the debt agreement on the ECF. Each instalment row
 * points to its header, so InserirCabecalho must come first and its new Id must be set in the
 * instalments before InserirDetalhe; the deletes go the opposite way. The deletes use the
 * connection they are given and so take part in the caller's transaction, while the inserts and
 * reads use the local one. The header insert and the reads log failures and answer empty; the
 * instalment insert and the deletes raise.
 */
#include "ParcelaController.h"

#include "ChequeController.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Formatacao.h"
#include "Globais.h"
#include "UDataModule.h"
#include "UPAF.h"
#include "ZIVoECF.h"

#include <QDate>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcParcela, "pdv.payment.parcela")

using ConsultaBanco::Executa;

namespace {

// A "YYYY-MM-DD" text as a date to bind; NULL when it is none.
QVariant Data(const QString& Texto)
{
    // Apart from outer blanks the text must match exactly. The "0000-00-00" that TextoData gives
    // for a missing date is not a valid QDate, so a record read and inserted again stores NULL
    // there.
    const QDate d = QDate::fromString(Texto.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// A date column as "YYYY-MM-DD"; a zero or missing date "0000-00-00".
QString TextoData(const QVariant& Valor)
{
    const QDate d = Valor.toDate();
    if (!d.isValid() || d == DataZero)
        return QStringLiteral("0000-00-00");
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Used when the template file is absent or cannot be opened. The marks in angle brackets must be
// spelt as TextoContrato replaces them, or they are printed as they stand. The text ends in a
// colon because the table of instalments follows it on paper.
const QString ContratoPadrao = QStringLiteral(
    "Pelo presente instrumento particular de Confissão e Assunção de Dívida que entre si fazem, de um lado, "
    "<NomeCliente>, inscrito no CPF sob o nº <CPFCliente>, aqui designada simplesmente DEVEDORA e, de outrolado, "
    "<QualificaEmpresa>, doravante denominada simplesmente CREDORA, pactuam a CONFISSÃO E ASSUNÇÃO DE DÍVIDA, "
    "segundo as cláusulas e condições abaixo enumeradas:01- A CREDORA ajustou com a DEVEDORA venda de mercadoria "
    "de acordo com Cupom Fiscal nº <COO>, em data de <DataVenda>, no qual esta assumiu débito no valor de "
    "<ValorTotalVenda>; 02- Reconhecendo seu débito - em sua certeza, liquidez e exigibilidade -, a DEVEDORA se "
    "compromete a pagar a quantia da seguinte forma:");

}  // namespace

std::optional<TContasPagarReceberVO> TParcelaController::InserirCabecalho(const TContasPagarReceberVO& pParcelaCabecalho)
{
    try {
        // The new Id goes into this copy, which is answered; the caller's object keeps its old Id.
        // An empty answer means there is no header to attach instalments to.
        TContasPagarReceberVO c = pParcelaCabecalho;
        c.Id = ConsultaBanco::InsereComId(
            ConsultaBanco::Local(),
            QStringLiteral("insert into CONTAS_PAGAR_RECEBER (ID_ECF_VENDA_CABECALHO, ID_PLANO_CONTAS, ID_TIPO_DOCUMENTO, "
                           "ID_PESSOA, TIPO, NUMERO_DOCUMENTO, VALOR, DATA_LANCAMENTO, PRIMEIRO_VENCIMENTO, "
                           "NATUREZA_LANCAMENTO, QUANTIDADE_PARCELA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {c.IdEcfVendaCabecalho, c.IdPlanoContas, c.IdTipoDocumento, c.IdPessoa, c.Tipo, c.NumeroDocumento,
             c.Valor.ToString(), Data(c.DataLancamento), Data(c.PrimeiroVencimento), c.NaturezaLancamento,
             c.QuantidadeParcela});
        return c;
    } catch (const std::exception& e) {
        qCWarning(lcParcela) << "InserirCabecalho:" << e.what();
        return std::nullopt;
    }
}

// There is neither a transaction nor a try in here: if the third of five inserts fails, it raises
// after the first two have been executed. A caller that needs all or nothing must open the
// transaction on the local connection beforehand. IdContasPagarReceber must already hold the
// header's Id in every item.
void TParcelaController::InserirDetalhe(const QList<TContasParcelasVO>& pListaParcelaDetalhe)
{
    QSqlQuery q(ConsultaBanco::Local());
    for (const TContasParcelasVO& p : pListaParcelaDetalhe)
        Executa(q,
                QStringLiteral("insert into CONTAS_PARCELAS (ID_CONTAS_PAGAR_RECEBER, ID_MEIOS_PAGAMENTO, ID_CHEQUE_EMITIDO, "
                               "ID_CONTA_CAIXA, DATA_EMISSAO, DATA_VENCIMENTO, NUMERO_PARCELA, VALOR, TAXA_JUROS, "
                               "TAXA_MULTA, TAXA_DESCONTO, VALOR_JUROS, VALOR_MULTA, VALOR_DESCONTO, TOTAL_PARCELA, "
                               "HISTORICO, SITUACAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {p.IdContasPagarReceber, p.IdMeiosPagamento, p.IdChequeEmitido, p.IdContaCaixa, Data(p.DataEmissao),
                 Data(p.DataVencimento), p.NumeroParcela, p.Valor.ToString(), p.TaxaJuros.ToString(),
                 p.TaxaMulta.ToString(), p.TaxaDesconto.ToString(), p.ValorJuros.ToString(), p.ValorMulta.ToString(),
                 p.ValorDesconto.ToString(), p.TotalParcela.ToString(), p.Historico, p.Situacao});
}

// Deletes only the headers and cheques listed in Contas, unlike ExcluiContasDaVenda, which takes
// everything of a sale. For each header its instalments go first, so that none is left pointing to
// a deleted row. Failures raise, and undoing the earlier deletes is up to the owner of Db's
// transaction.
void TParcelaController::ExcluiContasDaLinha(QSqlDatabase Db, const TContasDaLinha& Contas)
{
    QSqlQuery q(Db);
    for (int id : Contas.Receber) {
        Executa(q, QStringLiteral("delete from CONTAS_PARCELAS where ID_CONTAS_PAGAR_RECEBER = ?"), {id});
        Executa(q, QStringLiteral("delete from CONTAS_PAGAR_RECEBER where ID = ?"), {id});
    }
    TChequeController::ExcluiCheques(Db, Contas.Cheques);
}

void TParcelaController::ExcluiContasDaVenda(QSqlDatabase Db, int IdVenda)
{
    QSqlQuery q(Db);
    // Must run before the headers are deleted: the subquery finds the instalments through them,
    // and afterwards it would match nothing and leave the instalments behind.
    Executa(q,
            QStringLiteral("delete from CONTAS_PARCELAS where ID_CONTAS_PAGAR_RECEBER in "
                           "(select ID from CONTAS_PAGAR_RECEBER where ID_ECF_VENDA_CABECALHO = ?)"),
            {IdVenda});
    Executa(q, QStringLiteral("delete from CONTAS_PAGAR_RECEBER where ID_ECF_VENDA_CABECALHO = ?"), {IdVenda});
    TChequeController::ExcluiChequesDaVenda(Db, IdVenda);
}

// IdVenda goes in as the sale to look for and comes out as 0 when no header is answered, so a
// caller that still needs the number must keep its own copy. When a sale has several headers, the
// one with the smallest ID is answered.
std::optional<TContasPagarReceberVO> TParcelaController::RetornaCabecalhoDaParcela(int& IdVenda)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q,
                QStringLiteral("select ID, ID_ECF_VENDA_CABECALHO, ID_PLANO_CONTAS, ID_TIPO_DOCUMENTO, ID_PESSOA, TIPO, "
                               "NUMERO_DOCUMENTO, VALOR, DATA_LANCAMENTO, PRIMEIRO_VENCIMENTO, NATUREZA_LANCAMENTO, "
                               "QUANTIDADE_PARCELA from CONTAS_PAGAR_RECEBER where ID_ECF_VENDA_CABECALHO = ? order by ID"),
                {IdVenda});
        if (q.next()) {
            TContasPagarReceberVO c;
            c.Id = q.value(0).toInt();
            c.IdEcfVendaCabecalho = q.value(1).toInt();
            c.IdPlanoContas = q.value(2).toInt();
            c.IdTipoDocumento = q.value(3).toInt();
            c.IdPessoa = q.value(4).toInt();
            c.Tipo = ConsultaBanco::Texto(q.value(5));
            c.NumeroDocumento = ConsultaBanco::Texto(q.value(6));
            c.Valor = ConsultaBanco::Moeda(q.value(7));
            c.DataLancamento = TextoData(q.value(8));
            c.PrimeiroVencimento = TextoData(q.value(9));
            c.NaturezaLancamento = ConsultaBanco::Texto(q.value(10));
            c.QuantidadeParcela = q.value(11).toInt();
            return c;
        }
    } catch (const std::exception& e) {
        qCWarning(lcParcela) << "RetornaCabecalhoDaParcela:" << e.what();
    }
    // Reached both when the sale has no header and after a logged failure; the caller sees the
    // same answer for either.
    IdVenda = 0;
    return std::nullopt;
}

std::optional<QList<TContasParcelasVO>> TParcelaController::RetornaDetalheDaParcela(int IdContas)
{
    try {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // No order is requested, so a caller that needs the instalments by number has to sort them
        // by NumeroParcela.
        Executa(q,
                QStringLiteral("select ID, ID_CONTAS_PAGAR_RECEBER, ID_MEIOS_PAGAMENTO, ID_CHEQUE_EMITIDO, ID_CONTA_CAIXA, "
                               "DATA_EMISSAO, DATA_VENCIMENTO, NUMERO_PARCELA, VALOR, TAXA_JUROS, TAXA_MULTA, "
                               "TAXA_DESCONTO, VALOR_JUROS, VALOR_MULTA, VALOR_DESCONTO, TOTAL_PARCELA, HISTORICO, "
                               "SITUACAO from CONTAS_PARCELAS where ID_CONTAS_PAGAR_RECEBER = ?"),
                {IdContas});
        QList<TContasParcelasVO> lista;
        while (q.next()) {
            TContasParcelasVO p;
            p.Id = q.value(0).toInt();
            p.IdContasPagarReceber = q.value(1).toInt();
            p.IdMeiosPagamento = q.value(2).toInt();
            p.IdChequeEmitido = q.value(3).toInt();
            p.IdContaCaixa = q.value(4).toInt();
            p.DataEmissao = TextoData(q.value(5));
            p.DataVencimento = TextoData(q.value(6));
            p.NumeroParcela = q.value(7).toInt();
            p.Valor = ConsultaBanco::Moeda(q.value(8));
            p.TaxaJuros = ConsultaBanco::Moeda(q.value(9));
            p.TaxaMulta = ConsultaBanco::Moeda(q.value(10));
            p.TaxaDesconto = ConsultaBanco::Moeda(q.value(11));
            p.ValorJuros = ConsultaBanco::Moeda(q.value(12));
            p.ValorMulta = ConsultaBanco::Moeda(q.value(13));
            p.ValorDesconto = ConsultaBanco::Moeda(q.value(14));
            p.TotalParcela = ConsultaBanco::Moeda(q.value(15));
            p.Historico = ConsultaBanco::Texto(q.value(16));
            p.Situacao = ConsultaBanco::Texto(q.value(17));
            lista << p;
        }
        // An empty list is not answered as such: no instalments and a failed read both give an
        // empty optional.
        if (!lista.isEmpty())
            return lista;
    } catch (const std::exception& e) {
        qCWarning(lcParcela) << "RetornaDetalheDaParcela:" << e.what();
    }
    return std::nullopt;
}

QString TParcelaController::TextoContrato(const QString& Nome, const QString& CPF, const QString& COO,
                                          Currency ValorTotal, const QDate& DataVenda)
{
    QString texto;
    QFile modelo(CaminhoLocal(QStringLiteral("Banco\\Contrato.txt")));
    if (modelo.exists() && modelo.open(QIODevice::ReadOnly)) {
        QString linhas = DecodificaPagina(modelo.readAll(), 1252);
        linhas.remove(u'\r');
        // Lines are joined with nothing between them, so a template line must end in a blank where
        // a word ends, or it runs into the next: "venda" and "de" would become "vendade". The
        // printing code splits the text into lines again.
        texto = linhas.split(u'\n').join(QString());
    } else {
        texto = ContratoPadrao;
    }
    // Each replace changes all occurrences of its mark and does nothing if there is none, so a
    // template may repeat or leave out marks.
    texto.replace(QStringLiteral("<NomeCliente>"), Nome);
    texto.replace(QStringLiteral("<CPFCliente>"), CPF);
    texto.replace(QStringLiteral("<QualificaEmpresa>"), gConfiguracao.TituloTelaCaixa);
    texto.replace(QStringLiteral("<COO>"), COO);
    texto.replace(QStringLiteral("<DataVenda>"), FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataVenda));
    // The amount in words follows the figure directly in parentheses, without a blank. The double
    // serves only to format the figure; the words are made from the Currency itself.
    texto.replace(QStringLiteral("<ValorTotalVenda>"), FormatNumeros(QStringLiteral("%m"), {ValorTotal.ToDouble()}) +
                                                           u'(' + Biblioteca::ValorPorExtenso(ValorTotal) + u')');
    return texto;
}

void TParcelaController::ImprimeParcelas(const QString& Nome, const QString& CPF, const QString& COO, Currency ValorTotal,
                                         const QList<TContasParcelasVO>& Lista)
{
    TZIVoECF& ecf = *FDataModule->ZIVoECF;
    // Built before the report is opened, so that a failure while composing the text leaves no
    // report open on the printer. The sale date printed is the printer's current date, not one
    // read from the sale.
    const QString contrato = TextoContrato(Nome, CPF, COO, ValorTotal, ecf.DataHora().date());
    ecf.AbreRelatorioGerencial(0);
    gHoraUltimoRelatorio = ecf.DataHora().toString(QStringLiteral("hh:mm:ss"));
    const auto linha = [&ecf](const QString& Texto) { ecf.LinhaRelatorioGerencial(CodificaPagina(Texto, 1252), 0); };
    const QString iguais(48, u'='), tracos(48, u'_');
    linha(iguais);
    linha(QStringLiteral("        TERMO DE COMPROMISSO CONTRATUAL         "));
    ecf.PulaLinhas(1);
    // Cuts every 48 characters, wherever that falls in a word: a text of 100 characters gives
    // lines of 48, 48 and 4. The cut is made before encoding, and code page 1252 uses one byte per
    // character, so the lines keep their width.
    for (int i = 0; i < contrato.size(); i += 48)
        linha(contrato.mid(i, 48));
    ecf.PulaLinhas(2);
    linha(tracos);
    linha(QStringLiteral("            VALOR       PARCELA    VENCIMENTO   "));
    linha(tracos);
    for (const TContasParcelasVO& p : Lista) {
        // Has to be in the "YYYY-MM-DD" form that TextoData produces; unlike in Data, blanks
        // around it are not trimmed.
        const QDate vencimento = QDate::fromString(p.DataVencimento, QStringLiteral("yyyy-MM-dd"));
        // Columns of 17, 11 and 17 characters, 45 in all, fit the 48 of the line. The amount ends
        // below the last letter of VALOR and the date below that of VENCIMENTO. rightJustified
        // pads but does not cut, so a longer value pushes the rest to the right.
        linha(FormatCurr(QStringLiteral("#,##0.00"), p.Valor).rightJustified(17) +
              QString::number(p.NumeroParcela).rightJustified(11) +
              FormatDateTime(QStringLiteral("dd/mm/yyyy"), vencimento).rightJustified(17));
    }
    ecf.PulaLinhas(4);
    linha(QStringLiteral("    ________________________________________    "));
    // Cut to the 40 characters of the signature line above it.
    linha(Nome.left(40));
    linha(CPF);
    ecf.PulaLinhas(2);
    linha(iguais);
    ecf.FechaRelatorio();
    // Comes after the report is closed, so a printing failure that raises leaves no record of the
    // document.
    UPAF::GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("S"));
}
