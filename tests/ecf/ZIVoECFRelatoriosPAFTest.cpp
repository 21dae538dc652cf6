// The PAF-ECF reports on the fiscal printer: the four texts against golden files at 48 and
// 40 columns, as the builders answer them and as the printer's driver gets them; the exact
// lines the rules fix; the title block by report index; the auxiliary file's identification
// and parameters by its ER version; the missing data and the grand-total check.
#include "RelatorioTeste.h"

#include "ZIVoAAC.h"
#include "ZIVoECFRelatoriosPAF.h"
#include "ZIVoPAFClass.h"

#include <QTemporaryDir>

#include <functional>
#include <vector>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoECFRelatoriosPAFTestCasos {

using namespace ZIVoECFRelatoriosPAF;

namespace {

const QDateTime Dia14(QDate(2024, 3, 14), QTime(0, 0));
const QDateTime Dia15(QDate(2024, 3, 15), QTime(0, 0));

// Payments on two days, out of order; on the 14th one method in two cases of its name and
// of one document type (one line) and another method under two document types (two
// lines, one line in the closing part).
void PreencheFormas(TZIVoECFFormasPagamento& Formas)
{
    const struct {
        QDateTime Data;
        const char* Descricao;
        const char* TipoDoc;
        double Total;
    } linhas[] = {
        {Dia15, "CHEQUE", "Cupom Fiscal", 2000.00},    {Dia14, "DINHEIRO", "Cupom Fiscal", 1000.00},
        {Dia14, "CARTAO", "Cupom Fiscal", 300.00},     {Dia15, "CARTAO", "Cupom Fiscal", 99.90},
        {Dia14, "Dinheiro", "CUPOM FISCAL", 234.50},   {Dia14, "cartao", "Comprovante NF", 45.10},
    };
    for (const auto& l : linhas) {
        TZIVoECFFormaPagamento* f = Formas.New();
        f->SetData(l.Data);
        f->SetDescricao(QString::fromUtf8(l.Descricao));
        f->SetTipoDoc(QString::fromUtf8(l.TipoDoc));
        f->SetTotal(l.Total);
    }
}
const QString TituloPeriodo = QStringLiteral("PERIODO 14/03/2024 A 15/03/2024");

// Three DAVs: two of the 15th numbered "9" and "10", one of the 14th with a long title.
void PreencheDAVs(TZIVoECFDAVs& DAVs)
{
    const struct {
        const char* Numero;
        const char* Titulo;
        QDateTime Emissao;
        int COODav, COOCupom;
        double Valor;
    } linhas[] = {
        {"9", "ORCAMENTO", Dia15, 12, 15, 1234.50},
        {"7", "ORDEM DE SERVICO DE MANUTENCAO PREVENTIVA COMPLETA", Dia14, 5, 0, 1234567.89},
        {"10", "PEDIDO", Dia15, 13, 16, 89.90},
    };
    for (const auto& l : linhas) {
        TZIVoECFDAV& d = DAVs.New();
        d.Numero = QString::fromUtf8(l.Numero);
        d.Titulo = QString::fromUtf8(l.Titulo);
        d.DtEmissao = l.Emissao;
        d.COO_Dav = l.COODav;
        d.COO_Cupom = l.COOCupom;
        d.Valor = l.Valor;
    }
}
const QString TituloDAVs = QStringLiteral("DAVs de 14/03/2024 a 15/03/2024");

const QString Serie1 = QStringLiteral("BE091010100011200001");

void PreencheInfoPaf(TZIVoECFInfoPaf& Paf)
{
    Paf.Nome = QStringLiteral("PDV Quellvar");
    Paf.SetVersao(QStringLiteral("3.2.1"));
    Paf.Linguagem = QStringLiteral("C++");
    Paf.SistemaOperacional = QStringLiteral("Linux");
    Paf.BancoDados = QStringLiteral("Firebird 3");
    Paf.TipoFuncionamento = tpfStandAlone;
    Paf.TipoDesenvolvimento = tpdExclusivoProprio;
    Paf.IntegracaoPAFECF = tpiNaoIntegra;
    for (bool TZIVoECFInfoPaf::*flag :
         {&TZIVoECFInfoPaf::RealizaPreVenda, &TZIVoECFInfoPaf::RealizaDAVECF, &TZIVoECFInfoPaf::DAVConfAnexoII,
          &TZIVoECFInfoPaf::BarSimilarECFRestaurante, &TZIVoECFInfoPaf::UsaImpressoraNaoFiscal,
          &TZIVoECFInfoPaf::IntegradoComBombas, &TZIVoECFInfoPaf::TotalizaValoresLista, &TZIVoECFInfoPaf::TransfDAV,
          &TZIVoECFInfoPaf::RecompoeGT, &TZIVoECFInfoPaf::MinasLegal, &TZIVoECFInfoPaf::NotaLegalDF,
          &TZIVoECFInfoPaf::TrocoEmCartao})
        Paf.*flag = true;
    Paf.PerfilRequisitos = QStringLiteral("T");
    Paf.UFContribuinte = QStringLiteral("SP");
}

// The identification with two other files and two printers; file names with folders.
void PreencheIdentificacao(TZIVoECFIdentificacaoPAF& Id)
{
    Id.NumeroLaudo = QStringLiteral("ABC0012024");
    Id.DataLaudo = QDateTime(QDate(2023, 12, 20), QTime(10, 30));
    Id.VersaoER = QStringLiteral("01.10");
    Id.Empresa.SetCNPJ(QStringLiteral("98.765.432/0001-10"));
    Id.Empresa.RazaoSocial = QStringLiteral("Quellvar Sistemas Ltda");
    Id.Empresa.Endereco = QStringLiteral("Rua das Acácias, 100");
    Id.Empresa.Cidade = QStringLiteral("São Paulo");
    Id.Empresa.Uf = QStringLiteral("SP");
    Id.Empresa.Cep = QStringLiteral("01001-000");
    Id.Empresa.Telefone = QStringLiteral("(11) 3333-4444");
    Id.Empresa.Contato = QStringLiteral("Ana Lima");
    PreencheInfoPaf(Id.Paf);
    Id.Paf.PrincipalExe.SetNome(QStringLiteral("PDV.exe"));
    Id.Paf.PrincipalExe.SetMD5(QStringLiteral("0123456789abcdef0123456789abcdef"));
    const char* outros[][2] = {{"C:\\QuellvarPDV\\ZIVoNFe.dll", "AAAABBBBCCCCDDDDEEEEFFFF00001111"},
                               {"lib/libpdv_ecf.so", "22223333444455556666777788889999"}};
    for (const auto& o : outros) {
        TZIVoECFArquivo& a = Id.OutrosArquivos[Id.OutrosArquivos.Add(QString::fromUtf8(o[0]))];
        a.SetMD5(QString::fromUtf8(o[1]));
    }
    Id.ArquivoListaAutenticados.SetNome(QStringLiteral("C:\\QuellvarPDV\\Lista.txt"));
    Id.ArquivoListaAutenticados.SetMD5(QStringLiteral("FEDCBA9876543210FEDCBA9876543210"));
    for (const QString& serie : {Serie1, QStringLiteral("EP0110ABCDEF12345678")}) {
        TZIVoAACECF& ecf = Id.ECFsAutorizados.New();
        ecf.NumeroSerie = serie;
        ecf.CRO = 1;
        ecf.SetValorGT(100);
    }
}

// The recording driver that keeps the report's tags as they are (the printer's own codes
// for them are the tags), so that the text it gets can be compared with the builder's.
class TGravadorTags : public TGravadorRelatorio {
public:
    using TGravadorRelatorio::TGravadorRelatorio;
    QByteArray TraduzirTag(const QByteArray& ATag) override { return ATag; }
};

class RegistroTags {
public:
    RegistroTags()
    {
        RegistraDriverECF(ecfTeste, [](TZIVoECF* Dono) { return new TGravadorTags(Dono); });
    }
    ~RegistroTags() { RegistraDriverECF(ecfTeste, fsAnterior); }
    RegistroTags(const RegistroTags&) = delete;
    RegistroTags& operator=(const RegistroTags&) = delete;

private:
    TZIVoECFFabricaDriver fsAnterior = FabricaDriverECF(ecfTeste);
};

const QByteArray ChaveAAC = "chave-dos-relatorios";

// An auxiliary file in the run's temporary folder with the fixture's identification under
// the ER version given (printer Serie1 with GT 100), written by one component; Lido, the
// one the tests link, reads it.
class ArquivoAuxiliar {
public:
    explicit ArquivoAuxiliar(const QString& VersaoER)
    {
        TZIVoAAC escritor;
        Configura(escritor);
        PreencheIdentificacao(escritor.IdentPAF());
        escritor.IdentPAF().VersaoER = VersaoER;
        escritor.SalvarArquivo();
        Configura(Lido);
    }

private:
    QTemporaryDir Pasta{TesteAmbiente::PastaTemporaria() + QStringLiteral("/aac-XXXXXX")};

