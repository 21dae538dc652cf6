// The PAF-ECF file component: the registers file read back by awk, file names and
// folders, the EAD line checked by openssl, and saves that fail part way.
#include "paf/ZIVoPAF.h"

#include "Caminhos.h"
#include "ImpressaoQt.h"
#include "PastaTeste.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

// Named so that the helpers of this file stay its own when it is compiled with others.
namespace ZIVoPAFTestCasos {

namespace {
QString T(const char* Texto) { return QString::fromUtf8(Texto); }

const QDateTime Quando(QDate(2024, 3, 15), QTime(9, 30, 0));

class ZIVoPAFTest : public PastaTeste {
protected:
    TZIVoPAF PAF;

    void SetUp() override
    {
        PAF.SetPath(Pasta.path());
        PAF.SetAssinarArquivo(false);
    }

    // U1, two A2, two P2 and two E2 out of order, E3 with its date.
    void PreencheRegistros()
    {
        TRegistroU1& u1 = PAF.PAF_U().RegistroU1;
        u1.CNPJ = T("11222333000181");
        u1.RAZAOSOCIAL = T("LOJA EXEMPLO LTDA");
        for (const char* meio : {"Dinheiro", "Cartao Credito"}) {
            TRegistroA2& a2 = PAF.PAF_A().RegistroA2.New();
            a2.DT = Quando;
            a2.MEIO_PGTO = T(meio);
            a2.TIPO_DOC = T("1");
            a2.VL = Currency::FromInt(10);
        }
        PAF.PAF_P().RegistroP1.CNPJ = u1.CNPJ;
        for (const char* codigo : {"789", "123"}) {
            TRegistroP2& p2 = PAF.PAF_P().RegistroP2.New();
            p2.COD_MERC_SERV = T(codigo);
            p2.DESC_MERC_SERV = T("PRODUTO ") + p2.COD_MERC_SERV;
            p2.ALIQ = Currency::FromInt(18);
        }
        PAF.PAF_E().RegistroE1.CNPJ = u1.CNPJ;
        for (const char* codigo : {"20", "10"}) {
            TRegistroE2& e2 = PAF.PAF_E().RegistroE2.New();
            e2.COD_MERC = T(codigo);
            e2.QTDE_EST = Currency::FromString(T("-2.5"));
        }
        PAF.PAF_E().RegistroE3.NUM_FAB = T("BE0911");
        PAF.PAF_E().RegistroE3.DT_EST = Quando;
    }

    // Type and length of each line, as awk reads the file.
    QString Linhas(const QString& Arquivo) const
    {
        return QString::fromLatin1(Sh(QStringLiteral("tr -d '\\r' < '%1' | awk '{ print substr($0, 1, 2), length($0) }'").arg(Arquivo)));
    }

    bool RegistrosVazios() const
    {
        return PAF.PAF_U().RegistroU1.CNPJ.isEmpty() && PAF.PAF_A().RegistroA2.Count() == 0 &&
               PAF.PAF_P().RegistroP2.Count() == 0 && PAF.PAF_P().RegistroP1.CNPJ.isEmpty() &&
               PAF.PAF_E().RegistroE2.Count() == 0 && !PAF.PAF_E().RegistroE3.DT_EST.isValid();
    }

