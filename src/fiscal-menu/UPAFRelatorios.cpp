/*
 * Prints management reports on the fiscal printer and keeps the M_PAGAMENTOS table that the
 * payment report reads. That table is derived data: a rebuild empties it, refills it from sales
 * views, back office invoices and consumer notes, then lets R02 totals replace the coupon rows of
 * the days they cover. Printing takes the table as it stands, so a rebuild has to come first when
 * the figures must be current. The text reports share one sequence: open the report, store the
 * printer's time in gHoraUltimoRelatorio, send lines, close, then record the document through
 * GravaDocumentoR06. The identification report instead fills a structure from the R01 record and
 * Conexao.ini and hands it to the printer class.
 */
#include "UPAF.h"

#include "UPAFArquivos.h"
#include "UPAFComum.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Formatacao.h"
#include "Globais.h"
#include "ImpressoraVO.h"
#include "IniFile.h"
#include "RegistroRController.h"
#include "URegPAFECF.h"
#include "UDataModule.h"
#include "ZIVoECF.h"
#include "ZIVoPAFClass.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcRelatoriosPAF, "pdv.paf.relatorios")

namespace UPAF {

using Comum::ECF;
using ConsultaBanco::Executa;

namespace {

// Both rules are 48 characters wide, the same width as the column heading of the payment report
// and the starred title of the parameter report. Changing the width means realigning those texts
// too.
const QString Iguais(48, u'=');
const QString Tracos(48, u'-');

// Sends one line to the report that is currently open, so AbreRelatorioGerencial must have run
// before. The text is converted to code page 1252 first, because the reports contain accented
// words such as NÃO.
void Linha(TZIVoECF& Ecf, const QString& Texto)
{
    Ecf.LinhaRelatorioGerencial(CodificaPagina(Texto, 1252), 0);
}

QString Valor2(Currency Valor)
{
    return FormatCurr(QStringLiteral("0.00"), Valor);
}

// One "NF" "DINHEIRO" amount of a day: added to the day's row, or a new row.
void SomaNotaDoDia(const QVariant& Data, const QVariant& Total)
{
    // With 100.00 already stored for the day and a note of 25.50, the row becomes 125.50. The
    // query uses the local connection, as the rebuild does, so it finds rows inserted earlier in
    // that same rebuild.
    QSqlQuery q(ConsultaBanco::Local());
    // HighPrecision asks the driver for numbers as strings instead of doubles, so amounts are not
    // rounded before they become Currency. The other queries on money here set it for the same
    // reason.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q,
            QStringLiteral("select ID, TOTAL from M_PAGAMENTOS where DATA_ACUMULADO = ? and TIPODOC = 'NF' and "
                           "DESCRICAO = 'DINHEIRO'"),
            {Data});
    if (q.next()) {
        const Currency soma = ConsultaBanco::Moeda(q.value(1)) + ConsultaBanco::Moeda(Total);
        QSqlQuery u(ConsultaBanco::Local());
        // A row that was added to carries HASH_INCREMENTO -1, while a freshly inserted one carries
        // 0.
        Executa(u, QStringLiteral("update M_PAGAMENTOS set TOTAL = ?, HASH_INCREMENTO = -1 where ID = ?"),
                {soma.ToString(), q.value(0)});
        return;
    }
    ConsultaBanco::InsereComId(ConsultaBanco::Local(),
                               QStringLiteral("insert into M_PAGAMENTOS (DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, "
                                              "HASH_INCREMENTO) values (?, 'DINHEIRO', 'NF', ?, 0)"),
                               {Data, ConsultaBanco::Moeda(Total).ToString()});
}

}  // namespace