    void Configura(TZIVoAAC& AAC) const
    {
        AAC.SetNomeArquivoAux(Pasta.path() + QStringLiteral("/aac.dat"));
        AAC.OnGetChave = [](QByteArray& Chave) { Chave = ChaveAAC; };
    }

public:
    TZIVoAAC Lido;
};

// The recorded call of one report text.
QString ChamadaTexto(const QStringList& Linhas)
{
    return QStringLiteral("LinhaRelatorioGerencial(") + Linhas.join(QStringLiteral("\r\n")) + QStringLiteral(", 0)");
}

// The fixtures' data and the component on the recording driver.
class RelatoriosPAF : public RelatorioFixture {
protected:
    TZIVoECFFormasPagamento Formas;
    TZIVoECFDAVs DAVs;
    TZIVoECFIdentificacaoPAF Id;
    TZIVoECFInfoPaf Info;

    void SetUp() override
    {
        RelatorioFixture::SetUp();
        PreencheFormas(Formas);
        PreencheDAVs(DAVs);
        PreencheIdentificacao(Id);
        PreencheInfoPaf(Info);
    }

    // What the tag-keeping recording driver of a component of Colunas columns gets when
    // Imprime prints on that component (auxiliary file and answers set by Prepara).
    static QStringList ChamadasComTags(const std::function<void(TZIVoECF&)>& Imprime, int Colunas = 48,
                                       const std::function<void(TZIVoECF&, TECFGravador&)>& Prepara = {})
    {
        RegistroTags registro;
        TZIVoECF ecf;
        ecf.SetModelo(ecfTeste);
        ecf.SetPaginaDeCodigo(1252);
        auto* g = dynamic_cast<TGravadorTags*>(ecf.ECF());
        if (!g) {
            ADD_FAILURE() << "driver";
            return {};
        }
        g->SetColunas(Colunas);
        if (Prepara)
            Prepara(ecf, *g);
        Imprime(ecf);
        return g->Chamadas();
    }
};

// ---------------------------------------------------------------------------
// Golden texts

TEST_F(RelatoriosPAF, TextosDeReferencia)
{
    struct Caso {
        const char* Arquivo;
        int Colunas;
        std::function<QStringList(int W)> Texto;
        std::function<void(TZIVoECF&)> Imprime;
    };
    auto meios = [&](int W) { return MeiosPagamento(Formas, TituloPeriodo, 0, W); };
    auto davs = [&](int W) { return DAVEmitidos(DAVs, TituloDAVs, 0, W); };
    auto ident = [&](int) { return IdentificacaoPafECF(Id, 0); };
    auto params = [&](int W) { return ParametrosConfiguracao(Info, 0, W); };
    auto imprimeMeios = [&](TZIVoECF& E) { E.PafMF_RelMeiosPagamento(Formas, TituloPeriodo, 0); };
    auto imprimeDAVs = [&](TZIVoECF& E) { E.PafMF_RelDAVEmitidos(DAVs, TituloDAVs, 0); };
    auto imprimeIdent = [&](TZIVoECF& E) { E.PafMF_RelIdentificacaoPafECF(&Id, 0); };
    auto imprimeParams = [&](TZIVoECF& E) { E.PafMF_RelParametrosConfiguracao(&Info, 0); };
    const std::vector<Caso> casos = {
        {"PafMeiosPagamento48.txt", 48, meios, imprimeMeios}, {"PafMeiosPagamento40.txt", 40, meios, imprimeMeios},
        {"PafDAVEmitidos48.txt", 48, davs, imprimeDAVs},      {"PafDAVEmitidos40.txt", 40, davs, imprimeDAVs},
        // the identification has no line that follows the width
        {"PafIdentificacao.txt", 48, ident, imprimeIdent},    {"PafIdentificacao.txt", 40, ident, imprimeIdent},
        {"PafParametros48.txt", 48, params, imprimeParams},   {"PafParametros40.txt", 40, params, imprimeParams},
    };

    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 em %2 colunas").arg(QLatin1String(c.Arquivo)).arg(c.Colunas).toStdString());
        const QString referencia = QString::fromUtf8(
            TesteAmbiente::LeArquivo(QStringLiteral(PDV_ECF_GOLDEN_DIR "/") + QLatin1String(c.Arquivo)));
        const QStringList texto = c.Texto(c.Colunas);
        const QString obtido = texto.join(u'\n') + u'\n';
        EXPECT_EQ(obtido, referencia);
        if (obtido != referencia)  // for a person to compare
            TesteAmbiente::EscreveArquivo(
                TesteAmbiente::PastaArtefatos() + QStringLiteral("/%1-%2").arg(c.Colunas).arg(QLatin1String(c.Arquivo)),
                obtido.toUtf8());
        // printed once, in management report 0, the text as it is
        EXPECT_EQ(ChamadasComTags(c.Imprime, c.Colunas),
                  (QStringList{"FechaRelatorio", "AbreRelatorioGerencial(0)", ChamadaTexto(texto), "FechaRelatorio"}));
    }

