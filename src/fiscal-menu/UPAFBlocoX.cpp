/*
 * Fills the data module's ZIVoBlocoX component from the database, saves its stock and Redução Z
 * XML files, and warns about copies still waiting in the pending folders. Both generators follow
 * one path: configure the component, load its records, save the file in its usual place, then copy
 * it to a pending folder if that folder exists. The warnings read only those folders, so the
 * copies there are the sole link between generating and warning. The component outlives each call,
 * which is why its lists are cleared before being filled again.
 */
#include "UPAF.h"

#include "UPAFComum.h"

#include "Biblioteca.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "IniFile.h"
#include "LeituraFiscal.h"
#include "ParametrosConexao.h"
#include "Relogio.h"
#include "UDataModule.h"
#include "ZIVoBlocoX.h"
#include "ZIVoECF.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace UPAF {

namespace {

using ConsultaBanco::Executa;

// These are Windows paths; they go through CaminhoLocal before the disk is touched, either at the
// point of use or inside ContaArquivosPasta and DataModificacaoArquivo.
const QString PastaEstoquePendente = QStringLiteral("C:\\YELVORN\\ESTOQUE_NAO_ENVIADOS");
const QString PastaReducoesPendentes = QStringLiteral("C:\\QuellvarPDV\\RZ_XML_NAO_ENVIADOS");
const QString ArquivoEstoque = QStringLiteral("ArquivoComInformacoesDoEstoqueMensaldoEstabelecimento.XML");
// Kept without an extension because the pending copies put a number between this name and ".XML".
const QString ArquivoReducaoZ = QStringLiteral("ArquivocomInformacoesdaReducaoZdoPAFECF");

const QString VerifiqueFornecedor = QStringLiteral("VERIFIQUE COM O FORNECEDOR DO PROGRAMA A SOLUÇÃO DA PENDÊNCIA");

// The first row of a select as column name -> value; empty when there is none.
QVariantMap PrimeiraLinha(const QString& Sql, const QVariantList& Valores = {})
{
    QSqlQuery q(ConsultaBanco::Local());
    Executa(q, Sql, Valores);
    QVariantMap linha;
    // Column names are stored in upper case, so lookups in the map must use upper-case names
    // whatever case the driver reports. If a select returned two columns of one name, the later
    // one would win.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            linha.insert(q.record().fieldName(i).toUpper(), q.value(i));
    return linha;
}

// A missing column, a null or an empty row all read as empty text, so callers that need the row to
// exist must test for it themselves.
QString Texto(const QVariantMap& Linha, const char* Campo) { return Linha.value(QLatin1String(Campo)).toString().trimmed(); }
double Numero(const QVariant& Valor) { return ConsultaBanco::Numero(Valor); }

// Gives a reference to the one component the data module owns, not a copy: what one caller sets is
// still there for the next. Raises when there is no data module.
TZIVoBlocoX& BlocoX()
{
    if (!FDataModule)
        throw Exception(QStringLiteral("sem módulo de dados"));
    return *FDataModule->ZIVoBlocoX1;
}

// Reads columns by name, so each select passed here must return GTIN, DESCRICAO_PDV, QUANTIDADE,
// UNIDADE and VALOR_UNITARIO, by alias where the table calls them something else. The query must
// already stand on a row.
void PreencheProduto(TZIVoBlocoX_Produto& Produto, const QSqlQuery& Q)
{
    Produto.Codigo.Tipo = tpcGTIN;
    Produto.Codigo.CodigoGTIN = Q.value(QStringLiteral("GTIN")).toString().trimmed();
    Produto.Descricao = Q.value(QStringLiteral("DESCRICAO_PDV")).toString().trimmed();
    Produto.Quantidade = Numero(Q.value(QStringLiteral("QUANTIDADE")));
    Produto.Unidade = Q.value(QStringLiteral("UNIDADE")).toString().trimmed();
    Produto.ValorUnitario = Numero(Q.value(QStringLiteral("VALOR_UNITARIO")));
}

// Copies Arquivo into the existing folder Pasta as Nome (replacing a file of that name).
void Copia(const QString& Arquivo, const QString& Pasta, const QString& Nome)
{
    const QString destino = QDir(Pasta).filePath(Nome);
    // QFile::copy refuses to overwrite, so the old file has to go first. The result of the removal
    // is not tested: if the old file stays, the copy fails and raises.
    QFile::remove(destino);
    if (!QFile::copy(Arquivo, destino))
        throw Exception(QStringLiteral("Não foi possível copiar o arquivo %1 para %2").arg(Arquivo, destino));
}

}  // namespace