// Prints the stored payment rows day by day, then the totals of the whole period. Answering no to
// the question leaves before the printer is touched. Nothing is caught here, so exceptions go on
// to the caller.
void ImprimeMeiosPagamento(const QString& DataInicial, const QString& DataFinal)
{
    if (!Dialogs::Pergunta(QStringLiteral("Deseja imprimir o relatório MEIOS DE PAGAMENTOS?")))
        return;
    const QDate inicio = StrToDate(DataInicial);
    const QDate fim = StrToDate(DataFinal);
    TZIVoECF& ecf = ECF();
    ecf.AbreRelatorioGerencial(gConfiguracao.MeiosDePagamento);
    // The printer's clock is used, set back one second: 10:30:00 is stored as 10:29:59.
    gHoraUltimoRelatorio = ecf.DataHora().addSecs(-1).toString(QStringLiteral("hh:mm:ss"));
    for (const QString& l : {Iguais, QStringLiteral("MEIOS DE PAGAMENTO"),
                             QStringLiteral("PERIODO: ") + DataInicial + QStringLiteral(" A ") + DataFinal, Iguais,
                             QStringLiteral("DT.ACUMUL. MEIO DE PGTO.   TIPO DOC. VLR.ACUMUL."), Iguais,
                             QStringLiteral("CF = CUPOM FISCAL"), QStringLiteral("NF = NOTA FISCAL"),
                             QStringLiteral("CNF = COMPROVANTE NÃO FISCAL"), Iguais})
        Linha(ecf, l);

    // Both ends of the period are included. If the end lies before the start, no day is printed
    // and the report goes straight to the period totals.
    for (QDate dia = inicio; dia <= fim; dia = dia.addDays(1)) {
        QSqlQuery q(ConsultaBanco::Local());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        Executa(q,
                QStringLiteral("select DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL from M_PAGAMENTOS "
                               "where DATA_ACUMULADO = ? order by ID"),
                {dia});
        Currency totalDia;
        while (q.next()) {
            const Currency total = ConsultaBanco::Moeda(q.value(3));
            // The description is padded in front and never cut.
            Linha(ecf, ConsultaBanco::Texto(q.value(0)) + q.value(1).toString().trimmed().rightJustified(15) +
                           QStringLiteral("  ") + q.value(2).toString().trimmed() + QStringLiteral("  ") +
                           FormatCurr(QStringLiteral("#,##0.00"), total).rightJustified(13));
            totalDia += total;
        }
        Linha(ecf, Tracos);
        // A day without rows, or whose amounts cancel out, prints no total and shows just the two
        // dashed rules.
        if (totalDia != Currency())
            Linha(ecf, QStringLiteral("Total do Dia: ") + Valor2(totalDia));
        Linha(ecf, Tracos);
    }

    Linha(ecf, Tracos);
    Linha(ecf, QStringLiteral("TOTAL DO PERIODO SOLICITADO"));
    Linha(ecf, Tracos);
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Grouping is by description alone, so document types are merged: DINHEIRO with 100.00 as CF
    // and 50.00 as NF prints as one line of 150.00.
    Executa(q,
            QStringLiteral("select DESCRICAO, sum(TOTAL) as TOTAL from M_PAGAMENTOS where DATA_ACUMULADO >= ? and "
                           "DATA_ACUMULADO <= ? group by DESCRICAO order by DESCRICAO"),
            {inicio, fim});
    Currency geral;
    while (q.next()) {
        const Currency total = ConsultaBanco::Moeda(q.value(1));
        Linha(ecf, q.value(0).toString().trimmed() + QStringLiteral(": ") + Valor2(total));
        geral += total;
    }
    Linha(ecf, Tracos);
    Linha(ecf, QStringLiteral("TOTAL GERAL: : ") + Valor2(geral));
    Linha(ecf, Tracos);
    ecf.FechaRelatorio();
    GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("S"));
}

