// Readings of the fiscal and detail memories and the legal files through the component on
// the recording driver: labels and arguments, the code-page conversion of the lines, the
// EAD line of the text files and the separate EAD file of the binary downloads, each
// checked by openssl with a key made at test time; the MFD requirement; the signer in use.
#include "ComandoTeste.h"
#include "MensagemTeste.h"

#include "Formatacao.h"
#include "ZIVoEAD.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

const QDateTime Dia15(QDate(2024, 3, 15), QTime(0, 0));
const QDateTime Dia20(QDate(2024, 3, 20), QTime(0, 0));

QByteArray Le(const QString& Arquivo) { return TesteAmbiente::LeArquivo(Arquivo); }

// A program's output run with its arguments; its failure fails the test.
QByteArray Executa(const QString& Programa, const QStringList& Argumentos)
{
    QProcess p;
    p.start(Programa, Argumentos);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    EXPECT_TRUE(ok) << Programa.toStdString() << " " << Argumentos.join(u' ').toStdString() << "\n"
                    << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// The signers a component owns.
int SignatariosInternos(const QObject& Dono)
{
    int n = 0;
    for (QObject* filho : Dono.children())
        n += dynamic_cast<TZIVoEAD*>(filho) != nullptr;
    return n;
}

class Memoria : public ::testing::Test {
protected:
    // A 1024-bit key pair made by openssl for the suite.
    static void SetUpTestSuite()
    {
        Chaves = new QTemporaryDir(TesteAmbiente::PastaTemporaria() + QStringLiteral("/chaves-mfd-XXXXXX"));
        Executa(QStringLiteral("openssl"), {"genrsa", "-traditional", "-out", Chave(), "1024"});
        Executa(QStringLiteral("openssl"), {"rsa", "-in", Chave(), "-pubout", "-out", Chave() + ".pub"});
    }
    static void TearDownTestSuite()
    {
        delete Chaves;
        Chaves = nullptr;
    }
    static QString Chave() { return Chaves->path() + QStringLiteral("/ead.pem"); }

    // An MFD printer (Epson's creation settings) in code page 850, its signer's key given
    // by OnPAFGetKeyRSA.
    void SetUp() override
    {
        Ecf.SetModelo(ecfEpson);
        G = &Gravador(Ecf);
        Ecf.SetPaginaDeCodigo(850);
        Ecf.OnPAFGetKeyRSA = [](QByteArray& Texto) { Texto = Le(Chave()); };
        ASSERT_TRUE(Pasta.isValid());
    }

    QString Arquivo(const QString& Nome) const { return Pasta.path() + u'/' + Nome; }

    // openssl's verdict on Digitos (the EAD's hexadecimal digits) over the bytes of Corpo.
    QByteArray VerificaOpenSSL(const QByteArray& Corpo, const QByteArray& Digitos)
    {
        TesteAmbiente::EscreveArquivo(Arquivo(QStringLiteral("corpo.bin")), Corpo);
        TesteAmbiente::EscreveArquivo(Arquivo(QStringLiteral("assinatura.bin")), QByteArray::fromHex(Digitos));
        return Executa(QStringLiteral("openssl"), {"dgst", "-md5", "-verify", Chave() + ".pub", "-signature",
                                                   Arquivo("assinatura.bin"), Arquivo("corpo.bin")})
            .trimmed();
    }

    // A signed text file: its body before the EAD line and the line's 256 digits.
    struct TAssinado {
        QByteArray Corpo, Digitos;
    };
    static TAssinado Separa(const QByteArray& Bytes)
    {
        const qsizetype ead = Bytes.size() - 259;
        if (ead < 0 || Bytes.mid(ead, 3) != "EAD")
            return {Bytes, QByteArray()};
        return {Bytes.left(ead), Bytes.mid(ead + 3)};
    }

    TRegistroGravador Registro{ecfEpson};
    TZIVoECF Ecf;
    TECFGravador* G = nullptr;
    QTemporaryDir Pasta{TesteAmbiente::PastaTemporaria() + QStringLiteral("/mfd-XXXXXX")};
    static inline QTemporaryDir* Chaves = nullptr;
};

// The simplified reading by CRZ into a file, converted from code page 850 and saved in
// Windows-1252 with CR LF, signed with an EAD line that openssl accepts; signing it again
// still leaves one EAD line.
TEST_F(Memoria, LMFSEspelhoConvertidoESalvoComEAD)
{
    G->Responde(QStringLiteral("LeituraMemoriaFiscalSerial"),
                QStringList{QString::fromLatin1("REDU\x80\xC7O Z 0001"), QStringLiteral("TOTAL 1,00"), QString()});
    QString rotulo;
    G->Ao(QStringLiteral("LeituraMemoriaFiscalSerial"), [&] { rotulo = DecodificaPagina(Ecf.ComandoLOG(), cpSistema); });
    const QString arquivo = Arquivo(QStringLiteral("LMFS.txt"));

    Ecf.PafMF_LMFS_Espelho(1, 10, arquivo);

    EXPECT_EQ(G->Chamadas(), QStringList{"LeituraMemoriaFiscalSerial(1, 10, true)"});
    EXPECT_EQ(rotulo, QStringLiteral("LeituraMemoriaFiscalSerial( 1 , 10 , ") + arquivo + QStringLiteral(" ,-1 )"));
    const QByteArray bytes = Le(arquivo);
    const TAssinado assinado = Separa(bytes);
    EXPECT_EQ(assinado.Corpo, QByteArray("REDU\xC7\xC3O Z 0001\r\nTOTAL 1,00\r\n\r\n"));
    EXPECT_TRUE(Executa(QStringLiteral("iconv"), {"-f", "CP1252", "-t", "UTF-8", arquivo})
                    .startsWith(QStringLiteral("REDUÇÃO Z 0001\r\nTOTAL 1,00\r\n\r\nEAD").toUtf8()));
    ASSERT_EQ(assinado.Digitos.size(), 256);
    EXPECT_EQ(VerificaOpenSSL(assinado.Corpo, assinado.Digitos), "Verified OK");

    EXPECT_TRUE(Ecf.AssinaArquivoComEAD(arquivo));
    const QByteArray outraVez = Le(arquivo);
    EXPECT_EQ(outraVez.size(), bytes.size());
    EXPECT_EQ(outraVez.count("\r\nEAD"), 1);
    EXPECT_EQ(Separa(outraVez).Corpo, assinado.Corpo);

    // The list overload read on its own logs its own label and converts the lines.
    G->LimpaChamadas();
    Ecf.SetComandoLOG(QByteArray());
    QStringList linhas;
    Ecf.LeituraMemoriaFiscalSerial(Dia15, Dia20, linhas, true);
    EXPECT_EQ(rotulo, QStringLiteral("LeituraMemoriaFiscalSerial( 15/03/2024 , 20/03/2024 , Linhas ,-1 )"));
    EXPECT_EQ(linhas, (QStringList{"REDUÇÃO Z 0001", "TOTAL 1,00", ""}));
}

// Each reading and file routine: its label, what the driver gets, whether the file is signed.
TEST_F(Memoria, RotulosArgumentosEAssinatura)
{
    QStringList assinados;
    Ecf.OnPAFCalcEAD = [&](const QString& Arquivo) { assinados << Arquivo; };
    const QString f = QStringLiteral("/pasta/mfd.txt");
    QStringList linhas;
    struct Caso {
        QString Operacao;  // the driver's operation, whose call the label is read at
        std::function<void()> Executa;
        QString Rotulo;
        QString Chamada;
        bool Assina;
    };
    const std::vector<Caso> casos = {
        {"LeituraMemoriaFiscal", [&] { Ecf.LeituraMemoriaFiscal(3, 4, true); }, "LeituraMemoriaFiscal( 3 , 4 ,-1 )",
         "LeituraMemoriaFiscal(3, 4, true)", false},
        {"LeituraMemoriaFiscal", [&] { Ecf.PafMF_LMFC_Impressao(Dia15, Dia20); },
         "LeituraMemoriaFiscal( 15/03/2024 , 20/03/2024 ,0 )",
         "LeituraMemoriaFiscal(15/03/2024 00:00:00, 20/03/2024 00:00:00, false)", false},
        {"LeituraMemoriaFiscal", [&] { Ecf.PafMF_LMFS_Impressao(1, 2); }, "LeituraMemoriaFiscal( 1 , 2 ,-1 )",
         "LeituraMemoriaFiscal(1, 2, true)", false},
        {"LeituraMemoriaFiscalSerial", [&] { Ecf.LeituraMemoriaFiscalSerial(5, 6, linhas); },
         "LeituraMemoriaFiscalSerial( 5 , 6 , Linhas ,0 )", "LeituraMemoriaFiscalSerial(5, 6, false)", false},
        {"LeituraMemoriaFiscalSerial", [&] { Ecf.PafMF_LMFC_Espelho(Dia15, Dia20, Arquivo("lmfc.txt")); },
         "LeituraMemoriaFiscalSerial( 15/03/2024 , 20/03/2024 , " + Arquivo("lmfc.txt") + " ,0 )",
         "LeituraMemoriaFiscalSerial(15/03/2024 00:00:00, 20/03/2024 00:00:00, false)", true},
        {"LeituraMFDSerial", [&] { Ecf.LeituraMFDSerial(Dia15, Dia20, linhas, {docCF, docRG}); },
         "LeituraMFDSerial( 15/03/2024 , 20/03/2024 , Linhas) ",
         "LeituraMFDSerial(15/03/2024 00:00:00, 20/03/2024 00:00:00, [docCF, docRG])", false},
        {"LeituraMFDSerial", [&] { Ecf.LeituraMFDSerial(7, 8, Arquivo("mfd.txt")); },
         "LeituraMFDSerial( 7 , 8 , " + Arquivo("mfd.txt") + " ) ", "LeituraMFDSerial(7, 8, [docTodos])", false},
        {"EspelhoMFD_DLL", [&] { Ecf.PafMF_MFD_Espelho(10, 20, f); }, "EspelhoMFD_DLL( 10 , 20 , /pasta/mfd.txt ) ",
         "EspelhoMFD_DLL(10, 20, /pasta/mfd.txt, [docTodos])", true},
        {"EspelhoMFD_DLL", [&] { Ecf.PafMF_MFD_Espelho(Dia15, Dia20, f); },
         "EspelhoMFD_DLL( 15/03/2024 , 20/03/2024 , /pasta/mfd.txt ) ",
         "EspelhoMFD_DLL(15/03/2024 00:00:00, 20/03/2024 00:00:00, /pasta/mfd.txt, [docTodos])", true},
        {"ArquivoMFD_DLL", [&] { Ecf.PafMF_LMFC_Cotepe1704(1, 9, f); }, "ArquivoMFD_DLL( 1 , 9 , /pasta/mfd.txt ) ",
         "ArquivoMFD_DLL(1, 9, /pasta/mfd.txt, [docTodos], finMF, tpcCRZ)", true},
        {"ArquivoMFD_DLL", [&] { Ecf.PafMF_LMFC_Cotepe1704(Dia15, Dia20, f); },
         "ArquivoMFD_DLL( 15/03/2024 , 20/03/2024 , /pasta/mfd.txt ) ",
         "ArquivoMFD_DLL(15/03/2024 00:00:00, 20/03/2024 00:00:00, /pasta/mfd.txt, [docTodos], finMF)", true},
        {"ArquivoMFD_DLL", [&] { Ecf.PafMF_MFD_Cotepe1704(11, 12, f); }, "ArquivoMFD_DLL( 11 , 12 , /pasta/mfd.txt ) ",
         "ArquivoMFD_DLL(11, 12, /pasta/mfd.txt, [docTodos], finMFD, tpcCOO)", true},
        {"ArquivoMFD_DLL", [&] { Ecf.PafMF_MFD_Cotepe1704(Dia15, Dia20, f); },
         "ArquivoMFD_DLL( 15/03/2024 , 20/03/2024 , /pasta/mfd.txt ) ",
         "ArquivoMFD_DLL(15/03/2024 00:00:00, 20/03/2024 00:00:00, /pasta/mfd.txt, [docTodos], finMFD)", true},
        {"ArquivoMFD_DLL", [&] { Ecf.GerarNotaGaucha(Dia15, Dia20, f); },
         "ArquivoMFD_DLL( 15/03/2024 , 20/03/2024 , /pasta/mfd.txt ) ",
         "ArquivoMFD_DLL(15/03/2024 00:00:00, 20/03/2024 00:00:00, /pasta/mfd.txt, [docTodos], finTDM)", true},
        {"ArquivoMF_Binario_DLL", [&] { Ecf.ArquivoMF_Binario_DLL("mf.bin"); }, "ArquivoMF_Binario_DLL( mf.bin ) ",
         "ArquivoMF_Binario_DLL(mf.bin)", false},
        {"ArquivoMFD_Binario_DLL", [&] { Ecf.ArquivoMFD_Binario_DLL("m.bin"); }, "ArquivoMFD_Binario_DLL( m.bin ) ",
         "ArquivoMFD_Binario_DLL(tdmfdTotal, m.bin, , )", false},
        {"ArquivoMFD_Binario_DLL", [&] { Ecf.ArquivoMFD_Binario_DLL("m.bin", 15, 1200); },
         "ArquivoMFD_Binario_DLL( m.bin, 000015, 001200 ) ", "ArquivoMFD_Binario_DLL(tdmfdCOO, m.bin, 000015, 001200)",
         false},
        {"ArquivoMFD_Binario_DLL", [&] { Ecf.ArquivoMFD_Binario_DLL("m.bin", Dia15, Dia20); },
         "ArquivoMFD_Binario_DLL( m.bin, 15/03/2024, 20/03/2024 ) ",
         "ArquivoMFD_Binario_DLL(tdmfdData, m.bin, 15032024, 20032024)", false},
        {"LeituraX", [&] { Ecf.PafMF_LX_Impressao(); }, "LeituraX", "LeituraX", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Rotulo.toStdString());
        G->LimpaChamadas();
        assinados.clear();
        Ecf.SetComandoLOG(QByteArray());
        QString rotulo;
        G->Ao(c.Operacao, [&] { rotulo = DecodificaPagina(Ecf.ComandoLOG(), cpSistema); });
        c.Executa();
        G->Ao(c.Operacao, nullptr);
        EXPECT_EQ(rotulo, c.Rotulo);
        EXPECT_EQ(G->Chamadas(), QStringList{c.Chamada});
        EXPECT_EQ(assinados.size(), c.Assina ? 1 : 0);
    }
    // The CAT 52 files: the folder gets its delimiter, the driver reads the serial number.
    G->LimpaChamadas();
    G->UsaBase(QStringLiteral("PafMF_GerarCAT52"), false);
    Ecf.PafMF_GerarCAT52(Dia15, Dia20, QStringLiteral("/pasta/cat52"));
    EXPECT_EQ(G->Chamadas(),
              QStringList{"PafMF_GerarCAT52(15/03/2024 00:00:00, 20/03/2024 00:00:00, /pasta/cat52/, )"});
    EXPECT_TRUE(assinados.isEmpty());
}

// A file routine whose file cannot be written does not sign; a driver failure neither.
TEST_F(Memoria, FalhaAoGravarNaoAssina)
{
    QStringList assinados;
    Ecf.OnPAFCalcEAD = [&](const QString& Arquivo) { assinados << Arquivo; };
    const QString semPasta = Arquivo(QStringLiteral("nao-existe/LMFC.txt"));
    EXPECT_EQ(MensagemErro([&] { Ecf.PafMF_LMFC_Espelho(1, 2, semPasta); }),
              QStringLiteral("Não foi possível gravar o arquivo ") + semPasta);
    G->Falha(QStringLiteral("EspelhoMFD_DLL"), 1, QStringLiteral("DLL ausente"));
    EXPECT_EQ(MensagemErro([&] { Ecf.PafMF_MFD_Espelho(1, 2, Arquivo(QStringLiteral("e.txt"))); }),
              QStringLiteral("DLL ausente"));
    EXPECT_TRUE(assinados.isEmpty());
}

// Binary downloads: the separate ".TXT" holds one EAD line openssl accepts over the
// unchanged binary file; the bounds; no ".TXT" without Assinar; the failures.
TEST_F(Memoria, DownloadsBinariosComArquivoEADSeparado)
{
    const QByteArray binario("MFD\x00\x01\r\n\xFF" "fim", 11);
    const QString mfd = Arquivo(QStringLiteral("MFD.bin"));
    const QString mf = Arquivo(QStringLiteral("memoria"));
    for (const char* operacao : {"ArquivoMFD_Binario_DLL", "ArquivoMF_Binario_DLL"}) {
        const QString destino = QLatin1String(operacao) == QLatin1String("ArquivoMF_Binario_DLL") ? mf : mfd;
        G->Ao(QLatin1String(operacao), [=] { TesteAmbiente::EscreveArquivo(destino, binario); });
    }

    EXPECT_EQ(Mensagem<EZIVoECFNaoInicializado>([&] { Ecf.PafMF_ArqMFD_Binario(mfd, Dia15, Dia20, true); }),
              QStringLiteral("Componente ZIVoECF não está Ativo"));
    EXPECT_EQ(Mensagem<EZIVoECFNaoInicializado>([&] { Ecf.PafMF_ArqMF_Binario(mf, true); }),
              QStringLiteral("Componente ZIVoECF não está Ativo"));
    EXPECT_TRUE(G->Chamadas().isEmpty());

    Ecf.Ativar();
    G->LimpaChamadas();
    Ecf.PafMF_ArqMFD_Binario(mfd, Dia15, QDateTime(DataZero, QTime(0, 0)), true);
    EXPECT_EQ(G->Chamadas(), QStringList{"ArquivoMFD_Binario_DLL(tdmfdTotal, " + mfd + ", , )"});
    EXPECT_EQ(Le(mfd), binario);
    const QByteArray ead = Le(Arquivo(QStringLiteral("MFD.TXT")));
    ASSERT_EQ(ead.size(), 3 + 256 + 2);
    EXPECT_TRUE(ead.startsWith("EAD"));
    EXPECT_TRUE(ead.endsWith("\r\n"));
    EXPECT_EQ(VerificaOpenSSL(binario, ead.mid(3, 256)), "Verified OK");

    G->LimpaChamadas();
    Ecf.PafMF_ArqMFD_Binario(mfd, Dia15, Dia20, false);
    EXPECT_EQ(G->Chamadas(), QStringList{"ArquivoMFD_Binario_DLL(tdmfdData, " + mfd + ", 15032024, 20032024)"});

    Ecf.PafMF_ArqMF_Binario(mf, false);
    EXPECT_TRUE(QFile::exists(mf));
    EXPECT_FALSE(QFile::exists(mf + QStringLiteral(".TXT")));
    Ecf.PafMF_ArqMF_Binario(mf, true);
    EXPECT_EQ(Le(mf + QStringLiteral(".TXT")).left(3), "EAD");

    // A download that leaves no file.
    G->Ao(QStringLiteral("ArquivoMFD_Binario_DLL"), nullptr);
    const QString nenhum = Arquivo(QStringLiteral("nenhum.bin"));
    EXPECT_EQ(Mensagem<EZIVoEADException>([&] { Ecf.PafMF_ArqMFD_Binario(nenhum, QDateTime(), QDateTime(), true); }),
              QStringLiteral("Arquivo MFD: \"") + nenhum + QStringLiteral("\" não foi gerado"));
    EXPECT_FALSE(QFile::exists(Arquivo(QStringLiteral("nenhum.TXT"))));
}

// On a printer without a detail memory every MFD operation is refused before anything
// reaches the driver.
TEST(MemoriaSemMFD, OperacoesMFDRecusadas)
{
    TRegistroGravador registro{ecfBematech};
    TZIVoECF ecf;
    ecf.SetModelo(ecfBematech);
    TECFGravador& g = Gravador(ecf);
    ecf.Ativar();
    g.LimpaChamadas();
    QStringList linhas;
    const std::vector<std::function<void()>> operacoes = {
        [&] { ecf.TestaSeE_MFD(); },
        [&] { ecf.LeituraMFDSerial(Dia15, Dia20, linhas); },
        [&] { ecf.LeituraMFDSerial(1, 2, linhas); },
        [&] { ecf.LeituraMFDSerial(Dia15, Dia20, QStringLiteral("a.txt")); },
        [&] { ecf.LeituraMFDSerial(1, 2, QStringLiteral("a.txt")); },
        [&] { ecf.EspelhoMFD_DLL(Dia15, Dia20, "a.txt"); },
        [&] { ecf.EspelhoMFD_DLL(1, 2, "a.txt"); },
        [&] { ecf.ArquivoMFD_DLL(Dia15, Dia20, "a.txt"); },
        [&] { ecf.ArquivoMFD_DLL(1, 2, "a.txt"); },
        [&] { ecf.ArquivoMF_Binario_DLL("a.bin"); },
        [&] { ecf.ArquivoMFD_Binario_DLL("a.bin"); },
        [&] { ecf.ArquivoMFD_Binario_DLL("a.bin", 1, 2); },
        [&] { ecf.ArquivoMFD_Binario_DLL("a.bin", Dia15, Dia20); },
        [&] { ecf.PafMF_MFD_Espelho(1, 2, QStringLiteral("a.txt")); },
        [&] { ecf.PafMF_LMFC_Cotepe1704(1, 2, QStringLiteral("a.txt")); },
        [&] { ecf.GerarNotaGaucha(Dia15, Dia20, QStringLiteral("a.txt")); },
        [&] { ecf.PafMF_ArqMF_Binario(QStringLiteral("a.bin")); },
        [&] { ecf.PafMF_ArqMFD_Binario(QStringLiteral("a.bin"), Dia15, Dia20); },
    };
    for (size_t i = 0; i < operacoes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(MensagemErro(operacoes[i]), QStringLiteral("ECF Bematech não é MFD"));
    }
    EXPECT_EQ(g.Chamadas(), QStringList());
}

// The signer in use: none of its own key; OnPAFCalcEAD in its place; the internal one
// freed when a signer is linked; a destroyed signer unlinked.
TEST_F(Memoria, SignatarioEmUso)
{
    const QString arquivo = Arquivo(QStringLiteral("a.txt"));
    TesteAmbiente::EscreveArquivo(arquivo, "linha\r\n");

    // No key: the signer's error and the file as it was.
    Ecf.OnPAFGetKeyRSA = nullptr;
    EXPECT_EQ(Mensagem<EZIVoEADException>([&] { Ecf.AssinaArquivoComEAD(arquivo); }),
              QStringLiteral("Chave RSA Privada não especificada no evento: \"OnGetChavePrivada\""));
    EXPECT_EQ(Le(arquivo), "linha\r\n");

    // The event signs instead, and no signer is made for it.
    TZIVoECF outro;
    QStringList recebidos;
    outro.OnPAFCalcEAD = [&](const QString& Arquivo) { recebidos << Arquivo; };
    EXPECT_TRUE(outro.AssinaArquivoComEAD(QStringLiteral("C:\\PAF\\LMFC.txt")));
    EXPECT_EQ(recebidos, QStringList{"C:\\PAF\\LMFC.txt"});
    EXPECT_EQ(SignatariosInternos(outro), 0);
    EXPECT_EQ(Le(arquivo), "linha\r\n");

    // The internal signer (made with the key event as it then stands) until one is linked.
    TZIVoECF ecf;
    ecf.OnPAFGetKeyRSA = [](QByteArray& Texto) { Texto = Le(Chave()); };
    EXPECT_EQ(SignatariosInternos(ecf), 0);
    ecf.AssinaArquivoComEAD(arquivo);
    ASSERT_EQ(SignatariosInternos(ecf), 1);
    QPointer<TZIVoEAD> interno = ecf.EADEmUso();
    auto externo = std::make_unique<TZIVoEAD>();
    externo->OnGetChavePrivada = [](QByteArray& Texto) { Texto = Le(Chave()); };
    ecf.SetEAD(externo.get());
    EXPECT_TRUE(interno.isNull());
    EXPECT_EQ(ecf.EADEmUso(), externo.get());
    ecf.AssinaArquivoComEAD(arquivo);
    const TAssinado assinado = Separa(Le(arquivo));
    EXPECT_EQ(assinado.Corpo, "linha\r\n");
    EXPECT_EQ(VerificaOpenSSL(assinado.Corpo, assinado.Digitos), "Verified OK");
    externo.reset();
    EXPECT_EQ(ecf.EAD(), nullptr);
}

}  // namespace
