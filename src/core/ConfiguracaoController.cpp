/*
 * Loads the till's settings from the database, splits the packed ones into single fields, writes a
 * few stamps back and exchanges settings with the back office. PegaConfiguracao reads one joined
 * row and passes it to DesempacotaConfiguracao; the load of incoming records uses the same
 * splitter to find the port names it must check. IntegracaoConfiguracao goes the other way,
 * building the lines of four tables in memory before it appends them to a text file. The methods
 * that open a query here test FDataModule first, and the stamp and export methods also depend on
 * the global gConfiguracao.
 */
#include "ConfiguracaoController.h"

#include "ArquivosDoPrograma.h"
#include "Biblioteca.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Globais.h"
#include "RegistroCarga.h"
#include "Relogio.h"
#include "Telas.h"
#include "Textos.h"
#include "UDataModule.h"
#include "ZIVoDevice.h"
#include "scale/ZIVoBAL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using Biblioteca::SeparaCampo;

namespace {

Q_LOGGING_CATEGORY(lcConfiguracao, "pdv.configuracao")

const QString kErroLeitura = QStringLiteral("Ocorreu um erro ao tentar ler as configurações");

// The where clause makes this an inner join: a configuration whose resolution or printer has no
// row yields nothing, and PegaConfiguracao then returns a default object. The till's name comes
// from a subselect, so a missing till only leaves that name NULL. Columns are read by name, so
// their order here is free, but a column read in PegaConfiguracao has to be selected here.
const char* const kSqlConfiguracao =
    "select  C.ID_ECF_IMPRESSORA,  C.ID_ECF_RESOLUCAO,  C.ID_ECF_CAIXA,  C.ID_ECF_EMPRESA,  C.MENSAGEM_CUPOM,  "
    "C.PORTA_ECF,  C.IP_SERVIDOR,  C.IP_SITEF,  C.TIPO_TEF,  C.TITULO_TELA_CAIXA,  C.CAMINHO_IMAGENS_PRODUTOS,  "
    "C.CAMINHO_IMAGENS_MARKETING,  C.CAMINHO_IMAGENS_LAYOUT,  C.COR_JANELAS_INTERNAS,  C.MARKETING_ATIVO,  C.CFOP_ECF,  "
    "C.CFOP_NF2,  C.TIMEOUT_ECF,  C.INTERVALO_ECF,  C.DESCRICAO_SUPRIMENTO,  C.DESCRICAO_SANGRIA,  C.TEF_TIPO_GP,  "
    "C.TEF_TEMPO_ESPERA,  C.TEF_ESPERA_STS,  C.TEF_NUMERO_VIAS,  C.DECIMAIS_QUANTIDADE,  C.DECIMAIS_VALOR,  "
    "C.BITS_POR_SEGUNDO,  C.QTDE_MAXIMA_CARTOES,  C.PESQUISA_PARTE,  C.CONFIGURACAO_BALANCA,  C.PARAMETROS_DIVERSOS,  "
    "C.ULTIMA_EXCLUSAO,  C.LAUDO,  C.INDICE_GERENCIAL,  C.DATA_ATUALIZACAO_ESTOQUE,  C.HORA_AT,  C.SINCRONIZADO,  "
    "C.RAMO_EMPRESA,  C.MODO_FACIL,  C.DESABILITAR_LOGIN,  C.DESABILITAR_LOGIN_GS,  C.SS,  C.ARREDONDAQTDE,  C.TOUCH,  "
    "C.DAV_ECF,  C.RZAUTOMATICAMENTE,  C.VENDA_ESTOQUE_ZERADO,  R.RESOLUCAO_TELA,  R.LARGURA,  R.ALTURA,  "
    "R.IMAGEM_TELA,  R.IMAGEM_MENUP,  R.IMAGEM_MENU,  R.IMAGEM_SUBMENU,  R.HOTTRACK_COLOR,  R.ITEM_STYLE_FONT_NAME,  "
    "R.ITEM_STYLE_FONT_COLOR,  R.ITEM_SEL_STYLE_COLOR,  R.LABEL_TOTAL_GERAL_FONT_COLOR,  R.ITEM_STYLE_FONT_STYLE, "
    "R.EDITS_COLOR,  R.EDITS_FONT_COLOR,  R.EDITS_DISABLED_COLOR,  R.EDITS_FONT_NAME,  R.EDITS_FONT_STYLE,  "
    "C.INCREMENT,  (select nome from ECF_CAIXA where ECF_CAIXA.id=C.ID_ECF_CAIXA) AS NOME_CAIXA, I.MODELO_ZIVO,  "
    "I.SERIE from  ECF_RESOLUCAO R, ECF_CONFIGURACAO C, ECF_IMPRESSORA I where  C.ID_ECF_RESOLUCAO=R.ID and "
    "C.ID_ECF_IMPRESSORA=I.ID";

// The columns of ECF_CONFIGURACAO in load-record and export order, ID first; the
// load record ends with SINCRONIZADO and DATA_ATUALIZACAO_ESTOQUE, the export with
// DATA_ATUALIZACAO_ESTOQUE alone.
const QStringList& ColunasConfiguracao()
{
    // The load and the export each add their own tail to a copy of this list, so a column added at
    // its end lands before those tails and changes both formats at once.
    static const QStringList c = {
        "ID", "ID_ECF_IMPRESSORA", "ID_ECF_RESOLUCAO", "ID_ECF_CAIXA", "ID_ECF_EMPRESA", "MENSAGEM_CUPOM", "PORTA_ECF",
        "IP_SERVIDOR", "IP_SITEF", "TIPO_TEF", "TITULO_TELA_CAIXA", "CAMINHO_IMAGENS_PRODUTOS", "CAMINHO_IMAGENS_MARKETING",
        "CAMINHO_IMAGENS_LAYOUT", "COR_JANELAS_INTERNAS", "MARKETING_ATIVO", "CFOP_ECF", "CFOP_NF2", "TIMEOUT_ECF",
        "INTERVALO_ECF", "DESCRICAO_SUPRIMENTO", "DESCRICAO_SANGRIA", "TEF_TIPO_GP", "TEF_TEMPO_ESPERA", "TEF_ESPERA_STS",
        "TEF_NUMERO_VIAS", "DECIMAIS_QUANTIDADE", "DECIMAIS_VALOR", "BITS_POR_SEGUNDO", "QTDE_MAXIMA_CARTOES",
        "PESQUISA_PARTE", "CONFIGURACAO_BALANCA", "PARAMETROS_DIVERSOS", "ULTIMA_EXCLUSAO", "LAUDO", "INDICE_GERENCIAL"};
    return c;
}

// Fixed-text (CHAR) columns of the exported tables: their blank padding is not part of the value.
bool TextoFixo(const QString& Coluna)
{
    // Serves the export; PegaConfiguracao strips the same padding by calling Fixo. A PORTA_ECF
    // stored as COM1 followed by blanks is exported as COM1. The comparison ignores case because
    // drivers may report column names in either.
    static const QStringList fixos = {"PORTA_ECF", "TIPO_TEF", "MARKETING_ATIVO", "PESQUISA_PARTE", "SINCRONIZADO",
                                      "INTEGRADOR"};
    return fixos.contains(Coluna, Qt::CaseInsensitive);
}

// NULL and text that is not a number both give 0, so a caller cannot tell them from a stored 0.
int Inteiro(const QSqlQuery& Q, const char* Coluna) { return Q.value(QLatin1String(Coluna)).toInt(); }
QString Texto(const QSqlQuery& Q, const char* Coluna) { return Q.value(QLatin1String(Coluna)).toString(); }
// Removes trailing blanks only; leading ones are taken as part of the value.
QString Fixo(const QSqlQuery& Q, const char* Coluna) { return TrimRight(Texto(Q, Coluna)); }

// A column's value as the export and the configuration show it: dates "dd/mm/yyyy",
// numbers with '.' as decimal separator, NULL empty.
QString TextoDoValor(const QVariant& Valor)
{
    // Has to come first: a NULL can still carry its column's type, and a numeric one would
    // otherwise be written as 0 instead of empty.
    if (Valor.isNull())
        return QString();
    switch (Valor.typeId()) {
    case QMetaType::QDate:
        return FormatDateTime(QStringLiteral("dd/mm/yyyy"), Valor.toDate());
    case QMetaType::QDateTime:
        return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Valor.toDateTime());
    case QMetaType::QTime:
        // This mask is Qt's own, where mm after HH means minutes; the FormatDateTime masks above
        // write minutes as nn.
        return Valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        // Settings of its own keep the decimal point whatever the regional settings are: 1234.5
        // stays 1234.5 where a Brazilian setting would write 1234,5.
        TFormatSettings ponto;
        ponto.DecimalSeparator = u'.';
        ponto.ThousandSeparator = u',';
        return FloatToStr(Valor.toDouble(), ponto);
    }
    default:
        return Valor.toString();
    }
}