    // The caller's lists keep their order and values.
    EXPECT_EQ(Formas[0]->Descricao(), QStringLiteral("CHEQUE"));
    EXPECT_EQ(Formas[0]->Data(), Dia15);
    EXPECT_EQ(Formas[4]->Total(), 234.50);
    EXPECT_EQ(DAVs[0].Numero, QStringLiteral("9"));
}

// ---------------------------------------------------------------------------
// Lines the rules fix, on the printed text at 48 columns

TEST_F(RelatoriosPAF, LinhasExatasImpressas)
{
    Ecf.PafMF_RelMeiosPagamento(Formas, QString(), 1);
    const QStringList meios = LinhasImpressas();
    const QString tracos(15, u'-');
    for (const QString& linha : {
             QStringLiteral("Identificação   Tipo                    Valor R$"),
             tracos + u' ' + QString(19, u'-') + u' ' + QString(12, u'-'),
             QStringLiteral("DINHEIRO        Cupom Fiscal            1.234,50"),
             QStringLiteral("Sub-Total") + QString(27, u' ') + QStringLiteral("    1.579,60"),
             QStringLiteral("DINHEIRO").leftJustified(27) + u' ' + QStringLiteral("1.234,50").rightJustified(20),
             QStringLiteral("TOTAL") + QString(16, u' ') + QStringLiteral("3.679,50").rightJustified(27),
         })
        EXPECT_TRUE(meios.contains(linha)) << linha.toStdString();
    EXPECT_EQ(meios.last().size(), 48);  // the TOTAL line

    G->LimpaChamadas();
    Ecf.PafMF_RelDAVEmitidos(DAVs, QString(), 1);
    const QStringList davs = LinhasImpressas();
    const qsizetype nove = davs.indexOf(QStringLiteral("            9 ORCAMENTO").leftJustified(48));
    const qsizetype dez = davs.indexOf(QStringLiteral("           10 PEDIDO").leftJustified(48));
    ASSERT_GT(nove, 0);
    EXPECT_LT(dez, nove);  // "10" before "9" on the same day
    EXPECT_GT(dez, 0);
    EXPECT_EQ(davs.value(nove + 1), QStringLiteral("15/03/2024 000012 000015 R$             1.234,50"));
    EXPECT_EQ(davs.last(), QStringLiteral("3 DAV listado(s)"));

    G->LimpaChamadas();
    Ecf.PafMF_RelParametrosConfiguracao(&Info, 1);
    const QStringList params = LinhasImpressas();
    EXPECT_TRUE(params.contains(QStringLiteral("Nome Comercial.........: PDV Quellvar")));
    EXPECT_TRUE(params.contains(QStringLiteral("conforme definido no inciso II do art. 1º....: S")));
    int flags = 0;
    for (const QString& linha : params)
        if (linha.endsWith(QStringLiteral(": S")) || linha.endsWith(QStringLiteral(": N"))) {
            EXPECT_EQ(linha.size(), 48) << linha.toStdString();
            ++flags;
        }
    EXPECT_EQ(flags, 29);
}