// Sets the company, program and certificate data afresh on each call, so a change in the tables or
// the ini file counts from the next file generated. A missing row does not raise; its fields
// become empty.
void ConfiguraBlocoX(TZIVoBlocoX& BlocoX)
{
    const QVariantMap empresa = PrimeiraLinha(QStringLiteral("select * from ECF_EMPRESA where ID = 1"));
    BlocoX.Estabelecimento().Ie = Texto(empresa, "INSCRICAO_ESTADUAL");
    BlocoX.Estabelecimento().Cnpj = Texto(empresa, "CNPJ");
    BlocoX.Estabelecimento().NomeEmpresarial = Texto(empresa, "RAZAO_SOCIAL");

    const QVariantMap r01 = PrimeiraLinha(QStringLiteral("select * from R01 where ID = 1"));
    const TIniFile ini(ParametrosConexao::ArquivoIni());
    BlocoX.PafECF().Versao = Texto(r01, "VERSAO_PAF_ECF");
    BlocoX.PafECF().NumeroCredenciamento = Texto(r01, "NUMEROCREDENCIAMENTO");
    // The ini file is only the fallback: a number in R01 takes precedence over it.
    if (BlocoX.PafECF().NumeroCredenciamento.isEmpty())
        BlocoX.PafECF().NumeroCredenciamento = ini.ReadString(QStringLiteral("BlocoX"), QStringLiteral("NumeroCredenciamento"));
    BlocoX.PafECF().NomeComercial = Texto(r01, "NOME_PAF_ECF");
    BlocoX.PafECF().NomeEmpresarialDesenvolvedor = Texto(r01, "DENOMINACAO_SH");
    BlocoX.PafECF().CnpjDesenvolvedor = Texto(r01, "CNPJ_SH");

    TCertificadosConf& certificado = BlocoX.Configuracoes().Certificados();
    // The serial number alone decides the source, and the password comes from that same source.
    // The two are not mixed: a password in R01 without a serial there is ignored in favour of the
    // ini pair.
    if (!Texto(r01, "N_SERIE_CERTIFICADO").isEmpty()) {
        certificado.SetSenha(Texto(r01, "SENHA_CERTIFICADO"));
        certificado.SetNumeroSerie(Texto(r01, "N_SERIE_CERTIFICADO"));
    } else {
        certificado.SetSenha(ini.ReadString(QStringLiteral("BlocoX"), QStringLiteral("SenhaCertificado")));
        certificado.SetNumeroSerie(ini.ReadString(QStringLiteral("BlocoX"), QStringLiteral("SerieCertificado")));
    }
}