// Prints the profile held in gPerfilPAF as a short report. Standard exceptions raised while
// printing are logged and shown in a dialog instead of being passed on.
void ImprimeParametrosConfiguracao()
{
    try {
        EmpresaConfigurada();
        try {
            const TIniFile auxiliar(PastaPrograma() + QStringLiteral("ArquivoAuxiliar.ini"));
            Q_UNUSED(auxiliar);
            TZIVoECF& ecf = ECF();
            ecf.AbreRelatorioGerencial(gConfiguracao.ParametrosDeConfiguracao);
            Linha(ecf, Iguais);
            Linha(ecf, QStringLiteral("***********PARAMETROS DE CONFIGURACAO***********"));
            Linha(ecf, Iguais);
            Linha(ecf, QStringLiteral("Perfil de Requesito: ") + gPerfilPAF);
            Linha(ecf, Iguais);
            gHoraUltimoRelatorio = ecf.DataHora().toString(QStringLiteral("hh:mm:ss"));
            ecf.FechaRelatorio();
            GravaDocumentoR06(QStringLiteral("RG"), QStringLiteral("S"));
        } catch (const std::exception& e) {
            qCWarning(lcRelatoriosPAF) << "ImprimeParametrosConfiguracao:" << e.what();
            Dialogs::Mensagem(QStringLiteral("Não foi possível carregar dados do ArquivoAuxiliar.ini."),
                              Dialogs::TituloInformacao, Dialogs::icErro);
        }
    } catch (const std::exception& e) {
        qCWarning(lcRelatoriosPAF) << "ImprimeParametrosConfiguracao:" << e.what();
        Dialogs::Informacao(QStringLiteral("Impressora Bloqueada ou Desligada  ou  Sem Papel  ou Fora de Linha!\r"
                                           "Caso a Impressora esteja ligada, com Papel e Em Linha\r"
                                           "Verifique se os cabos  estão  devidamente  conectados."));
    }
}

// Fills the caller's structure from R01, Conexao.ini and the global configuration. Both lists are
// cleared before being filled, so a structure that is used again does not collect duplicates.
// Without an R01 record a default one is used, and the remaining steps run without further checks.
void MontaIdentificacaoPAF(TZIVoECFIdentificacaoPAF& Identificacao)
{
    const TIniFile ini(PastaPrograma() + QStringLiteral("Conexao.ini"));
    // The registration of the installation is R01's, as every legal file reads it.
    const TR01VO r01 = TRegistroRController::RegistroR01().value_or(TR01VO());
    // Looks the file name up in the MD5 section of Conexao.ini. When nothing is found there, only
    // the main executable falls back to the MD5 kept in R01; other files keep an empty value. The
    // test for an empty name stops a blank entry from matching a blank executable name.
    const auto md5 = [&ini, &r01](const QString& Arquivo) {
        const QString valor = ini.ReadString(QStringLiteral("IdentificacaoPAFMD5"), Arquivo, QString());
        return valor.isEmpty() && !Arquivo.isEmpty() && Arquivo == r01.PrincipalExecutavel ? r01.Md5PafEcf : valor;
    };
    Identificacao.NumeroLaudo = r01.NumeroLaudoPaf;
    QDate dataLaudo;
    // A date that cannot be parsed leaves DataLaudo as the caller passed it.
    if (TryStrToDate(r01.DataLaudoPaf, dataLaudo))
        Identificacao.DataLaudo = QDateTime(dataLaudo, QTime(0, 0));
    Identificacao.VersaoER = QStringLiteral("3.1");

    TZIVoECFEmpresa& e = Identificacao.Empresa;
    e.RazaoSocial = r01.RazaoSocialSh.isEmpty() ? r01.DenominacaoSh : r01.RazaoSocialSh;
    e.SetCNPJ(r01.CnpjSh);
    // The street always takes first place and blank parts are left out, so no doubled commas
    // appear between the parts. For example "Rua A", "10", a blank complement and "Centro" give
    // "Rua A, 10, Centro".
    QStringList endereco{r01.EnderecoSh};
    for (const QString& parte : {r01.NumeroSh, r01.ComplementoSh, r01.BairroSh})
        if (!parte.trimmed().isEmpty())
            endereco << parte.trimmed();
    e.Endereco = endereco.join(QStringLiteral(", "));
    e.Cidade = r01.CidadeSh;
    e.Uf = r01.UfSh;
    e.Cep = r01.CepSh;
    e.Telefone = r01.TelefoneSh;
    e.Contato = r01.ContatoSh;

    TZIVoECFInfoPaf& paf = Identificacao.Paf;
    paf.Nome = r01.NomePafEcf;
    paf.SetVersao(r01.VersaoPafEcf);
    const QString principal = r01.PrincipalExecutavel;
    paf.PrincipalExe.SetNome(principal);
    paf.PrincipalExe.SetMD5(md5(principal));

    Identificacao.ArquivoListaAutenticados.SetNome(QStringLiteral("ArquivoMD5.txt"));
    // The MD5 of the list comes from gMD5Programa and not from the lookup used for the other
    // files.
    Identificacao.ArquivoListaAutenticados.SetMD5(gMD5Programa);

    Identificacao.OutrosArquivos.Clear();
    const QStringList outros{ProgramaRetaguarda(),
                             QStringLiteral("BEMAFI32.DLL"),
                             QStringLiteral("BEMAMFD.DLL"),
                             QStringLiteral("BEMAMFD2.DLL"),
                             QStringLiteral("CONVECF.DLL"),
                             QStringLiteral("CONVECF95.DLL"),
                             QStringLiteral("CONVECF98.DLL"),
                             QStringLiteral("DARUMAFRAMEWORK.DLL"),
                             QStringLiteral("INTERFACEEPSON.DLL"),
                             QStringLiteral("SERIALMFD.DLL"),
                             principal,
                             QStringLiteral("SWMFD.DLL")};
    // Every name gets an entry, even when no MD5 is known for it. The main executable is listed
    // here again besides its own field.
    for (const QString& nome : outros) {
        TZIVoECFArquivo& a = Identificacao.OutrosArquivos.New();
        a.SetNome(nome);
        a.SetMD5(md5(nome));
    }

    Identificacao.ECFsAutorizados.Clear();
    Identificacao.ECFsAutorizados.New().NumeroSerie = gConfiguracao.NumSerieECF;
}