// The label widths follow the printer (W - 25 and W - 3, cut when longer) and the
// enumerations print their words.
TEST(RelatoriosPAFParametros, RotulosEEnumeracoes)
{
    TZIVoECFInfoPaf info;
    info.TipoDesenvolvimento = tpdExclusivoProprio;
    const QStringList em40 = ParametrosConfiguracao(info, 0, 40);
    EXPECT_TRUE(em40.contains(QStringLiteral("Tipo de Desenvo: Exclusivo-Próprio")));
    EXPECT_TRUE(em40.contains(QStringLiteral("conforme definido no inciso II do art: N")));

    struct Caso {
        std::function<void(TZIVoECFInfoPaf&)> Muda;
        QString Linha;  // at 48 columns
    };
    const QString funcionamento = QStringLiteral("Tipo de Funcionamento..");
    const QString desenvolvimento = QStringLiteral("Tipo de Desenvolvimento");
    const QString integracao = QStringLiteral("Integração com PAF-ECF.");
    const std::vector<Caso> casos = {
        {[](TZIVoECFInfoPaf& I) { I.TipoFuncionamento = tpfStandAlone; }, funcionamento + ": Stand-Alone"},
        {[](TZIVoECFInfoPaf& I) { I.TipoFuncionamento = tpfEmRede; }, funcionamento + ": Em Rede"},
        {[](TZIVoECFInfoPaf& I) { I.TipoFuncionamento = tpfParametrizavel; }, funcionamento + ": Parametrizável"},
        {[](TZIVoECFInfoPaf& I) { I.TipoDesenvolvimento = tpdComercializavel; }, desenvolvimento + ": Comercializável"},
        {[](TZIVoECFInfoPaf& I) { I.TipoDesenvolvimento = tpdExclusivoProprio; },
         desenvolvimento + ": Exclusivo-Próprio"},
        {[](TZIVoECFInfoPaf& I) { I.TipoDesenvolvimento = tpdExclusivoTerceirizado; },
         desenvolvimento + ": Exclusivo-Terceirizado"},
        {[](TZIVoECFInfoPaf& I) { I.IntegracaoPAFECF = tpiRetaguarda; }, integracao + ": Retaguarda"},
        {[](TZIVoECFInfoPaf& I) { I.IntegracaoPAFECF = tpiPED; }, integracao + ": Sistema PED"},
        {[](TZIVoECFInfoPaf& I) { I.IntegracaoPAFECF = tpiAmbos; }, integracao + ": Ambos"},
        {[](TZIVoECFInfoPaf& I) { I.IntegracaoPAFECF = tpiNaoIntegra; }, integracao + ": Não Integrado"},
        {[](TZIVoECFInfoPaf& I) { I.BancoDados = QStringLiteral("Firebird"); },
         QStringLiteral("Banco de Dados.........: Firebird")},
    };
    for (const Caso& c : casos) {
        TZIVoECFInfoPaf i;
        c.Muda(i);
        EXPECT_TRUE(ParametrosConfiguracao(i, 0, 48).contains(c.Linha)) << c.Linha.toStdString();
    }
}