void GeraXmlEstoque()
{
    TZIVoBlocoX& blocoX = BlocoX();
    ConfiguraBlocoX(blocoX);
    TZIVoBlocoX_Estoque& estoque = blocoX.Estoque();
    // Without this a second run in the same session would list the products twice.
    estoque.Produtos.Clear();
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The aliases supply the names PreencheProduto reads. The inner join leaves out a product
    // whose unit is not in UNIDADE_PRODUTO.
    Executa(q, QStringLiteral("select P.*, U.NOME as UNIDADE, P.VALOR_VENDA as VALOR_UNITARIO, P.QTD_ESTOQUE as QUANTIDADE "
                              "from PRODUTO P join UNIDADE_PRODUTO U on U.ID = P.ID_UNIDADE_PRODUTO order by P.ID"));
    while (q.next()) {
        TZIVoBlocoX_Produto& p = *estoque.Produtos.Add();
        PreencheProduto(p, q);
        const QString st = q.value(QStringLiteral("PAF_P_ST")).toString().trimmed();
        // Situation "S" takes the service rate, TAXA_ISSQN; any other value, blank included, takes
        // TAXA_ICMS.
        p.Aliquota = Numero(q.value(st == QLatin1String("S") ? QStringLiteral("TAXA_ISSQN") : QStringLiteral("TAXA_ICMS")));
        // An unrecognised code sets nothing here, so the new item keeps the value it was created
        // with; the same holds for IPPT and IAT below.
        if (st == QLatin1String("T"))
            p.SituacaoTributaria = stTributado;
        else if (st == QLatin1String("I"))
            p.SituacaoTributaria = stIsento;
        else if (st == QLatin1String("N"))
            p.SituacaoTributaria = stNaoTributado;
        else if (st == QLatin1String("F"))
            p.SituacaoTributaria = stSubstTributaria;
        else if (st == QLatin1String("S"))
            p.SituacaoTributaria = stISSQN;
        const QString ippt = q.value(QStringLiteral("IPPT")).toString().trimmed();
        if (ippt == QLatin1String("T"))
            p.Ippt = ipptTerceiros;
        else if (ippt == QLatin1String("P"))
            p.Ippt = ipptProprio;
        const QString iat = q.value(QStringLiteral("IAT")).toString().trimmed();
        if (iat == QLatin1String("A"))
            p.IndicadorArredondamento = true;
        else if (iat == QLatin1String("T"))
            p.IndicadorArredondamento = false;
    }
    const QString arquivo = CaminhoLocal(ArquivoEstoque);
    estoque.SaveToFile(arquivo, true);
    // The pending copy and its warning share one folder.
    const QString pasta = CaminhoLocal(PastaEstoquePendente);
    // The folder is not created here: where it does not exist, no pending copy is kept and
    // AvisaEstoquePendente stays silent. The copy has a fixed name, so a new one replaces the
    // last.
    if (QFileInfo(pasta).isDir())
        Copia(arquivo, pasta, ArquivoEstoque);
}

// Configures the component first, so the answer reflects the current R01 and ini values. True
// means a certificate is named by serial, file or data, not that it can be opened.
bool CertificadoBlocoX()
{
    TZIVoBlocoX& blocoX = BlocoX();
    ConfiguraBlocoX(blocoX);
    const TCertificadosConf& certificado = blocoX.Configuracoes().Certificados();
    return !certificado.NumeroSerie().isEmpty() || !certificado.ArquivoPFX().isEmpty() || !certificado.DadosPFX().isEmpty();
}