    QString Falha(const std::function<void()>& Acao)
    {
        try {
            Acao();
        } catch (const Exception& e) {
            return e.Message();
        }
        return T("<nada>");
    }
};
}  // namespace

TEST_F(ZIVoPAFTest, ArquivoDeRegistrosNaOrdemEComOsTamanhos)
{
    PreencheRegistros();
    EXPECT_TRUE(PAF.SaveToFile_RegistrosPAF(T("RegistrosPAF.txt")));
    const QString arquivo = Caminho(T("RegistrosPAF.txt"));
    EXPECT_EQ(Linhas(arquivo), T("U1 94\nA2 48\nA2 48\nP2 120\nP2 120\nE2 111\nE2 111\nE3 84\n"));
    QStringList ordem;  // A2 by means, P2 and E2 by code
    for (const QByteArray& linha : Le(arquivo).split('\n'))
        if (linha.startsWith("A2") || linha.startsWith("P2") || linha.startsWith("E2"))
            ordem.append(QString::fromLatin1(linha.mid(linha.startsWith("A2") ? 10 : 16, 3)).trimmed());
    EXPECT_EQ(ordem, (QStringList{T("Car"), T("Din"), T("123"), T("789"), T("10"), T("20")}));
    EXPECT_TRUE(Le(arquivo).endsWith("20240315093000\r\n"));  // unsigned: the last record and its line break
    EXPECT_TRUE(RegistrosVazios());

    // The E1 header, written alone by its writer.
    TPAF_E& e = PAF.PAF_E();
    e.RegistroE1.DT_EST = Quando;
    e.SetNomeArquivo(Caminho(T("PAF_E.txt")));
    e.Reset();
    e.WriteRegistroE1();
    e.WriteBuffer();
    EXPECT_EQ(Linhas(Caminho(T("PAF_E.txt"))), T("E1 176\n"));
}

TEST_F(ZIVoPAFTest, ListasVaziasEscrevemSoU1EE2SemDataSemE3)
{
    PAF.SaveToFile_RegistrosPAF(T("vazio.txt"));
    EXPECT_EQ(Linhas(Caminho(T("vazio.txt"))), T("U1 94\n"));

    // Without the stock date the E2 lines are still written, E3 is not.
    PAF.PAF_E().RegistroE2.New().COD_MERC = T("1");
    PAF.PAF_E().RegistroE3.NUM_FAB = T("X");
    PAF.SaveToFile_RegistrosPAF(T("vazio.txt"));
    EXPECT_EQ(Linhas(Caminho(T("vazio.txt"))), T("U1 94\nE2 111\n"));
}

TEST_F(ZIVoPAFTest, CNPJInvalidoChegaAoOnErrorEOArquivoSaiAssimMesmo)
{
    QStringList mensagens;
    PAF.SetOnError([&](const QString& M) { mensagens.append(M); });
    PAF.PAF_U().RegistroU1.CNPJ = T("123");
    PAF.SaveToFile_RegistrosPAF(T("cnpj.txt"));
    EXPECT_EQ(mensagens, QStringList{T("(U1) ESTABELECIMENTO: O CNPJ \"123\" digitado é inválido!")});
    EXPECT_EQ(Le(Caminho(T("cnpj.txt"))).mid(2, 14), QByteArray("00000000000123"));
}

TEST_F(ZIVoPAFTest, NomesEPastas)
{
    EXPECT_EQ(Falha([&] { PAF.SaveToFile_RegistrosPAF(QString()); }), T("Caminho ou nome do arquivo não informado!"));
    EXPECT_EQ(Falha([&] { PAF.SaveToFile_RegistrosPAF(T(" \t ")); }), T("Caminho ou nome do arquivo não informado!"));

    // A bare name lands in Path; '\' separates folders; Path always ends in '/'.
    PAF.SetPath(T("  ") + Pasta.path() + T("\\Fiscal  "));
    EXPECT_EQ(PAF.Path(), Pasta.path() + T("/Fiscal/"));
    PAF.SaveToFile_RegistrosPAF(T(" nome.txt "));
    EXPECT_TRUE(QFile::exists(Caminho(T("Fiscal/nome.txt"))));

    // A name with folders keeps them and missing ones are created.
    PAF.SaveToFile_RegistrosPAF(Pasta.path() + T("\\a\\b/c.txt"));
    EXPECT_TRUE(QFile::exists(Caminho(T("a/b/c.txt"))));

    // A folder that cannot be made.
    Grava(Caminho(T("arquivo")), "x");
    EXPECT_EQ(Falha([&] { PAF.SaveToFile_RegistrosPAF(Caminho(T("arquivo/x.txt"))); }), T("Caminho do arquivo não existe!"));

    // An existing file is replaced, not appended to.
    Grava(Caminho(T("Fiscal/nome.txt")), "velho\r\n");
    PAF.SaveToFile_RegistrosPAF(T("nome.txt"));
    EXPECT_EQ(Linhas(Caminho(T("Fiscal/nome.txt"))), T("U1 94\n"));

    // "C:\..." lies below the drive root.
    PAF.SaveToFile_RegistrosPAF(T("C:\\PAF\\drive.txt"));
    EXPECT_TRUE(QFile::exists(PastaDriveC() + T("PAF/drive.txt")));
}

TEST_F(ZIVoPAFTest, PathVazioEOPontoComBarra)
{
    TZIVoPAF novo;
    EXPECT_EQ(novo.Path(), PastaPrograma());
    novo.SetPath(QString());
    EXPECT_EQ(novo.Path(), PastaPrograma());

    // ".\" is the process's current folder.
    const QString atual = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Pasta.path()));
    novo.SetPath(T(".\\"));
    novo.SetAssinarArquivo(false);
    EXPECT_EQ(novo.Path(), T("./"));
    novo.SaveToFile_RegistrosPAF(T("aqui.txt"));
    QDir::setCurrent(atual);
    EXPECT_TRUE(QFile::exists(Caminho(T("aqui.txt"))));
}