// An empty list: the headings, one sub-total of zero and a total of zero.
TEST(RelatoriosPAFMeiosPagamento, ListaVazia)
{
    const TZIVoECFFormasPagamento vazia;
    EXPECT_EQ(MeiosPagamento(vazia, QString(), 0, 48),
              (QStringList{"", "</linha_dupla>", "<ce>MEIOS DE PAGAMENTO</ce>", "</linha_dupla>", "",
                           "</linha_simples>", "Sub-Total" + QString(27, u' ') + "        0,00", "", "", "",
                           QString(18, u' ') + "TOTAL GERAL" + QString(19, u' '), "",
                           "Identificação                           Valor R$",
                           QString(27, u'-') + u' ' + QString(20, u'-'), "</linha_simples>",
                           "TOTAL" + QString(16, u' ') + QString(23, u' ') + "0,00", ""}));
}

// The title block of the first three reports only with an index below 1; the parameter
// reports always print it. The index is the management report's.
TEST_F(RelatoriosPAF, BlocoDeTituloPeloIndice)
{
    struct Caso {
        const char* Nome;
        std::function<void(TZIVoECF&, int Indice)> Imprime;
        bool SempreComBloco;
    };
    const std::vector<Caso> casos = {
        {"MEIOS DE PAGAMENTO", [&](TZIVoECF& E, int I) { E.PafMF_RelMeiosPagamento(Formas, QString(), I); }, false},
        {"DAV EMITIDOS", [&](TZIVoECF& E, int I) { E.PafMF_RelDAVEmitidos(DAVs, QString(), I); }, false},
        {"IDENTIFICACAO DO PAF-ECF", [&](TZIVoECF& E, int I) { E.PafMF_RelIdentificacaoPafECF(&Id, I); }, false},
        {"PARÂMETROS DE CONFIGURAÇÃO", [&](TZIVoECF& E, int I) { E.PafMF_RelParametrosConfiguracao(&Info, I); },
         true},
        {"PARÂMETROS DE CONFIGURAÇÃO",
         [&](TZIVoECF& E, int I) { E.PafMF_RelParametrosConfiguracao(QStringLiteral("T"), I); }, true},
    };
    for (const Caso& c : casos)
        for (int indice : {-1, 0, 1, 3}) {
            SCOPED_TRACE(QStringLiteral("%1 indice %2").arg(QString::fromUtf8(c.Nome)).arg(indice).toStdString());
            const QStringList chamadas = ChamadasComTags([&](TZIVoECF& E) { c.Imprime(E, indice); });
            ASSERT_EQ(chamadas.size(), 4);
            EXPECT_EQ(chamadas[1], QStringLiteral("AbreRelatorioGerencial(%1)").arg(indice));
            const QString bloco = QStringLiteral("</linha_dupla>\r\n<ce>") + QString::fromUtf8(c.Nome) +
                                  QStringLiteral("</ce>\r\n</linha_dupla>\r\n\r\n");
            EXPECT_EQ(chamadas[2].contains(bloco), c.SempreComBloco || indice < 1);
        }
}