void GeraXmlReducaoZ(const QString& DataMovimento)
{
    const QDate data = StrToDate(DataMovimento);
    TZIVoBlocoX& blocoX = BlocoX();
    ConfiguraBlocoX(blocoX);
    TZIVoECF& ecf = Comum::ECF();

    // The row is looked up by the serial the connected printer reports, so only that printer's Z
    // can be generated.
    const QVariantMap impressora =
        PrimeiraLinha(QStringLiteral("select * from ECF_IMPRESSORA where SERIE = ") + ConsultaBanco::TextoLivre(), {ecf.NumSerie()});
    TZIVoBlocoX_ECF& dadosEcf = blocoX.ECF();
    dadosEcf.NumeroFabricacao = Texto(impressora, "SERIE");
    dadosEcf.Tipo = Texto(impressora, "TIPO");
    dadosEcf.Marca = Texto(impressora, "MARCA");
    dadosEcf.Modelo = Texto(impressora, "MODELO");
    dadosEcf.Versao = Texto(impressora, "VERSAO");
    dadosEcf.Caixa = Texto(impressora, "NUMERO");

    // Should the day have several rows for this printer, the highest ID wins: of IDs 40 and 41, 41
    // is used.
    const QVariantMap r02 = PrimeiraLinha(
        QStringLiteral("select * from R02 where DATA_MOVIMENTO = ? and SERIE_ECF = ") + ConsultaBanco::TextoLivre() +
            QStringLiteral(" order by ID desc"),
        {data, dadosEcf.NumeroFabricacao});
    // Stops before the Z's own fields are changed and before a file is written.
    if (r02.isEmpty())
        throw Exception(QStringLiteral("Não há Redução Z do dia %1 da impressora %2").arg(DataMovimento, dadosEcf.NumeroFabricacao));
    TZIVoBlocoX_ReducaoZ& z = blocoX.ReducoesZ();
    z.DataReferencia = data;
    z.CRZ = r02.value(QStringLiteral("CRZ")).toInt();
    z.COO = r02.value(QStringLiteral("COO")).toInt();
    z.CRO = r02.value(QStringLiteral("CRO")).toInt();
    z.VendaBrutaDiaria = Numero(r02.value(QStringLiteral("VENDA_BRUTA")));
    z.GT = Numero(r02.value(QStringLiteral("GRANDE_TOTAL")));
    z.TotalizadoresParciais.Clear();

    QSqlQuery r03(ConsultaBanco::Local());
    r03.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Executa(r03, QStringLiteral("select TOTALIZADOR_PARCIAL, VALOR_ACUMULADO from R03 where ID_R02 = ? order by ID"),
            {r02.value(QStringLiteral("ID"))});
    QSqlQuery itens(ConsultaBanco::Local());
    itens.setNumericalPrecisionPolicy(QSql::HighPrecision);
    while (r03.next()) {
        TZIVoBlocoX_Totalizador& t = *z.TotalizadoresParciais.Add();
        t.Identificacao = r03.value(0).toString().trimmed();
        t.Valor = Numero(r03.value(1));
        // The products the till keeps under the Z's totaliser (F1 its FF ones ...).
        QVariantList valores{data};
        // The date is already first in valores because its placeholder comes first in the
        // statement below; the same list is then handed to EmTextos along with the totaliser
        // names.
        const QString totalizadores = LeituraFiscal::EmTextos(TotalizadoresDoItem(t.Identificacao), valores);
        // Quantity and price come from the sale line, not the product table. Lines are not summed:
        // a product sold on three lines gives three entries. A null CANCELADO counts as not
        // cancelled.
        Executa(itens,
                QStringLiteral("select P.GTIN, P.DESCRICAO_PDV, P.PAF_P_ST, D.QUANTIDADE, D.VALOR_UNITARIO, U.NOME as UNIDADE "
                               "from ECF_VENDA_CABECALHO C join ECF_VENDA_DETALHE D on D.ID_ECF_VENDA_CABECALHO = C.ID "
                               "join PRODUTO P on P.ID = D.ID_ECF_PRODUTO join UNIDADE_PRODUTO U on U.ID = P.ID_UNIDADE_PRODUTO "
                               "where C.DATA_VENDA = ? and P.TOTALIZADOR_PARCIAL ") +
                    totalizadores + QStringLiteral(" and coalesce(D.CANCELADO, 'N') <> 'S' order by D.ID"),
                valores);
        while (itens.next()) {
            // The cast gives both branches one common type, so the item is added to the right list
            // and filled in place through a single reference.
            TZIVoBlocoX_Produto& p = itens.value(QStringLiteral("PAF_P_ST")).toString().trimmed() == QLatin1String("S")
                                         ? static_cast<TZIVoBlocoX_Produto&>(*t.Servicos.Add())
                                         : *t.Produtos.Add();
            PreencheProduto(p, itens);
        }
    }

    const QString arquivo = CaminhoLocal(ArquivoReducaoZ + QStringLiteral(".XML"));
    z.SaveToFile(arquivo, true);
    const QString pasta = CaminhoLocal(PastaReducoesPendentes);
    if (!QFileInfo(pasta).isDir())
        return;
    // The first number from the count upward whose copy does not exist: an unsent copy
    // is never replaced.
    int n = ContaArquivosPasta(PastaReducoesPendentes + QStringLiteral("\\"));
    // The count alone may hit a taken number once copies have been removed. With 1 and 2 left of
    // 0, 1 and 2, the count is 2, which exists, so the new copy becomes 3.
    while (QFileInfo::exists(QDir(pasta).filePath(ArquivoReducaoZ + QString::number(n) + QStringLiteral(".XML"))))
        ++n;
    Copia(arquivo, pasta, ArquivoReducaoZ + QString::number(n) + QStringLiteral(".XML"));
}