// Makes a value fit for one field of an export line. The bar separates fields, so a bar inside the
// value becomes [#], and a quote is doubled as in SQL text: a|b'c gives 'a[#]b''c'. The outer
// quotes are added last, or they would be doubled too.
QString Aspas(const QString& Texto)
{
    QString t = Texto;
    t.replace(u'|', QStringLiteral("[#]"));
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// One kind of export line: its table, tag and columns after the row's ID.
struct TExportacao {
    // First field of the line, naming the kind of record.
    const char* Tipo;
    // Stands between the run's key and the row's ID, so rows of different tables with the same ID
    // still get different keys.
    const char* Tag;
    const char* Tabela;
    bool ComCaixa;  // the quoted values start with the till name, the ID and the company id
    QStringList Colunas;
};

const QList<TExportacao>& Exportacoes()
{
    // The order of the entries is the order of their lines in the file. ID is left out of the
    // lists, hence the mid(1), because IntegracaoConfiguracao writes it ahead of the columns
    // itself. Each column named here must exist in its table, since a missing one stops the whole
    // export.
    static const QList<TExportacao> e = {
        {"RESOLUCAO", "RES", "ECF_RESOLUCAO", true,
         {"RESOLUCAO_TELA", "LARGURA", "ALTURA", "IMAGEM_TELA", "IMAGEM_MENUP", "IMAGEM_MENU", "IMAGEM_SUBMENU",
          "HOTTRACK_COLOR", "ITEM_STYLE_FONT_NAME", "ITEM_STYLE_FONT_COLOR", "ITEM_SEL_STYLE_COLOR",
          "LABEL_TOTAL_GERAL_FONT_COLOR", "ITEM_STYLE_FONT_STYLE", "EDITS_COLOR", "EDITS_FONT_COLOR",
          "EDITS_DISABLED_COLOR", "EDITS_FONT_NAME", "EDITS_FONT_STYLE"}},
        {"COMPONENTES", "COMP", "ECF_POSICAO_COMPONENTES", true,
         {"ID_ECF_RESOLUCAO", "NOME", "ALTURA", "LARGURA", "TOPO", "ESQUERDA", "TAMANHO_FONTE", "TEXTO"}},
        {"IMPRESSORA", "IMP", "ECF_IMPRESSORA", false,
         {"NUMERO", "CODIGO", "SERIE", "IDENTIFICACAO", "MC", "MD", "VR", "TIPO", "MARCA", "MODELO", "MODELO_ZIVO",
          "MODELO_DOCUMENTO_FISCAL", "VERSAO", "LE", "LEF", "MFD", "LACRE_NA_MFD", "DOCTO", "DATA_INSTALACAO_SB",
          "HORA_INSTALACAO_SB"}},
        {"CONFIGURACAO", "CONF", "ECF_CONFIGURACAO", false, ColunasConfiguracao().mid(1) << QStringLiteral("DATA_ATUALIZACAO_ESTOQUE")},
    };
    return e;
}

// Turns a failed prepare or exec into an exception with the driver's text. Q comes by reference,
// so lastError is read after the call that produced Ok.
void Exige(bool Ok, const QSqlQuery& Q)
{
    if (!Ok)
        throw Exception(Q.lastError().text());
}

}  // namespace