// Without data, the auxiliary file's: the identification as read from the file and the
// parameters by its ER version (from 02.01 on only the profile with the state).
TEST_F(RelatoriosPAF, DadosDoArquivoAuxiliar)
{
    struct Caso {
        const char* VersaoER;
        bool SoPerfil;
    };
    for (const Caso& c : {Caso{"01.10", false}, Caso{"02.01", true}, Caso{"03.00", true}, Caso{"", false}}) {
        SCOPED_TRACE(c.VersaoER);
        ArquivoAuxiliar arquivo(QString::fromUtf8(c.VersaoER));
        auto liga = [&](TZIVoECF& E, TECFGravador& G) {
            E.SetAAC(&arquivo.Lido);
            G.Responde(QStringLiteral("NumSerie"), Serie1).Responde(QStringLiteral("GrandeTotal"), 100.0);
        };
        const TZIVoECFIdentificacaoPAF& lida = arquivo.Lido.IdentPAF();

        const QStringList identificacao =
            ChamadasComTags([](TZIVoECF& E) { E.PafMF_RelIdentificacaoPafECF(nullptr, 0); }, 48, liga);
        ASSERT_EQ(identificacao.size(), 4);
        EXPECT_EQ(identificacao[2], ChamadaTexto(IdentificacaoPafECF(lida, 0)));
        EXPECT_TRUE(identificacao[2].contains(QStringLiteral("LAUDO NUMERO: <n>ABC0012024</n>")));
        EXPECT_TRUE(identificacao[2].contains(QStringLiteral("ER-PAF-ECF..: ") + QString::fromUtf8(c.VersaoER)));
        EXPECT_TRUE(identificacao[2].endsWith(QStringLiteral("\r\n") + Serie1 +
                                              QStringLiteral("\r\nEP0110ABCDEF12345678, 0)")));

        const QStringList parametros =
            ChamadasComTags([](TZIVoECF& E) { E.PafMF_RelParametrosConfiguracao(nullptr, 0); }, 48, liga);
        ASSERT_EQ(parametros.size(), 4);
        if (c.SoPerfil)
            EXPECT_EQ(parametros[2],
                      ChamadaTexto({"</linha_dupla>", "<ce>PARÂMETROS DE CONFIGURAÇÃO</ce>", "</linha_dupla>", "",
                                    "Perfil de Requisitos Configurado: T - UF: SP"}));
        else {
            EXPECT_EQ(parametros[2], ChamadaTexto(ParametrosConfiguracao(lida.Paf, 0, 48)));
            EXPECT_TRUE(parametros[2].contains(QStringLiteral("\r\nNome Comercial.........: PDV Quellvar\r\n")));
        }
    }
}