void ImprimeIdentificacaoPAF()
{
    TZIVoECFIdentificacaoPAF identificacao;
    MontaIdentificacaoPAF(identificacao);
    ECF().PafMF_RelIdentificacaoPafECF(&identificacao, gConfiguracao.IdentificacaoPaf);
}

// Rebuilds the payment table and afterwards has the data module update its totals, once the
// rebuild has been confirmed. The product query is refreshed only for exactly "S" and when the
// form exists. FDataModule is used without a check, so it must have been created.
void AtualizaMeiosPagamento(const QString& AtualizaTela)
{
    if (AtualizaTela == QLatin1String("S") && FRegPafEcf)
        FRegPafEcf->ConsultaProduto();
    ReconstroiMeiosPagamento();
    FDataModule->AtualizaQtdeTotais();
}

void ReconstroiMeiosPagamento()
{
    // The invoices of the back office are read before the local rebuild starts.
    QList<std::pair<QVariant, QVariant>> notasEletronicas;
    {
        QSqlQuery q(ConsultaBanco::Balcao());
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // The coalesce keeps invoices whose CFOP is null, since a bare comparison with null would
        // drop them. Grouping yields one row per issue date, which the plain insert further down
        // relies on.
        Executa(q, QStringLiteral("select DATA_EMISSAO, sum(VALOR_TOTAL) as TOTAL from nfe_cabecalho "
                                  "where coalesce(CFOP, '') <> '5929' group by DATA_EMISSAO order by DATA_EMISSAO"));
        while (q.next())
            notasEletronicas.append({q.value(0), q.value(1)});
    }

    // The delete and all inserts belong to one transaction, and Confirma is reached only after the
    // last step has returned. Keep new steps between the two.
    ConsultaBanco::TTransacao transacao(ConsultaBanco::Local());
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("delete from M_PAGAMENTOS"));

    Executa(q, QStringLiteral("select DATA_ACUMULADO, DESCRICAO, TOTAL from VIEW_MEIOS_PAGAMENTO "
                              "where DESCRICAO not in ('SUPRIMENTO', 'SANGRIA') order by DATA_ACUMULADO, DESCRICAO"));
    while (q.next())
        ConsultaBanco::InsereComId(ConsultaBanco::Local(),
                                   QStringLiteral("insert into M_PAGAMENTOS (DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, "
                                                  "HASH_INCREMENTO) values (?, ?, 'CF', ?, 0)"),
                                   {q.value(0), q.value(1).toString().trimmed(),
                                    ConsultaBanco::Moeda(q.value(2)).ToString()});

    // A plain insert is enough, as the table holds only CF rows at this point and each date occurs
    // once. It must stay ahead of the SomaNotaDoDia loops, which add to these rows: invoices of
    // 100.00, then notes of 40.00 and 10.00, leave a single NF row of 150.00. In the reverse order
    // a day could end up with two.
    for (const auto& [data, total] : notasEletronicas)
        ConsultaBanco::InsereComId(ConsultaBanco::Local(),
                                   QStringLiteral("insert into M_PAGAMENTOS (DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, "
                                                  "HASH_INCREMENTO) values (?, 'DINHEIRO', 'NF', ?, 0)"),
                                   {data, ConsultaBanco::Moeda(total).ToString()});

    Executa(q, QStringLiteral("select DATA_EMISSAO, TOTAL_NF from VIEW_MEIOS_PAGAMENTO_NF order by DATA_EMISSAO"));
    while (q.next())
        SomaNotaDoDia(q.value(0), q.value(1));
    Executa(q, QStringLiteral("select DATA_VENDA, VALOR_VENDA from nfce_cabecalho order by ID"));
    while (q.next())
        SomaNotaDoDia(q.value(0), q.value(1));
    // Runs after the CF rows from the view exist, because it replaces part of them, and before
    // Confirma so that the replacement belongs to the same transaction.
    MeiosPagamentoReconstruidos();
    transacao.Confirma();
}