TEST_F(ZIVoPAFTest, PropriedadesPassamAosEscritores)
{
    TZIVoPAF novo;
    EXPECT_TRUE(novo.TrimString());
    EXPECT_EQ(novo.LinesBuffer(), 1000);
    EXPECT_TRUE(novo.AssinarArquivo());
    const std::vector<TZIVoTXTClass*> escritores = {&novo.PAF_A(), &novo.PAF_E(), &novo.PAF_P(), &novo.PAF_U()};

    novo.SetLinesBuffer(1000);  // the same value changes nothing
    novo.SetTrimString(true);
    QString recebida;
    novo.SetOnError([&](const QString& M) { recebida = M; });
    for (TZIVoTXTClass* e : escritores) {
        EXPECT_EQ(e->LinhasBuffer(), 0);
        EXPECT_TRUE(e->TrimString());
        ASSERT_TRUE(e->OnError);
        e->OnError(T("x"));
        EXPECT_EQ(recebida, T("x"));
        recebida.clear();
    }
    novo.SetLinesBuffer(500);
    novo.SetTrimString(false);
    for (TZIVoTXTClass* e : escritores) {
        EXPECT_EQ(e->LinhasBuffer(), 500);
        EXPECT_FALSE(e->TrimString());
    }
    novo.SetLinesBuffer(-1);
    EXPECT_EQ(novo.LinesBuffer(), 0);
    EXPECT_EQ(novo.PAF_U().LinhasBuffer(), 0);
}

TEST_F(ZIVoPAFTest, LinhaEADConferidaPeloOpenssl)
{
    Sh(T("openssl genrsa -traditional -out chave.pem 1024 2>/dev/null && openssl rsa -in chave.pem -pubout -out chave.pub 2>/dev/null"));
    const QByteArray chave = Le(Caminho(T("chave.pem")));
    PAF.OnPAFGetKeyRSA = [chave](QByteArray& Chave) { Chave = chave; };
    PAF.SetAssinarArquivo(true);
    PreencheRegistros();
    PAF.SaveToFile_RegistrosPAF(T("assinado.txt"));

    const QByteArray bytes = Le(Caminho(T("assinado.txt")));
    const qsizetype ead = bytes.lastIndexOf("\r\nEAD") + 2;
    ASSERT_GT(ead, 2);
    EXPECT_EQ(bytes.size() - ead, 3 + 256);  // no line break after the signature
    Grava(Caminho(T("corpo")), bytes.left(ead));
    Grava(Caminho(T("assinatura.hex")), bytes.mid(ead + 3));
    EXPECT_EQ(Sh(T("xxd -r -p assinatura.hex > assinatura.bin && openssl dgst -md5 -verify chave.pub -signature assinatura.bin corpo")),
              QByteArray("Verified OK\n"));
    EXPECT_TRUE(RegistrosVazios());
}

TEST_F(ZIVoPAFTest, QuemAssina)
{
    PAF.SetAssinarArquivo(true);

    // OnPAFCalcEAD signs instead of the signer, with the file complete.
    QString assinado;
    PAF.OnPAFCalcEAD = [&](const QString& Arquivo) {
        assinado = Arquivo;
        EXPECT_TRUE(Le(Arquivo).endsWith("\r\n"));
    };
    PAF.SaveToFile_RegistrosPAF(T("calc.txt"));
    EXPECT_EQ(assinado, Caminho(T("calc.txt")));
    EXPECT_EQ(Linhas(assinado), T("U1 94\n"));
    PAF.OnPAFCalcEAD = nullptr;

    // A linked signer replaces the internal one; its destruction clears the link.
    TZIVoEAD* interno = PAF.GetZIVoEAD();
    EXPECT_EQ(PAF.GetZIVoEAD(), interno);
    {
        TZIVoEAD ligado;
        PAF.SetEAD(&ligado);
        EXPECT_EQ(PAF.GetZIVoEAD(), &ligado);
    }
    EXPECT_EQ(PAF.EAD(), nullptr);
    EXPECT_NE(PAF.GetZIVoEAD(), nullptr);
}