// No data and no auxiliary file: the error before anything reaches the printer. The
// profile report needs neither.
TEST_F(RelatoriosPAF, SemDadosNemArquivoAuxiliar)
{
    EXPECT_EQ(MensagemErro([&] { Ecf.PafMF_RelIdentificacaoPafECF(nullptr, 0); }),
              QStringLiteral("IdentificacaoPaf não informado"));
    EXPECT_EQ(MensagemErro([&] { Ecf.PafMF_RelParametrosConfiguracao(nullptr, 0); }),
              QStringLiteral("Parâmetros de configuração do Paf-ECF não informados"));
    EXPECT_EQ(G->Chamadas(), QStringList());
    EXPECT_EQ(G->Contagem(QStringLiteral("NumSerie")) + G->Contagem(QStringLiteral("Estado")), 0);
}

// A grand total that differs from the auxiliary file's stops the checked reports before
// anything is printed. The DAV report has no check of its own: it goes on to the
// management report, whose opening runs the check and stops it before any text.
TEST_F(RelatoriosPAF, GrandeTotalDivergente)
{
    ArquivoAuxiliar arquivo(QStringLiteral("01.10"));
    Ecf.SetAAC(&arquivo.Lido);
    G->Responde(QStringLiteral("NumSerie"), Serie1).Responde(QStringLiteral("GrandeTotal"), 150.0);
    struct Caso {
        const char* Nome;
        std::function<void()> Imprime;
        QStringList Chamadas;
    };
    const std::vector<Caso> casos = {
        {"meios", [&] { Ecf.PafMF_RelMeiosPagamento(Formas, QString(), 0); }, {}},
        {"identificacao", [&] { Ecf.PafMF_RelIdentificacaoPafECF(&Id, 0); }, {}},
        {"parametros", [&] { Ecf.PafMF_RelParametrosConfiguracao(&Info, 0); }, {}},
        {"perfil", [&] { Ecf.PafMF_RelParametrosConfiguracao(QStringLiteral("T"), 0); }, {}},
        {"davs", [&] { Ecf.PafMF_RelDAVEmitidos(DAVs, QString(), 0); }, {"FechaRelatorio"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        G->LimpaChamadas();
        QString erro;
        try {
            c.Imprime();
        } catch (const EZIVoAAC_ValorGTInvalido& e) {
            erro = e.Message();
        }
        EXPECT_EQ(erro, QStringLiteral("Divergência no Valor do Grande Total."));
        EXPECT_EQ(G->Chamadas(), c.Chamadas);
        EXPECT_EQ(G->Contagem(QStringLiteral("GrandeTotal")), 1);
    }
}

TEST(RelatoriosPAFVersaoER, DigitosComoNumero)
{
    const std::pair<const char*, int> casos[] = {{"02.01", 201}, {"01.10", 110}, {"2.1", 21}, {"ER 03.00", 300},
                                                 {"", 0},        {"versao", 0}};
    for (const auto& [texto, numero] : casos)
        EXPECT_EQ(NumeroVersaoER(QString::fromUtf8(texto)), numero) << texto;
}

}  // namespace

}  // namespace ZIVoECFRelatoriosPAFTestCasos
