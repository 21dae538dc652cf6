/*
 * Exercises TZIVoDFe: finding service addresses in an ini table, choosing schema files, saving
 * XML, raising logged errors, composing e-mail and dropping links to destroyed objects. The table
 * tests share a fixture that holds one component, which reads either a small table written by the
 * test or the built-in one; the built-in table is compared with published lists kept as data
 * files. Lookups receive the wanted version by reference and change it to the one found, so the
 * tests check address and version together. Some tests write to the program's folder, where a
 * table file takes the place of the built-in one and must be removed afterwards.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "DFeTeste.h"
#include "IniFile.h"
#include "ZIVoDFe.h"
#include "ZIVoMail.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using TesteAmbiente::PastaNova;

namespace {

// A component reading the table from a file of the test.
class TDFeTabela : public ::testing::Test {
protected:
    // Writes the table to a new folder and points the component at it. The resource name is set to
    // match the file, as the error messages expected below quote "Servicos".
    void Usa(const QString& Texto)
    {
        const QString Arquivo = PastaNova(QStringLiteral("tabela")) + QStringLiteral("Servicos.ini");
        TesteAmbiente::EscreveArquivo(Arquivo, Texto.toLatin1());
        DFe.Configuracoes().Arquivos().SetIniServicos(Arquivo);
        DFe.Configuracoes().WebServices().ResourceName = QStringLiteral("Servicos");
    }
    TZIVoDFe DFe;
};

// Each section serves a case. NFe_SP_P mixes versioned, unversioned and empty keys; NFCe_AC_P
// shares one key with the section it redirects to; A and B redirect to each other; PR redirects to
// a section that does not exist; MG takes its namespace and action from sections holding different
// versions. The spellings Nfe and NFe are mixed because keys must match whatever their case.
const char* const TabelaTeste =
    "[NFe_SP_P]\r\n"
    "NfeAutorizacao_3.10=https://sp/aut310\r\n"
    "NFeAutorizacao_4.00=https://sp/aut400\r\n"
    "NfeStatusServico=https://sp/status\r\n"
    "NfeStatusServico_3.10=\r\n"
    "NfeConsultaCadastro_2.0=https://sp/cad\r\n"
    "[NFCe_AC_P]\r\n"
    "URL-QRCode=https://ac/qr\r\n"
    "Usar=NFCe_SVRS_P\r\n"
    "[NFCe_SVRS_P]\r\n"
    "NfeAutorizacao_4.00=https://svrs/aut400\r\n"
    "URL-QRCode=https://svrs/qr\r\n"
    "[NFe_A_P]\r\nUsar=NFe_B_P\r\n"
    "[NFe_B_P]\r\nUsar=NFe_A_P\r\n"
    "[NFe_PR_P]\r\nUsar=NFe_NADA_P\r\n"
    "[NFe_MG_H]\r\nNfeAutorizacao_4.00=https://mg/aut\r\n"
    "WSDL=WSDL_V4\r\nSoapAction=SOAP_V4\r\n"
    "[WSDL_V4]\r\nNfeAutorizacao_3.10=ns310\r\n"
    "[SOAP_V4]\r\nNFeAutorizacao_4.00=acao400\r\nNFeAutorizacao_3.10=acao310\r\n";

// Records every call it gets.
class TMailGravador : public TZIVoMail {
public:
    // One list for all calls, so a test can check their order as well as their arguments.
    QStringList Chamadas;
    void Clear() override { Chamadas << QStringLiteral("Clear"); }
    void AddAddress(const QString& E) override { Chamadas << "Para " + E; }
    void SetSubject(const QString& A) override { Chamadas << "Assunto " + A; }
    // Lines are joined with a bar, so a body of two lines shows as "a|b" and differs from one
    // running line.
    void SetBody(const QStringList& L) override { Chamadas << "Corpo " + L.join(u'|'); }
    void SetAltBody(const QStringList& L) override { Chamadas << "Texto " + L.join(u'|'); }
    void ClearAttachments() override { Chamadas << QStringLiteral("ClearAttachments"); }
    void AddAttachment(QIODevice* S, const QString& N) override
    {
        // The stream is read to its end during the call, so the record holds the content and does
        // not depend on the stream living on.
        Chamadas << "Anexo " + N + " " + QString::fromLatin1(S->readAll());
    }
    void AddAttachmentFile(const QString& A) override { Chamadas << "Arquivo " + A; }
    void AddCC(const QString& E) override { Chamadas << "CC " + E; }
    void AddReplyTo(const QString& E) override { Chamadas << "ResponderA " + E; }
    void Send() override { Chamadas << QStringLiteral("Send"); }
};

// The text of element Servico in the block of Sigla and environment of a published list.
QString EnderecoPublicado(const QString& Lista, const QString& Sigla, const QString& Ambiente,
                          const QString& Servico)
{
    // Works on the raw text by position: the state's sigla, the end of its block, then the
    // environment inside it. Names are matched with their case.
    const QString Texto = QString::fromUtf8(TesteAmbiente::LeArquivo(QStringLiteral(PDV_DADOS_WEBSERVICES "/") + Lista));
    const qsizetype Uf = Texto.indexOf("<sigla>" + Sigla + "</sigla>");
    const qsizetype ProximaUf = Texto.indexOf(QStringLiteral("</UF>"), Uf);
    const qsizetype Amb = Uf < 0 ? -1 : Texto.indexOf(u'<' + Ambiente + u'>', Uf);
    const qsizetype Fim = Amb < 0 ? -1 : Texto.indexOf("</" + Ambiente + u'>', Amb);
    // An environment that closes after the state's own </UF> belongs to a later state, so the
    // address counts as absent. Without this check a state lacking homologacao would be given its
    // neighbour's address.
    if (Fim < 0 || Fim > ProximaUf)
        return QStringLiteral("<ausente>");
    // The word boundary keeps a short name from matching a longer one, so NfeConsulta would not
    // match NfeConsultaQR, while attributes in the tag are still allowed. An element present but
    // empty gives an empty text, not "<ausente>".
    const QRegularExpression Re(u'<' + Servico + "\\b[^>]*>([^<]*)</");
    const auto M = Re.match(Texto.mid(Amb, Fim - Amb));
    return M.hasMatch() ? M.captured(1).trimmed() : QStringLiteral("<ausente>");
}

const QStringList& Estados()
{
    // The 27 states. The expected count of lookups in the authoriser test repeats this number, so
    // the two change together.
    static const QStringList Lista = QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO "
                                                    "RR RS SC SE SP TO")
                                         .split(u' ');
    return Lista;
}

}  // namespace

TEST_F(TDFeTabela, BuscaDaChaveFicaComAMaiorVersaoAteADesejada)
{
    Usa(QString::fromLatin1(TabelaTeste));
    // Asking for 3.50 passes over the 4.00 key and settles on 3.10. Asking for 3.00 finds both
    // keys too new, which gives no address and version 0. Asking for 0 reaches the key without a
    // version.
    struct {
        const char* Servico;
        double Desejada;
        QString URL;
        double Achada;
    } const Casos[] = {
        {"NfeAutorizacao", 4.00, "https://sp/aut400", 4.00},
        {"NfeAutorizacao", 3.50, "https://sp/aut310", 3.10},
        {"NfeAutorizacao", 3.00, "", 0},
        {"NFEAUTORIZACAO", 4.00, "https://sp/aut400", 4.00},
        {"NfeConsultaCadastro", 2.00, "https://sp/cad", 2.00},
        // An empty key found by the scan is the answer: the caller then reports it.
        {"NfeStatusServico", 3.10, "", 3.10},
        {"NfeStatusServico", 0, "https://sp/status", 0},
    };
    for (const auto& C : Casos) {
        double Versao = C.Desejada;
        // The address starts with a text of its own, so the empty results prove that the lookup
        // clears it rather than leaving it untouched.
        QString URL = QStringLiteral("antes");
        DFe.LerServicoChaveDeParams(QStringLiteral("NFe_SP_P"), QLatin1String(C.Servico), Versao, URL);
        EXPECT_EQ(URL, C.URL) << C.Servico << " " << C.Desejada;
        EXPECT_DOUBLE_EQ(Versao, C.Achada) << C.Servico << " " << C.Desejada;
    }
    // A section that does not exist leaves the version at 4.00, whereas a section without a
    // suitable key sets it to 0.
    double Versao = 4.00;
    QString URL;
    DFe.LerServicoChaveDeParams(QStringLiteral("NFe_XX_P"), QStringLiteral("NfeAutorizacao"), Versao, URL);
    EXPECT_EQ(URL, QString());
    EXPECT_DOUBLE_EQ(Versao, 4.00);
}

TEST_F(TDFeTabela, BuscaCompletaSegueUsarESomenteParaOQueASessaoNaoTem)
{
    Usa(QString::fromLatin1(TabelaTeste));
    // Both sections have URL-QRCode and the state's own wins. NfeAutorizacao is missing from
    // NFCe_AC_P, so that search goes on through Usar to NFCe_SVRS_P.
    EXPECT_EQ(DFe.LerURLDeParams("NFCe", "AC", taProducao, "URL-QRCode", 0), QStringLiteral("https://ac/qr"));
    EXPECT_EQ(DFe.LerURLDeParams("NFCe", "AC", taProducao, "NfeAutorizacao", 4.00),
              QStringLiteral("https://svrs/aut400"));
    EXPECT_DOUBLE_EQ(DFe.LerVersaoDeParams("NFCe", "AC", taProducao, "NfeAutorizacao", 4.00), 4.00);
    EXPECT_DOUBLE_EQ(DFe.LerVersaoDeParams("NFe", "SP", taProducao, "NfeAutorizacao", 3.50), 3.10);

    // Namespace and action sections may lower the working version.
    double Versao = 4.00;
    QString URL, Servico, Acao;
    // The address is found at 4.00, but WSDL_V4 has nothing newer than 3.10, so the version drops
    // to 3.10. The action is then looked up at that version and gives acao310, although SOAP_V4
    // also has a 4.00 entry. The address already found stays.
    DFe.LerServicoDeParams("NFe", "MG", taHomologacao, "NfeAutorizacao", Versao, URL, Servico, Acao);
    EXPECT_EQ(URL, QStringLiteral("https://mg/aut"));
    EXPECT_EQ(Servico, QStringLiteral("ns310"));
    EXPECT_EQ(Acao, QStringLiteral("acao310"));
    EXPECT_DOUBLE_EQ(Versao, 3.10);

    // In order: A leads to B and back to A; PR leads to a missing section; RO has no section at
    // all; SP has its section but neither the key nor a redirection. An empty model or state is
    // refused with its own message.
    struct {
        const char* Modelo;
        const char* UF;
        const char* Servico;
        QString Erro;
    } const Erros[] = {
        {"NFe", "A", "NfeStatusServico",
         "Redirecionamento circular detectado: Sessão \"NFe_A_P\" no arquivo \"Servicos\""},
        {"NFe", "PR", "NfeStatusServico", "Sessão \"NFe_NADA_P\", não encontrada no arquivo \"Servicos\""},
        {"NFe", "RO", "NfeStatusServico", "Sessão \"NFe_RO_P\", não encontrada no arquivo \"Servicos\""},
        {"NFe", "SP", "RecepcaoEvento",
         "URL para o serviço \"RecepcaoEvento\" não encontrada na sessão \"NFe_SP_P\" no arquivo \"Servicos\""},
        {"", "SP", "RecepcaoEvento", "ModeloDFe não pode ser vazio"},
        {"NFe", "", "RecepcaoEvento", "UF não pode ser vazia"},
    };
    for (const auto& E : Erros)
        EXPECT_EQ(ErroDe([&] { DFe.LerURLDeParams(E.Modelo, E.UF, taProducao, E.Servico, 1.00); }), E.Erro)
            << E.UF;
}

TEST_F(TDFeTabela, TabelaEmbutidaTemAEstruturaEOsEnderecosDasListasPublicadas)
{
    // Nothing creates nao.ini in the new folder, so the component has to fall back on the built-in
    // table named by ResourceName.
    DFe.Configuracoes().Arquivos().SetIniServicos(PastaNova(QStringLiteral("sem")) + QStringLiteral("nao.ini"));
    DFe.Configuracoes().WebServices().ResourceName = QStringLiteral("ZIVoNFeServicos");
    DFe.LerParamsIni();
    // The loaded lines are parsed again as an ini file, so sections and keys can be inspected
    // directly, without the lookup's version and redirection rules.
    const TIniFile Tabela = TIniFile::DoTexto(DFe.Configuracoes().WebServices().Params().join("\r\n"));

    QStringList Esperadas;
    // The states are joined by the shared authorisers, which redirections lead to. Each one needs
    // a section for production, _P, and one for homologation, _H.
    for (const QString& Sigla : Estados() + QStringList{"SVAN", "SVRS", "SVC-AN", "SVC-RS", "AN"})
        Esperadas << "NFe_" + Sigla + "_P" << "NFe_" + Sigla + "_H";
    for (const QString& Sigla : Estados() + QStringList{"SVAN", "SVRS"})
        Esperadas << "NFCe_" + Sigla + "_P" << "NFCe_" + Sigla + "_H";
    Esperadas << "WSDL_V4" << "SOAP_V4" << "WSDL_V4_SP" << "SOAP_V4_SP";
    for (const QString& S : Esperadas)
        EXPECT_TRUE(Tabela.SectionExists(S)) << S.toStdString();
    // For production the key must exist, whatever its value. For homologation an empty reading is
    // enough, which a missing key would give as well.
    EXPECT_TRUE(Tabela.ValueExists("NFCe_MG_P", "NfeConsultaCadastro_4.00"));
    EXPECT_EQ(Tabela.ReadString("NFCe_MG_H", "NfeConsultaCadastro_4.00"), QString());

    QStringList Chaves;
    for (const QString& S : Tabela.ReadSections())
        Chaves += Tabela.ReadSection(S);
    // Each key has to appear in at least one section, no matter which. The comparison here minds
    // case, so the spellings NFe and Nfe must be kept as listed.
    for (const char* K : {"AdministrarCSCNFCe_1.00", "CadConsultaCadastro_4.00", "EventoEPEC_1.00",
                          "NFeAutorizacao_3.10", "NfeAutorizacao_4.00", "NFeDistribuicaoDFe_1.01",
                          "NfeConsultaDest_1.01", "NfeDownloadNF_1.00", "NfeRecepcao_2.00", "RecepcaoEvento_1.00",
                          "RecepcaoEvento_4.00", "URL-ConsultaNFCe", "URL-QRCode", "URL-QRCode_1.00",
                          "URL-QRCode_2.00"})
        EXPECT_TRUE(Chaves.contains(QLatin1String(K))) << K;

    // Older rows against the published lists, through the lookups and their redirections.
    EXPECT_EQ(DFe.LerURLDeParams("NFe", "RS", taProducao, "NfeAutorizacao", 3.10),
              EnderecoPublicado("wsnfe_3.10_mod55.xml", "RS", "producao", "NfeAutorizacao"));
    // SC is compared with the SVRS block of the published list, because its search must arrive
    // there by redirection.
    EXPECT_EQ(DFe.LerURLDeParams("NFe", "SC", taProducao, "NfeAutorizacao", 3.10),
              EnderecoPublicado("wsnfe_3.10_mod55.xml", "SVRS", "producao", "NfeAutorizacao"));
    EXPECT_EQ(DFe.LerURLDeParams("NFe", "AN", taProducao, "RecepcaoEvento", 1.00),
              EnderecoPublicado("wsnfe_3.10_mod55.xml", "AN", "producao", "RecepcaoEvento"));
    // A state without its own registry address goes on to its authoriser.
    EXPECT_EQ(DFe.LerURLDeParams("NFe", "ES", taProducao, "NfeConsultaCadastro", 4.00),
              EnderecoPublicado("wsnfe_4.00_mod55.xml", "SVRS", "producao", "NfeConsultaCadastro"));
    // Following the redirection must not lose the version: it comes back as 4.00 from the
    // authoriser's section.
    EXPECT_DOUBLE_EQ(DFe.LerVersaoDeParams("NFe", "ES", taProducao, "NfeConsultaCadastro", 4.00), 4.00);

    // A file beside the program replaces the whole table.
    TZIVoDFe Outro;
    // A new component with no table path set, so the file named after its resource in the
    // program's folder is the one it picks up.
    Outro.Configuracoes().WebServices().ResourceName = QStringLiteral("ZIVoNFeServicos");
    TesteAmbiente::EscreveArquivo(PastaPrograma() + QStringLiteral("ZIVoNFeServicos.ini"),
                                  "[NFe_SP_P]\r\nNfeStatusServico_4.00=https://local/status\r\n");
    EXPECT_EQ(Outro.LerURLDeParams("NFe", "SP", taProducao, "NfeStatusServico", 4.00),
              QStringLiteral("https://local/status"));
    // RS is in the built-in table but not in the local file, so an error here shows that the two
    // are not merged.
    EXPECT_NE(ErroDe([&] { Outro.LerURLDeParams("NFe", "RS", taProducao, "NfeStatusServico", 4.00); }),
              QStringLiteral("<sem erro>"));
    // Left in place, the file would replace the table for later components that look in the
    // program's folder.
    TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("ZIVoNFeServicos.ini"));
}

// Every state, model, environment and layout 4.00 service of the built-in table resolves
// to the address its authoriser (autorizadores.json) publishes; every NFC-e QR-code
// version and consultation page of every state resolves to the published one.
TEST_F(TDFeTabela, TabelaEmbutidaResolveCadaEstadoPeloSeuAutorizador)
{
    DFe.Configuracoes().Arquivos().SetIniServicos(PastaNova(QStringLiteral("sem")) + QStringLiteral("nao.ini"));
    DFe.Configuracoes().WebServices().ResourceName = QStringLiteral("ZIVoNFeServicos");
    // Read as model, then state, then authoriser: the value found is the sigla whose block in the
    // published list holds the expected address.
    const QJsonObject Autorizadores =
        QJsonDocument::fromJson(TesteAmbiente::LeArquivo(QStringLiteral(PDV_DADOS_WEBSERVICES "/autorizadores.json")))
            .object();
    const QJsonObject Consulta =
        QJsonDocument::fromJson(TesteAmbiente::LeArquivo(QStringLiteral(PDV_DADOS_WEBSERVICES "/uri_consulta_nfce.json")))
            .object();
    // Stops at once if the file could not be read; otherwise each authoriser would be blank and
    // hundreds of lookups would fail for that one reason.
    ASSERT_FALSE(Autorizadores.isEmpty());
    const QStringList Servicos = {"NfeAutorizacao",       "NfeRetAutorizacao", "NfeInutilizacao",
                                  "NfeConsultaProtocolo", "NfeStatusServico",  "RecepcaoEvento"};
    QStringList Falhas;
    int Buscas = 0;
    // Counts the lookup and notes a failure instead of asserting, so one run lists all the wrong
    // rows. Errors and empty addresses are reported apart from addresses that merely differ.
    auto Confere = [&](const QString& Nome, const std::function<QString()>& Busca, const QString& Esperada) {
        ++Buscas;
        QString URL;
        const QString Erro = ErroDe([&] { URL = Busca(); });
        if (Erro != QStringLiteral("<sem erro>"))
            Falhas << Nome + ": " + Erro;
        else if (URL.isEmpty())
            Falhas << Nome + QStringLiteral(": endereço vazio");
        else if (URL != Esperada)
            Falhas << Nome + ": " + URL + " (publicado: " + Esperada + u')';
    };
    for (const auto& [Mod, Modelo, Lista] : {std::tuple{"55", "NFe", "wsnfe_4.00_mod55.xml"},
                                              std::tuple{"65", "NFCe", "wsnfe_4.00_mod65.xml"}}) {
        const QJsonObject DoModelo = Autorizadores.value(QLatin1String(Mod)).toObject();
        for (const QString& UF : Estados()) {
            const QString Autorizador = DoModelo.value(UF).toString();
            for (const auto& [Amb, Letra, Ambiente] : {std::tuple{taProducao, 'P', "producao"},
                                                      std::tuple{taHomologacao, 'H', "homologacao"}}) {
                const QString Nome = QLatin1String(Modelo) + u'_' + UF + u'_' + QLatin1Char(Letra);
                for (const QString& Servico : Servicos) {
                    // The expected address is taken from the authoriser's block, while the lookup
                    // is made with the state, so the table's redirections are tested too. A state
                    // with no authoriser gives "<ausente>" and shows up as a failure.
                    const QString Esperada = EnderecoPublicado(QLatin1String(Lista), Autorizador,
                                                               QLatin1String(Ambiente), Servico);
                    Confere(Nome + u' ' + Servico + " (" + Autorizador + u')',
                            [&] { return DFe.LerURLDeParams(QLatin1String(Modelo), UF, Amb, Servico, 4.00); }, Esperada);
                }
                // QR-code and consultation addresses are checked for NFC-e alone, so the NFe round
                // ends here.
                if (QLatin1String(Modelo) != QLatin1String("NFCe"))
                    continue;
                const QString QR2 = EnderecoPublicado("wsnfe_4.00_mod65.xml", UF, QLatin1String(Ambiente), "NfeConsultaQR");
                const QString QR1 = EnderecoPublicado("wsnfe_3.10_mod65.xml", UF, QLatin1String(Ambiente), "NfeConsultaQR");
                // Version 1 comes from the 3.10 list. If that has an empty entry or "<ausente>",
                // recognised by its first character, the version 2 address is expected instead. A
                // lookup with version 0 expects the same address as 1.00.
                const QString QR0 = (QR1.isEmpty() || QR1.startsWith(u'<')) ? QR2 : QR1;
                for (const auto& [Versao, Esperada] : {std::pair{0.0, QR0}, std::pair{1.00, QR0}, std::pair{2.00, QR2}})
                    Confere(Nome + " URL-QRCode " + QString::number(Versao, 'f', 2),
                            [&] { return DFe.LerURLDeParams("NFCe", UF, Amb, "URL-QRCode", Versao); }, Esperada);
                // The file groups the pages by environment, "1" for production and "2" for
                // homologation. One page is expected for both versions.
                const QString Pagina = Consulta.value(Letra == 'P' ? "1" : "2").toObject().value(UF).toString();
                for (const double Versao : {1.00, 2.00})
                    Confere(Nome + " URL-ConsultaNFCe " + QString::number(Versao, 'f', 2),
                            [&] { return DFe.LerURLDeParams("NFCe", UF, Amb, "URL-ConsultaNFCe", Versao); }, Pagina);
            }
        }
    }
    // Guards against loops that silently skip rows. 27 states, 2 models, 2 environments and 6
    // services make 648; NFC-e adds 27 times 2 times 5, three QR-code versions and two page
    // versions, or 270. The total is 918.
    EXPECT_EQ(Buscas, 27 * 2 * 2 * 6 + 27 * 2 * 5);
    EXPECT_TRUE(Falhas.isEmpty()) << Falhas.join(u'\n').toStdString();
}

TEST(ZIVoDFe, ArquivoDeSchemaDaMaiorVersaoAteADesejadaSemDiferencaDeCaixa)
{
    TZIVoDFe DFe;
    const QString Pasta = PastaNova(QStringLiteral("schemas"));
    for (const char* Nome : {"nfe_v3.10.xsd", "nfe_v4.00.xsd", "leia-me.txt"})
        TesteAmbiente::EscreveArquivo(Pasta + QLatin1String(Nome), "<xs:schema/>");
    DFe.Configuracoes().Arquivos().SetPathSchemas(Pasta);
    // Asking for 3.50 gives the 3.10 file; 3.00 and 0 lie below both files and give an empty path
    // with version 0, without an error. The text file in the folder must not disturb the choice.
    struct {
        double Desejada;
        QString Arquivo;
        double Achada;
    } const Casos[] = {{4.00, "nfe_v4.00.xsd", 4.00}, {3.50, "nfe_v3.10.xsd", 3.10}, {3.00, "", 0}, {0, "", 0}};
    for (const auto& C : Casos) {
        double Versao = C.Desejada;
        // Asked for as "Nfe" while the files begin with "nfe": the name matches without regard to
        // case, and the path returned keeps the spelling on disk.
        const QString Achado = DFe.AchaArquivoSchema(QStringLiteral("Nfe"), Versao);
        EXPECT_EQ(Achado, C.Arquivo.isEmpty() ? QString() : Pasta + C.Arquivo) << C.Desejada;
        EXPECT_DOUBLE_EQ(Versao, C.Achada) << C.Desejada;
    }
    EXPECT_EQ(DFe.ExtrairVersaoSchema(QStringLiteral("nfe_v3.10.xsd")), QStringLiteral("3.10"));
    // Without the extension the result is still 3.10, so the dot inside the version must not be
    // taken for the start of an extension.
    EXPECT_EQ(DFe.ExtrairVersaoSchema(QStringLiteral("nfe_v3.10")), QStringLiteral("3.10"));
    EXPECT_EQ(DFe.ExtrairVersaoSchema(QStringLiteral("nfe.xsd")), QString());
    // Version 0 stands for none and becomes an empty text, others get two decimals, and text that
    // is no number reads as 0 instead of raising.
    EXPECT_EQ(DFe.VersaoSchemaDoubleToStr(0), QString());
    EXPECT_EQ(DFe.VersaoSchemaDoubleToStr(4), QStringLiteral("4.00"));
    EXPECT_DOUBLE_EQ(DFe.VersaoSchemaStrToDouble(QStringLiteral("x")), 0);

    const QString Vazia = PastaNova(QStringLiteral("schemas-vazia"));
    DFe.Configuracoes().Arquivos().SetPathSchemas(Vazia);
    double Versao = 4.00;
    // A folder with no schema files is an error that names the folder, unlike a folder whose files
    // are all too new, which just gives an empty path.
    EXPECT_EQ(ErroDe([&] { DFe.AchaArquivoSchema(QStringLiteral("Nfe"), Versao); }),
              "Nenhum arquivo de Schema encontrado na pasta: \r\n" + Vazia);

    DFe.Configuracoes().Arquivos().SetPathSchemas(QStringLiteral(PDV_SCHEMAS_DIR "/nfe-3.10"));
    Versao = 3.10;
    EXPECT_EQ(DFe.AchaArquivoSchema(QStringLiteral("consStatServ"), Versao),
              QStringLiteral(PDV_SCHEMAS_DIR "/nfe-3.10/consStatServ_v3.10.xsd"));
    EXPECT_DOUBLE_EQ(Versao, 3.10);
}

TEST(ZIVoDFe, GravarEscolheAPastaLimpaOsMarcadoresEGravaUTF8)
{
    TZIVoDFe DFe;
    QStringList Log;
    // Marking the line as handled keeps the component from raising, so a failed save can be seen
    // as a false result together with its log entry.
    DFe.OnGerarLog = [&](const QString& Linha, bool& Tratado) {
        Log << Linha;
        Tratado = true;
    };
    // With no folder given the file goes to Docs under the program's folder. The <-> markers are
    // removed and, as the text has no XML declaration, one is put in front.
    EXPECT_TRUE(DFe.Gravar(QStringLiteral("a.xml"), QByteArray("<a>1<-><-></a>")));
    EXPECT_EQ(TesteAmbiente::LeArquivo(PastaPrograma() + QStringLiteral("Docs/a.xml")),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>1</a>"));
    const QString Outra = PastaNova(QStringLiteral("gravar"));
    // The folder "sub" does not exist yet and comes without a final separator: it must be created
    // and the separator supplied.
    EXPECT_TRUE(DFe.Gravar(QStringLiteral("b.xml"), QByteArray("<b/>"), Outra + QStringLiteral("sub")));
    EXPECT_TRUE(QFile::exists(Outra + QStringLiteral("sub/b.xml")));
    // A path inside the file name wins, so the folder argument is ignored.
    EXPECT_TRUE(DFe.Gravar(Outra + QStringLiteral("c.xml"), QByteArray("<c/>"), QStringLiteral("/nao/usada")));
    EXPECT_TRUE(QFile::exists(Outra + QStringLiteral("c.xml")));

    // The name ends in a separator, which leaves no file name: the save returns false. The log
    // then holds one line, so the earlier saves logged nothing.
    EXPECT_FALSE(DFe.Gravar(Outra + QStringLiteral("sub/"), QByteArray("<c/>")));
    ASSERT_EQ(Log.size(), 1);
    EXPECT_EQ(Log[0], QStringLiteral("ERRO: Erro ao salvar.\r\nNome de arquivo não informado"));

    const QByteArray Decl("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // Unmarked bytes are converted, so \xe7 becomes \xc3\xa7 behind a new declaration. Content
    // that already declares utf-8 is written byte for byte, even with the flag false. With the
    // flag true the bytes are not converted a second time, and a declaration is added just where
    // it is missing.
    struct {
        const char* Nome;
        QByteArray Conteudo;
        bool EhUTF8;
        QByteArray Gravado;
    } const Casos[] = {
        {"cp1252", "<x>\xe7</x>", false, Decl + "<x>\xc3\xa7</x>"},
        {"declarado", "<?xml version='1.0' encoding='utf-8'?><x>\xe7</x>", false,
         "<?xml version='1.0' encoding='utf-8'?><x>\xe7</x>"},
        {"utf8 sem declaracao", "<x>\xc3\xa7</x>", true, Decl + "<x>\xc3\xa7</x>"},
        {"utf8 declarado", Decl + "<x>\xc3\xa7</x>", true, Decl + "<x>\xc3\xa7</x>"},
    };
    for (const auto& C : Casos) {
        ASSERT_TRUE(DFe.Gravar(QLatin1String(C.Nome), C.Conteudo, Outra, C.EhUTF8));
        EXPECT_EQ(TesteAmbiente::LeArquivo(Outra + QLatin1String(C.Nome)), C.Gravado) << C.Nome;
    }
    // Text passed as a QString needs no flag: it is encoded as UTF-8 and gets the declaration like
    // the others.
    ASSERT_TRUE(DFe.Gravar(QStringLiteral("texto"), QStringLiteral("<x>ç</x>"), Outra));
    EXPECT_EQ(TesteAmbiente::LeArquivo(Outra + QStringLiteral("texto")), Decl + "<x>\xc3\xa7</x>");
}

TEST(ZIVoDFe, GerarExceptionRegistraELevantaSalvoQuandoTratada)
{
    TZIVoDFe DFe;
    // With no log handler there is nobody to mark the error as handled, so it is raised.
    EXPECT_EQ(ErroDe([&] { DFe.GerarException(QStringLiteral("T")); }), QStringLiteral("T"));
    QStringList Log;
    bool Tratar = false;
    // Tratar is captured by reference, so the same handler first leaves the error to be raised and
    // later, once the variable is set, suppresses it.
    DFe.OnGerarLog = [&](const QString& Linha, bool& Tratado) {
        Log << Linha;
        Tratado = Tratar;
    };
    const Exception M(QStringLiteral("M"));
    // The inner exception's text follows the title on a new line. The log entry has the same text
    // with "ERRO: " in front, which the raised message lacks.
    EXPECT_EQ(ErroDe([&] { DFe.GerarException(QStringLiteral("T"), &M); }), QStringLiteral("T\r\nM"));
    EXPECT_EQ(Log, QStringList{QStringLiteral("ERRO: T\r\nM")});
    Tratar = true;
    EXPECT_EQ(ErroDe([&] { DFe.GerarException(QStringLiteral("T")); }), QStringLiteral("<sem erro>"));
    // An empty line does not reach the handler: the log stays at two entries, and the flag, passed
    // in as true, comes back false although the handler would have set it to true.
    bool Tratado = true;
    DFe.FazerLog(QString(), Tratado);
    EXPECT_FALSE(Tratado);
    EXPECT_EQ(Log.size(), 2);
}

TEST(ZIVoDFe, EnviarEmailMontaAMensagemNoRemetenteLigado)
{
    TZIVoDFe DFe;
    // A missing mailer is reported as an error before any message is put together.
    EXPECT_EQ(ErroDe([&] { DFe.EnviarEmail("a@b", "x"); }), QStringLiteral("Componente ZIVoMail não associado"));

    TMailGravador Mail;
    DFe.SetMAIL(&Mail);
    QBuffer Nota;
    Nota.setData("<NFe/>");
    // The buffer must be open before it is handed over, because the mailer reads it from its
    // current position, here the start.
    Nota.open(QIODevice::ReadOnly);
    DFe.EnviarEmail("cliente@loja", "Sua nota", {"<b>Olá</b> a < b <i>c</i>", "fim"}, {"cc1@x", "cc2@x"},
                    {"/tmp/danfe.pdf"}, &Nota, "nota.xml", {"resp@x"});
    // The order counts: the mailer is cleared first and Send comes last, with the stream attached
    // before the files. In the plain text the tags are gone but the lone "<" stays; cutting from
    // each "<" to the next ">" would also have removed "< b <i>".
    EXPECT_EQ(Mail.Chamadas,
              (QStringList{"Clear", "Para cliente@loja", "Assunto Sua nota", "Corpo <b>Olá</b> a < b <i>c</i>|fim",
                           "Texto Olá a < b c|fim", "ClearAttachments", "Anexo nota.xml <NFe/>",
                           "Arquivo /tmp/danfe.pdf", "CC cc1@x", "CC cc2@x", "ResponderA resp@x", "Send"}));
}

TEST(ZIVoDFe, LigacoesFracasSomemComOObjetoLigado)
{
    TZIVoDFe DFe;
    {
        TMailGravador Mail;
        // Made on the heap so it can be destroyed before the mailer, which lives until the block
        // ends. That shows each link dropping by itself.
        auto* Integrador = new TZIVoIntegrador;
        DFe.SetMAIL(&Mail);
        DFe.SetIntegrador(Integrador);
        EXPECT_EQ(DFe.MAIL(), &Mail);
        EXPECT_EQ(DFe.Integrador(), Integrador);
        delete Integrador;
        // The link turns null when the integrator is deleted, with no call to the component, and
        // the mailer's link is unaffected.
        EXPECT_EQ(DFe.Integrador(), nullptr);
        EXPECT_EQ(DFe.MAIL(), &Mail);
    }
    // The mailer was destroyed at the end of the block. The component refers to it without owning
    // it, so it must read null here instead of keeping the old address.
    EXPECT_EQ(DFe.MAIL(), nullptr);
}