void AvisaEstoquePendente()
{
    if (!QFileInfo(CaminhoLocal(PastaEstoquePendente)).isDir())
        return;
    QString data;
    DataModificacaoArquivo(PastaEstoquePendente + QStringLiteral("\\") + ArquivoEstoque, data);
    QDate dia;
    // A missing file leaves data empty, which is no date, so no warning appears.
    if (!TryStrToDate(data, dia))
        return;
    QString texto = QStringLiteral(
        "HÁ UM ARQUIVO COM INFORMAÇÕES DO ESTOQUE MENSAL DO ESTABELECIMENTO PENDENTE DE TRANSMISSÃO AO FISCO. O "
        "CONTRIBUINTE PODE TRANSMITIR O ARQUIVO PELO MENU FISCAL POR MEIO DO COMANDO\rEnvio ao FISCO-ESTOQUE");
    // Age runs from the file's last modification: one modified on the 1st gets the supplier line
    // from the 11th on. Generating the stock again restarts the count.
    if (dia.daysTo(Hoje()) >= 10)
        texto += QStringLiteral("\r") + VerifiqueFornecedor;
    Dialogs::MostraMensagem(texto);
}

void AvisaReducoesZPendentes()
{
    if (!QFileInfo(CaminhoLocal(PastaReducoesPendentes)).isDir())
        return;
    // Counts whatever files the folder holds, without checking their names, so a stray file raises
    // the number shown.
    const int n = ContaArquivosPasta(PastaReducoesPendentes + QStringLiteral("\\"));
    if (n <= 0)
        return;
    QString texto = QStringLiteral("HÁ ") + QString::number(n) +
                    QStringLiteral(" ARQUIVOS COM INFORMAÇÕES DA REDUÇÃO Z DO PAFECF PENDENTES DE TRANSMISSÃO AO FISCO. O "
                                   "CONTRIBUINTE PODE TRANSMITIR OS ARQUIVOS PELO MENU FISCAL POR MEIO DO COMANDO ") +
                    QStringLiteral("\r") + QStringLiteral("Envio ao FISCO-REDUÇÃO Z");
    // One to four files give the plain message, five to eight add the supplier line. From nine on,
    // the text announces the block, except for profiles "T" and "U", which get the supplier line
    // again. This method only shows the text; it blocks nothing.
    if (n >= 5 && n <= 8)
        texto += QStringLiteral("\r") + VerifiqueFornecedor;
    else if (n >= 9 && gPerfilPAF != QLatin1String("T") && gPerfilPAF != QLatin1String("U"))
        texto += QStringLiteral("\r") +
                 QStringLiteral("A PARTIR DA 10ª TRANSMISSÃO PENDENTE, O SEU PROGRAMA SERÁ BLOQUEADO E SOMENTE SERÁ LIBERADO "
                                "APÓS TODAS AS TRANSMISSÕES SEREM REALIZADAS. VERIFIQUE URGENTEMENTE COM O FORNECEDOR DO "
                                "PROGRAMA A SOLUÇÃO DA PENDÊNCIA");
    else if (n >= 9)
        texto += QStringLiteral("\r") + VerifiqueFornecedor;
    Dialogs::MostraMensagem(texto);
}

// Hidden and system files count, subfolders do not, and a missing folder gives 0.
int ContaArquivosPasta(const QString& Pasta)
{
    const QFileInfoList arquivos = QDir(CaminhoLocal(Pasta)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    // Pending events are handled once per file, so other handlers may run before this returns. The
    // list was taken beforehand, so files they add or remove do not change the answer.
    for (int i = 0; i < arquivos.size(); ++i)
        QCoreApplication::processEvents();
    return int(arquivos.size());
}

// Data comes back empty when the path is missing or is not a file. Otherwise it holds only the
// day, as text that AvisaEstoquePendente parses back, so the format must stay one TryStrToDate
// accepts.
void DataModificacaoArquivo(const QString& Arquivo, QString& Data)
{
    const QFileInfo info(CaminhoLocal(Arquivo));
    Data = info.isFile() && info.lastModified().isValid()
               ? FormatDateTime(QStringLiteral("dd/mm/yyyy"), info.lastModified().date())
               : QString();
}

}  // namespace UPAF