TEST_F(ZIVoPAFTest, FalhaNoMeioNaoDeixaArquivoEGuardaOsRegistros)
{
    // The disk refuses the writes past the first 200 bytes: U1 and the two A2 lines fit, the
    // P2 lines do not.
    PreencheRegistros();
    Grava(Caminho(T("falha.txt")), "arquivo anterior\r\n");
    const auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
    rlimit anterior{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &anterior), 0);
    rlimit limite = anterior;
    limite.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const QString falha = Falha([&] { PAF.SaveToFile_RegistrosPAF(T("falha.txt")); });
    setrlimit(RLIMIT_FSIZE, &anterior);
    std::signal(SIGXFSZ, sinalAnterior);

    EXPECT_TRUE(falha.startsWith(T("Erro ao gravar o arquivo"))) << falha.toStdString();
    EXPECT_FALSE(QFile::exists(Caminho(T("falha.txt"))));
    EXPECT_EQ(PAF.PAF_P().RegistroP2.Count(), 2);
    EXPECT_EQ(PAF.PAF_E().RegistroE2.Count(), 2);
    EXPECT_EQ(PAF.PAF_P().RegistroP9.TOT_REG, 0);  // counted again by the next try

    // A signature that fails (no private key) also takes the file away.
    PAF.SetAssinarArquivo(true);
    EXPECT_NE(Falha([&] { PAF.SaveToFile_RegistrosPAF(T("falha.txt")); }), T("<nada>"));
    EXPECT_FALSE(QFile::exists(Caminho(T("falha.txt"))));

    // The kept records make the whole file on the next try.
    PAF.SetAssinarArquivo(false);
    PAF.SaveToFile_RegistrosPAF(T("falha.txt"));
    EXPECT_EQ(Linhas(Caminho(T("falha.txt"))).count(u'\n'), 8);
    EXPECT_TRUE(RegistrosVazios());
}

namespace {
// The frame of the files of one writer, as the component's own saves use it.
class TPAFComUmEscritor : public TZIVoPAF {
public:
    using TZIVoPAF::SalvaArquivoDeUmEscritor;
};
}  // namespace

TEST_F(ZIVoPAFTest, ArquivoDeUmEscritor)
{
    TPAFComUmEscritor paf;
    paf.SetPath(Pasta.path());
    QStringList passos;
    paf.OnPAFCalcEAD = [&](const QString& Arquivo) { passos.append(T("assina ") + QFileInfo(Arquivo).fileName()); };
    TPAF_P& p = paf.PAF_P();
    p.Conteudo().append(T("resto de outro arquivo"));
    auto preenche = [&p] {
        p.RegistroP1.CNPJ = T("11222333000181");
        p.RegistroP2.New().COD_MERC_SERV = T("1");
        p.RegistroP2.New().COD_MERC_SERV = T("2");
    };
    auto escreve = [&] {
        passos.append(T("escreve"));
        p.WriteRegistroP1();
        p.WriteRegistroP2();
        p.WriteRegistroP9();
    };

    // A failure after the signature takes the file away and keeps the records as they were.
    preenche();
    Grava(Caminho(T("PAF_P.txt")), "velho\r\n");
    EXPECT_EQ(Falha([&] {
                  paf.SalvaArquivoDeUmEscritor(T("PAF_P.txt"), p, escreve, [] { throw Exception(T("depois")); });
              }),
              T("depois"));
    EXPECT_FALSE(QFile::exists(Caminho(T("PAF_P.txt"))));
    EXPECT_EQ(p.RegistroP2.Count(), 2);
    EXPECT_EQ(p.RegistroP9.TOT_REG, 0);

    passos.clear();
    EXPECT_TRUE(paf.SalvaArquivoDeUmEscritor(T("PAF_P.txt"), p, escreve, [&] { passos.append(T("depois")); }));
    EXPECT_EQ(passos, (QStringList{T("escreve"), T("assina PAF_P.txt"), T("depois")}));
    EXPECT_EQ(Linhas(Caminho(T("PAF_P.txt"))), T("P1 94\nP2 120\nP2 120\nP9 36\n"));
    EXPECT_TRUE(Le(Caminho(T("PAF_P.txt"))).endsWith("000002\r\n"));
    EXPECT_EQ(p.RegistroP2.Count(), 0);
    EXPECT_EQ(p.RegistroP9.TOT_REG, 0);
}

}  // namespace ZIVoPAFTestCasos