// Replaces the CF rows of each day found in R02_MEIO_PAGAMENTO with the amounts stored there. Days
// missing from that table keep the CF rows they had, and NF rows are not touched.
void MeiosPagamentoReconstruidos()
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(q, QStringLiteral("select DATA_ACUMULADO, DESCRICAO, TOTAL from R02_MEIO_PAGAMENTO order by DATA_ACUMULADO, ID"));
    // The rows are copied out first because q is used again for the delete, which would discard
    // the result still being read.
    QList<std::tuple<QDate, QString, Currency>> linhas;
    while (q.next())
        linhas.append({q.value(0).toDate(), q.value(1).toString().trimmed(), ConsultaBanco::Moeda(q.value(2))});
    QDate dia;
    for (const auto& [data, descricao, total] : linhas) {
        // The delete runs once per day, on its first row, and depends on the ordering by date.
        // With DINHEIRO 80.00 and CARTAO 20.00 on one day, the first row clears the old entries
        // and the second is only added. Were the dates mixed, a day coming up again would lose the
        // rows just inserted.
        if (data != dia) {
            dia = data;
            Executa(q, QStringLiteral("delete from M_PAGAMENTOS where DATA_ACUMULADO = ? and TIPODOC = 'CF'"), {data});
        }
        ConsultaBanco::InsereComId(ConsultaBanco::Local(),
                                   QStringLiteral("insert into M_PAGAMENTOS (DATA_ACUMULADO, DESCRICAO, TIPODOC, TOTAL, "
                                                  "HASH_INCREMENTO) values (?, ?, 'CF', ?, 0)"),
                                   {data, descricao, total.ToString()});
    }
}

void GeraMovimentoECF(const QString& DataInicial, const QString& DataFinal, const QString& DataGeracao,
                      const TImpressoraVO& Impressora)
{
    Q_UNUSED(DataInicial);
    Q_UNUSED(DataFinal);
    Q_UNUSED(DataGeracao);
    Q_UNUSED(Impressora);
    Dialogs::Informacao(QStringLiteral("Arquivo eletrônico de movimento por ECF não disponível nesta versão."));
}

}  // namespace UPAF