namespace {

// The settings screen's scales with the driver of each, in list order.
const struct {
    const char* Nome;
    TZIVoBALModelo Modelo;
} kBalancas[] = {{"Nenhuma", balNenhum}, {"Filizola", balFilizola},   {"Toledo", balToledo},
                 {"Toledo2180", balToledo2180}, {"Urano", balUrano}, {"LucasTec", balLucasTec}};

}  // namespace

// The index of a name in this list is the Posicao that ModeloBalanca takes. Reordering kBalancas
// changes which driver an existing position selects, while an entry added at the end leaves the
// others alone.
QStringList TConfiguracaoController::BalancasConfiguraveis()
{
    QStringList nomes;
    for (const auto& b : kBalancas)
        nomes << QString::fromLatin1(b.Nome);
    return nomes;
}

TZIVoBALModelo TConfiguracaoController::ModeloBalanca(int Posicao)
{
    // Position 0, a negative one and one past the end all give balNenhum. With six entries, 5
    // gives balLucasTec and 6 gives balNenhum.
    return Posicao > 0 && Posicao < int(std::size(kBalancas)) ? kBalancas[Posicao].Modelo : balNenhum;
}

// A query without rows is not an error and returns the default object. A missing data module or a
// failed query is logged and thrown again, with the general message placed before the cause.
TConfiguracaoVO TConfiguracaoController::PegaConfiguracao()
{
    TConfiguracaoVO c;
    try {
        if (!FDataModule)
            throw Exception(QStringLiteral("sem módulo de dados"));
        QSqlQuery q(FDataModule->Conexao());
        Exige(q.exec(QString::fromLatin1(kSqlConfiguracao)), q);
        // Only the first row is used and the query sets no order, so this relies on a single
        // configuration row.
        if (q.next()) {
            c.IdImpressora = Inteiro(q, "ID_ECF_IMPRESSORA");
            c.IdCaixa = Inteiro(q, "ID_ECF_CAIXA");
            c.MensagemCupom = Texto(q, "MENSAGEM_CUPOM");
            // Read through Fixo because a port name with padding would not equal the bare name in
            // a comparison.
            c.PortaECF = Fixo(q, "PORTA_ECF");
            c.IpServidor = Texto(q, "IP_SERVIDOR");
            c.IpSitef = Texto(q, "IP_SITEF");
            c.TipoTEF = Fixo(q, "TIPO_TEF");
            c.TituloTelaCaixa = Texto(q, "TITULO_TELA_CAIXA");
            c.CaminhoImagensProdutos = Texto(q, "CAMINHO_IMAGENS_PRODUTOS");
            c.CaminhoImagensMarketing = Texto(q, "CAMINHO_IMAGENS_MARKETING");
            c.CaminhoImagensLayout = Texto(q, "CAMINHO_IMAGENS_LAYOUT");
            c.CorJanelasInternas = Texto(q, "COR_JANELAS_INTERNAS");
            c.MarketingAtivo = Fixo(q, "MARKETING_ATIVO");
            c.CFOPECF = Inteiro(q, "CFOP_ECF");
            c.CFOPNF2 = Inteiro(q, "CFOP_NF2");
            c.TimeOutECF = Inteiro(q, "TIMEOUT_ECF");
            c.IntervaloECF = Inteiro(q, "INTERVALO_ECF");
            c.DescricaoSuprimento = Texto(q, "DESCRICAO_SUPRIMENTO");
            c.DescricaoSangria = Texto(q, "DESCRICAO_SANGRIA");
            c.TEFTipoGP = Inteiro(q, "TEF_TIPO_GP");
            c.TEFTempoEspera = Inteiro(q, "TEF_TEMPO_ESPERA");
            c.TEFEsperaSTS = Inteiro(q, "TEF_ESPERA_STS");
            c.TEFNumeroVias = Inteiro(q, "TEF_NUMERO_VIAS");
            c.DecimaisQuantidade = Inteiro(q, "DECIMAIS_QUANTIDADE");
            c.DecimaisValor = Inteiro(q, "DECIMAIS_VALOR");
            c.BitsPorSegundo = Inteiro(q, "BITS_POR_SEGUNDO");
            c.QuantidadeMaximaCartoes = Inteiro(q, "QTDE_MAXIMA_CARTOES");
            c.PesquisaParte = Fixo(q, "PESQUISA_PARTE");
            // The packed columns are trimmed as a whole, so that blanks around the text do not end
            // up in its first or last field.
            c.ConfiguracaoBalanca = Trim(Texto(q, "CONFIGURACAO_BALANCA"));
            c.ParametrosDiversos = Trim(Texto(q, "PARAMETROS_DIVERSOS"));
            c.UltimaExclusao = Inteiro(q, "ULTIMA_EXCLUSAO");
            c.Laudo = Texto(q, "LAUDO");
            c.IndiceGerencial = Trim(Texto(q, "INDICE_GERENCIAL"));
            // Formatted through TextoDoValor because toString on a date gives the ISO form, while
            // this field holds dd/mm/yyyy, as GravaDataAtulaizacaoEstoque also writes it.
            c.DataAtualizacaoEstoque = Trim(TextoDoValor(q.value(QStringLiteral("DATA_ATUALIZACAO_ESTOQUE"))));
            c.HoraAtualizacaoEstoque = Trim(Texto(q, "HORA_AT"));
            c.RamoEmpresa = Inteiro(q, "RAMO_EMPRESA");
            c.MODO_FACIL = Texto(q, "MODO_FACIL");
            c.DESABILITA_LOGIN = Texto(q, "DESABILITAR_LOGIN");
            c.DESABILITA_LOGINGS = Texto(q, "DESABILITAR_LOGIN_GS");
            c.SS = Texto(q, "SS");
            c.ARREDONDAQTDE = Texto(q, "ARREDONDAQTDE");
            c.TOUCH = Texto(q, "TOUCH");
            c.DAV_ECF = Texto(q, "DAV_ECF");
            c.RZAUTOMATICAMENTE = Texto(q, "RZAUTOMATICAMENTE");
            c.VENDA_ESTOQUE_ZERADO = Texto(q, "VENDA_ESTOQUE_ZERADO");
            // A reference, so the lines below fill the resolution inside c and not a copy.
            TResolucaoVO& r = c.ResolucaoVO;
            r.ResolucaoTela = Texto(q, "RESOLUCAO_TELA");
            r.Largura = Inteiro(q, "LARGURA");
            r.Altura = Inteiro(q, "ALTURA");
            r.ImagemTela = Texto(q, "IMAGEM_TELA");
            r.ImagemMenuP = Texto(q, "IMAGEM_MENUP");
            r.ImagemMenu = Texto(q, "IMAGEM_MENU");
            r.ImagemSubMenu = Texto(q, "IMAGEM_SUBMENU");
            r.HotTrackColor = Texto(q, "HOTTRACK_COLOR");
            r.ItemStyleFontName = Texto(q, "ITEM_STYLE_FONT_NAME");
            r.ItemStyleFontColor = Texto(q, "ITEM_STYLE_FONT_COLOR");
            r.ItemSelStyleColor = Texto(q, "ITEM_SEL_STYLE_COLOR");
            r.LabelTotalGeralFontColor = Texto(q, "LABEL_TOTAL_GERAL_FONT_COLOR");
            r.ItemStyleFontStyle = Texto(q, "ITEM_STYLE_FONT_STYLE");
            r.EditColor = Texto(q, "EDITS_COLOR");
            r.EditFontColor = Texto(q, "EDITS_FONT_COLOR");
            r.EditDisabledColor = Texto(q, "EDITS_DISABLED_COLOR");
            r.EditFontName = Texto(q, "EDITS_FONT_NAME");
            r.EditFontStyle = Texto(q, "EDITS_FONT_STYLE");
            c.Increment = Inteiro(q, "INCREMENT");
            c.NomeCaixa = Texto(q, "NOME_CAIXA");
            c.ModeloImpressora = Texto(q, "MODELO_ZIVO");
            c.NumSerieECF = Texto(q, "SERIE");
            // The company is the data module's, not the ID_ECF_EMPRESA that the query also
            // selects.
            c.IdEmpresa = FDataModule->EmpresaID;
            // Has to follow the reading of the three packed texts, since it takes them from c.
            DesempacotaConfiguracao(c);
        }
    } catch (const std::exception& e) {
        qCWarning(lcConfiguracao) << "PegaConfiguracao:" << e.what();
        throw Exception(kErroLeitura + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    return c;
}

// Uses linha as a cursor: each SeparaCampo call takes the next field off its front, so the
// sequence of assignments is the format of the text and must not be reordered. A
// ConfiguracaoBalanca that starts with 2|A|0 gives BalancaModelo 2, BalancaIdentificadorBalanca A
// and BalancaHandShaking 0. linha is a copy, so the packed texts in c stay whole.
void TConfiguracaoController::DesempacotaConfiguracao(TConfiguracaoVO& c)
{
    const QString separador = QStringLiteral("|");
    QString linha;
    auto texto = [&] { return SeparaCampo(separador, linha); };
    // A field that is empty or not a whole number gives Padrao, which is 0 unless the call names
    // another value.
    auto inteiro = [&](int Padrao = 0) { return StrToIntDef(SeparaCampo(separador, linha), Padrao); };

    linha = c.ConfiguracaoBalanca;
    c.BalancaModelo = inteiro();
    c.BalancaIdentificadorBalanca = texto();
    c.BalancaHandShaking = inteiro();
    c.BalancaParity = inteiro();
    c.BalancaStopBits = inteiro();
    c.BalancaDataBits = inteiro();
    c.BalancaBaudRate = inteiro();
    // Eighth field, and the one GravaCargaConfiguracao checks as the scale's port; a shift in the
    // fields before it would have the check look at another value.
    c.BalancaPortaSerial = texto();
    c.BalancaTimeOut = inteiro();
    c.BalancaTipoConfiguracaoBalanca = texto();

    linha = c.IndiceGerencial;
    c.GerencialX = inteiro();
    c.MeiosDePagamento = inteiro();
    // The 8 applies only when the field holds no number; a stored 0 stays 0. The same goes for
    // TimerIntegracao below.
    c.DavEmitidos = inteiro(8);
    c.IdentificacaoPaf = inteiro();
    c.ParametrosDeConfiguracao = inteiro();
    c.Relatorio = inteiro();

    linha = c.ParametrosDiversos;
    c.PedeCPFCupom = inteiro();
    c.UsaIntegracao = inteiro();
    c.TimerIntegracao = inteiro(8);
    c.GavetaDinheiro = inteiro();
    c.SinalInvertido = inteiro();
    c.QtdeMaximaParcelas = inteiro();
    c.ImprimeParcelas = inteiro();
    c.TecladoReduzido = inteiro();
    c.UsaLeitorSerial = inteiro();
    // Tenth field, checked as a port by the load as well. It and the four after it stay text,
    // while the remaining fields are numbers.
    c.PortaLeitorSerial = texto();
    c.BaudLeitorSerial = texto();
    c.SufixoLeitorSerial = texto();
    c.IntervaloLeitorSerial = texto();
    c.DataLeitorSerial = texto();
    c.ParidadeLeitorSerial = inteiro();
    c.HardFlowLeitorSerial = inteiro();
    c.SoftFlowLeitorSerial = inteiro();
    c.HandShakeLeitorSerial = inteiro();
    c.StopLeitorSerial = inteiro();
    c.FilaLeitorSerial = inteiro();
    c.ExcluiSufixoLeitorSerial = inteiro();
    c.LancamentoNotasManuais = inteiro();
}

// The join keeps only the components of the resolution that the configuration uses. An empty list
// means that resolution has no positions; an empty optional means there is no data module or the
// query failed.
std::optional<QList<TPosicaoComponentesVO>> TConfiguracaoController::VerificaPosicaoTamanho()
{
    try {
        if (!FDataModule)
            return std::nullopt;
        QSqlQuery q(FDataModule->Conexao());
        if (!q.exec(QStringLiteral(
                "select P.ID, P.NOME, P.ALTURA, P.LARGURA, P.TOPO, P.ESQUERDA, P.TAMANHO_FONTE, P.TEXTO, "
                "C.ID_ECF_RESOLUCAO from ECF_POSICAO_COMPONENTES P inner join ECF_CONFIGURACAO C "
                "on (P.ID_ECF_RESOLUCAO = C.ID_ECF_RESOLUCAO) order by P.ID"))) {
            qCWarning(lcConfiguracao) << "VerificaPosicaoTamanho:" << q.lastError().text();
            return std::nullopt;
        }
        QList<TPosicaoComponentesVO> lista;
        while (q.next()) {
            TPosicaoComponentesVO p;
            p.Id = Inteiro(q, "ID");
            p.NomeComponente = Texto(q, "NOME");
            p.Altura = Inteiro(q, "ALTURA");
            p.Largura = Inteiro(q, "LARGURA");
            p.Topo = Inteiro(q, "TOPO");
            p.Esquerda = Inteiro(q, "ESQUERDA");
            p.TamanhoFonte = Inteiro(q, "TAMANHO_FONTE");
            p.TextoComponente = Texto(q, "TEXTO");
            lista << p;
        }
        return lista;
    } catch (const std::exception& e) {
        qCWarning(lcConfiguracao) << "VerificaPosicaoTamanho:" << e.what();
        return std::nullopt;
    }
}

// Returns the stamp in ISO form, the form GravaDataAtulaizacaoEstoque takes. Without a data
// module, on a failed query or with no row it returns 2000-01-01, which the caller cannot tell
// from a stored date.
QString TConfiguracaoController::ConsultaDataAtualizacaoEstoque()
{
    const QString padrao = QStringLiteral("2000-01-01");
    try {
        if (!FDataModule)
            return padrao;
        QSqlQuery q(FDataModule->Conexao());
        if (!q.exec(QStringLiteral("select DATA_ATUALIZACAO_ESTOQUE from ECF_CONFIGURACAO")) || !q.next())
            return padrao;
        return Biblioteca::DataParaIso(q.value(0).toDate());
    } catch (const std::exception&) {
        return padrao;
    }
}

// Works in two stages. The first collects the serial number, the printer's ID and the time, and
// changes nothing, so a failure there leaves the row and the globals as they were. The second
// updates the row and, only when that succeeds, the configuration in memory.
bool TConfiguracaoController::GravaDataAtulaizacaoEstoque(const QString& DataAtualizacao)
{
    QString serie, hora;
    QDate data;
    int idImpressora = 0;
    try {
        if (!FDataModule)
            throw Exception(QStringLiteral("sem módulo de dados"));
        data = Biblioteca::DataIsoParaData(DataAtualizacao);
        // Tested before the call so that a printer that is not connected gives a clear message
        // instead of a call through an empty function.
        if (!FDataModule->ECFNumSerie)
            throw Exception(QStringLiteral("impressora fiscal indisponível"));
        serie = FDataModule->ECFNumSerie();
        QSqlQuery q(FDataModule->Conexao());
        Exige(q.prepare(QStringLiteral("select ID from ECF_IMPRESSORA where SERIE = ?")), q);
        q.addBindValue(serie);
        Exige(q.exec(), q);
        // A serial number without a row is not an error: ID 0 is used and the stamp is still
        // written.
        idImpressora = q.next() ? q.value(0).toInt() : 0;
        // With the flag at S the time is that of the printer's last Z reduction and the printer
        // must answer; otherwise the time already held in gHoraUltimoRelatorio is enough.
        if (gFlagReducaoZ == QLatin1String("S")) {
            if (!FDataModule->ECFDataHoraUltimaReducaoZ)
                throw Exception(QStringLiteral("impressora fiscal indisponível"));
            hora = FormatDateTime(QStringLiteral("hh:nn:ss"), FDataModule->ECFDataHoraUltimaReducaoZ());
        } else {
            hora = gHoraUltimoRelatorio;
        }
    } catch (const std::exception& e) {
        qCWarning(lcConfiguracao) << "GravaDataAtulaizacaoEstoque: impressora não identificada:" << e.what();
        return false;
    }
    // Set as soon as the first stage has succeeded, so it keeps the new ID even when the update
    // below fails.
    gIdImpressora = idImpressora;
    try {
        QSqlQuery q(FDataModule->Conexao());
        // There is no where clause, so the stamp goes to every row of the table. The four values
        // are bound in the order of the markers; INCREMENT is a literal and takes none.
        Exige(q.prepare(QStringLiteral("update ECF_CONFIGURACAO set SERIE_ECF = ?, ID_IMPRESSORA_DOCUMENTO_DIA = ?, "
                                       "DATA_ATUALIZACAO_ESTOQUE = ?, INCREMENT = -1, HORA_AT = ?")),
              q);
        q.addBindValue(serie);
        q.addBindValue(idImpressora);
        q.addBindValue(data);
        q.addBindValue(hora);
        Exige(q.exec(), q);
        // The configuration in memory holds the stamp too: the stock file of the same
        // run reads it (a first day's stamp is written after the screen read the row).
        gConfiguracao.DataAtualizacaoEstoque = FormatDateTime(QStringLiteral("dd/mm/yyyy"), data);
        gConfiguracao.HoraAtualizacaoEstoque = hora;
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcConfiguracao) << "GravaDataAtulaizacaoEstoque:" << e.what();
        return false;
    }
}

// Reports nothing to the caller: a missing data module returns silently, and a failed prepare or
// exec both end at the same warning in the log.
void TConfiguracaoController::GravaUltimaExclusao(int UltimaExclusao)
{
    try {
        if (!FDataModule)
            return;
        QSqlQuery q(FDataModule->Conexao());
        if (q.prepare(QStringLiteral("update ECF_CONFIGURACAO set ULTIMA_EXCLUSAO = ?, INCREMENT = -1"))) {
            q.addBindValue(UltimaExclusao);
            if (q.exec())
                return;
        }
        qCWarning(lcConfiguracao) << "GravaUltimaExclusao:" << q.lastError().text();
    } catch (const std::exception& e) {
        qCWarning(lcConfiguracao) << "GravaUltimaExclusao:" << e.what();
    }
}

bool TConfiguracaoController::ConsultaIdConfiguracao(int Id)
{
    return ConsultaIdTabela(QStringLiteral("ECF_CONFIGURACAO"), Id);
}

bool TConfiguracaoController::GravaCargaConfiguracao(const QString& vTupla)
{
    TRegistroCarga registro;
    registro.Tabela = QStringLiteral("ECF_CONFIGURACAO");
    registro.Colunas = ColunasConfiguracao();
    // Added to registro's own copy, which then has 38 columns; the shared list keeps its 36.
    registro.Colunas << QStringLiteral("SINCRONIZADO") << QStringLiteral("DATA_ATUALIZACAO_ESTOQUE");
    registro.ConsultaId = &TConfiguracaoController::ConsultaIdConfiguracao;
    // The ports the record names (the printer's, the scale's, the serial reader's) are
    // devices or files inside the program folder (TZIVoDevice::RecusaPortaExterna).
    registro.ConverteValor = [](const QString& Coluna, QVariant& Valor) {
        // Valor is only read here: this step checks and converts nothing. c is a scratch object
        // that receives one packed text, and columns that hold no port return at once.
        TConfiguracaoVO c;
        QString porta;
        if (Coluna == QLatin1String("PORTA_ECF")) {
            porta = Valor.toString();
        } else if (Coluna == QLatin1String("CONFIGURACAO_BALANCA")) {
            c.ConfiguracaoBalanca = Valor.toString();
            // The same splitter as in PegaConfiguracao, so the port checked is the one the till
            // would later take from this text.
            DesempacotaConfiguracao(c);
            porta = c.BalancaPortaSerial;
        } else if (Coluna == QLatin1String("PARAMETROS_DIVERSOS")) {
            c.ParametrosDiversos = Valor.toString();
            DesempacotaConfiguracao(c);
            porta = c.PortaLeitorSerial;
        } else {
            return;
        }
        // An empty reason means the port is accepted. The trim serves the check alone and leaves
        // the value as it came.
        const QString motivo = ArquivosDoPrograma::RecusaPortaExterna(porta.trimmed());
        if (!motivo.isEmpty())
            throw Exception(motivo);
    };
    return GravaRegistroCarga(registro, vTupla);
}

// Builds all lines in memory, appends them to the file in one write and then hands the file over.
// A failure in the first two steps leaves its text in motivo, which skips what follows, is logged
// and shown to the user, and makes the result false.
bool TConfiguracaoController::IntegracaoConfiguracao()
{
    const QString caixa = gConfiguracao.NomeCaixa;
    const QString empresa = QString::number(gConfiguracao.IdEmpresa);
    // Taken once before the loops, so all lines of a run share it. Company 1 and till CAIXA 02 at
    // 31/01/2024 12:00:00 give E1X02D31012024120000, and the resolution row with ID 1 then has the
    // key E1X02D31012024120000RES1.
    const QString chave = QStringLiteral("E") + empresa + QStringLiteral("X") + Biblioteca::ApenasDigitos(caixa) +
                          QStringLiteral("D") +
                          Biblioteca::ApenasDigitos(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Agora()));
    const QString arquivo = CaminhoLocal(QStringLiteral("Script\\Config.txt"));

    QByteArray linhas;
    QString motivo;
    try {
        if (!FDataModule)
            throw Exception(QStringLiteral("sem módulo de dados"));
        for (const TExportacao& e : Exportacoes()) {
            QSqlQuery q(FDataModule->Conexao());
            // Asks the driver for decimals as text, so that no digits are lost in a double; it has
            // to be set before exec to apply to this result.
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            Exige(q.exec(QStringLiteral("select * from ") + QLatin1String(e.Tabela)), q);
            while (q.next()) {
                const QString id = TextoDoValor(q.value(QStringLiteral("ID")));
                // The five leading fields are unquoted: type, key, till, company and ID. The
                // quoted values start after them, which is why the ID appears again below.
                QString linha = QLatin1String(e.Tipo) + u'|' + chave + QLatin1String(e.Tag) + id + u'|' + caixa + u'|' +
                                empresa + u'|' + id + u'|';
                if (e.ComCaixa)
                    linha += Aspas(caixa) + u'|' + Aspas(id) + u'|' + Aspas(empresa) + u'|';
                else
                    linha += Aspas(id) + u'|';
                for (const QString& coluna : e.Colunas) {
                    // Looking up the index first tells a missing column from a NULL: the first
                    // stops the export, the second is written as an empty pair of quotes.
                    const int indice = q.record().indexOf(coluna);
                    if (indice < 0)
                        throw Exception(QStringLiteral("coluna %1 ausente em %2").arg(coluna, QLatin1String(e.Tabela)));
                    QString valor = TextoDoValor(q.value(indice));
                    // Padding has to go before Aspas closes the quotes, as the blanks would then
                    // lie inside them.
                    if (TextoFixo(coluna))
                        valor = TrimRight(valor);
                    linha += Aspas(valor) + u'|';
                }
                // Encoded in the system code page and kept in memory, so that an error in a later
                // table leaves the file untouched.
                linhas += CodificaPagina(linha, cpSistema) + "\r\n";
                // Keeps the screen responsive during a long export; handlers of pending events can
                // therefore run in the middle of this loop.
                QCoreApplication::processEvents();
            }
        }
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }

    if (motivo.isEmpty()) {
        // Opening for append creates a missing file but not a missing folder. Lines that earlier
        // runs left in the file are kept.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            motivo = f.errorString();
        } else {
            // All lines or none: a failed write leaves the file as it was.
            const qint64 tamanho = f.size();
            // flush is tested too, because write may only fill the buffer and a full disk shows up
            // when it is emptied.
            if (f.write(linhas) != linhas.size() || !f.flush()) {
                // Read before resize, which can replace the file's error text.
                motivo = f.errorString();
                f.resize(tamanho);
            }
            f.close();
        }
    }
    if (!motivo.isEmpty()) {
        qCWarning(lcConfiguracao) << "IntegracaoConfiguracao:" << motivo;
        Dialogs::Erro(QStringLiteral("Não foi possível exportar a configuração para a retaguarda (Script\\Config.txt): ") +
                      motivo);
        return false;
    }
    QCoreApplication::processEvents();
    // Without the sale screen the lines stay in the file and the result is still true, since the
    // export itself has succeeded.
    if (FCaixa)
        TelaVenda::ExportaParaRetaguarda(QStringLiteral("Config.txt"), 3);
    return true;
}
