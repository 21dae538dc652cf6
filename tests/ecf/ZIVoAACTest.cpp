/*
 * Tests the printer-authorisation file that TZIVoAAC writes and reads back: its text, cipher,
 * checksums, failures, events and backup. A test fills a component through Configura and Preenche,
 * saves, and then checks the result either with a second component or with Oraculo, which
 * deciphers the bytes in Python so that writer and reader cannot agree on the same mistake. The
 * expected text sits in TextoSHePAF and TextoECFsEParams, so a change to Preenche has to be
 * matched there. Each test works in its own temporary folder, and the expected dates and log lines
 * rest on the test clock, which starts at 15/03/2024 10:00:00 and moves only when a test advances
 * it.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "ImpressaoQt.h"
#include "LimiteGravacao.h"
#include "RelogioTeste.h"
#include "ZIVoAAC.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Eleven bytes, so the cipher's pad repeats at every eleventh byte of the file. Configura hands it
// to the component and Oraculo gets the same bytes in hex; the two must match for the deciphered
// text to be readable.
const QByteArray ChaveTeste = "Chave#Teste";

// A file that cannot be opened gives an empty array, the same as an empty file. Tests that care
// about absence therefore ask QFile::exists instead.
QByteArray LeArquivo(const QString& Nome)
{
    QFile f(Nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file as another program would: a new file renamed over the old one.
void GravaArquivo(const QString& Nome, const QByteArray& Bytes)
{
    // The new bytes go to a ".novo" file beside the target first. The old file is removed before
    // the rename because QFile::rename refuses to overwrite an existing name. A failed ASSERT here
    // leaves only this helper; the calling test goes on.
    QFile f(Nome + QStringLiteral(".novo"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Bytes);
    f.close();
    TesteAmbiente::Apaga(Nome);
    ASSERT_TRUE(QFile::rename(f.fileName(), Nome));
}

// What an independent reader finds in the file: its bytes deciphered with the key
// (a plain XOR that leaves a byte equal to its key byte as it is), the CRC-16 of
// python3-crcmod of everything before the last "CRC:", and the same CRC of Campos
// in Windows-1252.
struct TOraculo {
    // Claro is the deciphered file. The two CRCs are kept as decimal text, the form in which the
    // file carries them, so they can be joined straight into an expected text. All three stay
    // empty when the script gave too little output.
    QByteArray Claro;
    QByteArray CRCTexto;
    QByteArray CRCCampos;
};

TOraculo Oraculo(const QString& Arquivo, const QByteArray& Chave, const QString& Campos = QString())
{
    // The cipher's first step as an example: the text starts with "[" (0x5B) and the key with "C"
    // (0x43), so the disk holds 0x18. A text byte equal to its key byte would turn into zero and
    // is left unchanged instead, which is why the script tests for equality before the XOR. The
    // search for "CRC:" runs from the end, so the same letters inside a field would not cut the
    // text short.
    static const char* Script = R"(
import sys, crcmod.predefined
dados = open(sys.argv[1], 'rb').read()
chave = bytes.fromhex(sys.argv[2])
claro = bytes(b if b == chave[i % len(chave)] else b ^ chave[i % len(chave)] for i, b in enumerate(dados))
crc = crcmod.predefined.mkCrcFun('crc-16')
sys.stdout.write(claro.hex() + '\n')
sys.stdout.write(str(crc(claro[:claro.rfind(b'CRC:')])) + '\n')
sys.stdout.write(str(crc(bytes.fromhex(sys.argv[3]).decode('utf-8').encode('cp1252'))) + '\n')
)";
    QProcess p;
    // Key and fields travel as hex, so that no byte of them depends on the command line's
    // encoding; the script turns the fields back from UTF-8 and encodes them in Windows-1252
    // before the CRC. With Campos empty the third CRC is that of no bytes and the caller ignores
    // it.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QLatin1StringView(Script), Arquivo, QString::fromLatin1(Chave.toHex()),
             QString::fromLatin1(Campos.toUtf8().toHex())});
    p.waitForFinished(30000);
    // The deciphered text comes back as one hex line because it has line breaks of its own, which
    // would upset this split. Three lines ending in a line feed give four parts, the last one
    // empty; fewer than three mean the script failed, and the empty result makes the caller's
    // comparison fail too.
    const QList<QByteArray> linhas = p.readAllStandardOutput().split('\n');
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    if (linhas.size() < 3)
        return {};
    return {QByteArray::fromHex(linhas[0]), linhas[1], linhas[2]};
}

// The message of the exception E that Acao raises; fails the test when it raises none.
template <class E, class F>
QString Mensagem(F Acao)
{
    // Only E and its descendants are caught. An exception of another class passes through and
    // googletest reports it as the test's failure, so a right message from the wrong class does
    // not slip by.
    try {
        Acao();
    } catch (const E& e) {
        return e.Message();
    }
    ADD_FAILURE() << "nenhuma exceção";
    return QString();
}

// The expected start of the file's text for the records of Preenche, up to [ECFs].
const char* const TextoSHePAF =
    "[SH]\r\n"
    "CNPJ=98765432000110\r\n"
    "Nome=Software & Cia Ltda\r\n"
    "Cep=01234-567\r\n"
    "Cidade=S\xe3o Paulo\r\n"
    "Contato=Jo\xe3o Silva\r\n"
    "Email=contato@sh.com.br\r\n"
    "Endereco=Rua das Ac\xe1" "cias, 100\r\n"
    "IE=ISENTO\r\n"
    "IM=12345678\r\n"
    "Telefone=(11) 3333-4444\r\n"
    "Uf=SP\r\n"
    "\r\n"
    "[PAF]\r\n"
    "Nome=PDV Loja\r\n"
    "Versao=2.5.1\r\n"
    "Linguagem=C++\r\n"
    "BancoDados=Firebird\r\n"
    "SistemaOperacional=Linux\r\n"
    "NumeroLaudo=ABC1234567\r\n"
    "EmissaoLaudo=20/02/2024\r\n"
    "NumeroCredencimento=CRED-77\r\n"
    "VersaoER=01.10\r\n"
    "NomeExe=PDV.exe\r\n"
    "MD5Exe=0123456789ABCDEF0123456789ABCDEF\r\n"
    "TipoFuncionamento=1\r\n"
    "TipoDesenvolvimento=2\r\n"
    "IntegracaoPAFECF=2\r\n"
    "PerfilRequisitos=V\r\n"
    "UFContribuinte=SP\r\n"
    "RealizaPreVenda=1\r\n"
    "RealizaDAVECF=0\r\n"
    "RealizaDAVNaoFiscal=1\r\n"
    "RealizaDAVOS=1\r\n"
    "DAVConfAnexoII=1\r\n"
    "RealizaLancamentoMesa=1\r\n"
    "IndiceTecnicoProd=1\r\n"
    "BarSimilarECFRestaurante=1\r\n"
    "BarSimilarECFComum=1\r\n"
    "BarSimilarBalanca=1\r\n"
    "UsaImpressoraNaoFiscal=1\r\n"
    "DAVDiscrFormula=1\r\n"
    "ImpedeVendaVlrZero=1\r\n"
    "AcumulaVolumeDiario=1\r\n"
    "ArmazenaEncerranteIniFinal=1\r\n"
    "EmiteContrEncerrAposREDZLEIX=1\r\n"
    "IntegradoComBombas=1\r\n"
    "CriaAbastDivergEncerrante=1\r\n"
    "CadastroPlacaBomba=1\r\n"
    "TransportePassageiro=1\r\n"
    "TotalizaValoresLista=1\r\n"
    "TransfPreVenda=1\r\n"
    "TransfDAV=1\r\n"
    "RecompoeGT=1\r\n"
    "RecompoeNumSerie=1\r\n"
    "EmitePED=1\r\n"
    "CupomMania=1\r\n"
    "MinasLegal=1\r\n"
    "NotaLegalDF=1\r\n"
    "ParaibaLegal=1\r\n"
    "TrocoEmCartao=0\r\n"
    "MD5=FEDCBA9876543210FEDCBA9876543210\r\n"
    "\r\n";

// A printer line holds the serial number, CRO, grand total, time of the last update and CNI,
// parted by "|". The decimal mark is a comma on output even when the total was given with a point,
// as for BE0001 in Preenche. The second free line contains "=", which has to survive as part of
// the value.
const char* const TextoECFsEParams =
    "[ECFs]\r\n"
    "ECF_0000=BE0001|3|1234,5|20131230111200|7\r\n"
    "ECF_0001=EP0002|1|0,1|20240101080000|2\r\n"
    "\r\n"
    "[Params]\r\n"
    "L_0000=primeira linha\r\n"
    "L_0001=segunda=com igual\r\n"
    "\r\n";

// Googletest builds a new fixture for each test, so Pasta starts empty and disappears with its
// files at the end. Backups, logs and copies go into the same folder for that reason.
class ZIVoAACTest : public ::testing::Test {
protected:
    QString Arquivo() const { return Pasta.path() + QStringLiteral("/paf.dat"); }

    // A component on Arquivo() with the test key.
    void Configura(TZIVoAAC& AAC, const QString& Nome = QString()) const
    {
        // The path is absolute, so the component keeps it as given. The key is handed over through
        // an event, not a property: a component that skips this helper has no key, and the tests
        // of failures use exactly that.
        AAC.SetNomeArquivoAux(Nome.isEmpty() ? Arquivo() : Nome);
        AAC.OnGetChave = [](QByteArray& Chave) { Chave = ChaveTeste; };
    }

    // Every field of the records, two printers and two free lines.
    static void Preenche(TZIVoAAC& AAC)
    {
        TZIVoECFIdentificacaoPAF& id = AAC.IdentPAF();
        TZIVoECFEmpresa& sh = id.Empresa;
        // The number goes in with its punctuation and is expected in the file as 98765432000110.
        // The IM below behaves alike, 1.234.567-8 becoming 12345678, while the word ISENTO has to
        // come through untouched.
        sh.SetCNPJ(QStringLiteral("98.765.432/0001-10"));
        sh.RazaoSocial = QStringLiteral("Software & Cia Ltda");
        sh.Endereco = QStringLiteral("Rua das Acácias, 100");
        sh.Cep = QStringLiteral("01234-567");
        sh.Cidade = QStringLiteral("São Paulo");
        sh.Uf = QStringLiteral("SP");
        sh.Telefone = QStringLiteral("(11) 3333-4444");
        sh.Contato = QStringLiteral("João Silva");
        sh.Email = QStringLiteral("contato@sh.com.br");
        sh.SetIE(QStringLiteral("ISENTO"));
        sh.SetIM(QStringLiteral("1.234.567-8"));
        id.NumeroLaudo = QStringLiteral("ABC1234567");
        id.DataLaudo = QDateTime(QDate(2024, 2, 20), QTime(0, 0));
        id.NumeroCredencimento = QStringLiteral("CRED-77");
        id.VersaoER = QStringLiteral("01.10");
        TZIVoECFInfoPaf& paf = id.Paf;
        paf.Nome = QStringLiteral("PDV Loja");
        paf.SetVersao(QStringLiteral("2.5.1"));
        paf.BancoDados = QStringLiteral("Firebird");
        paf.Linguagem = QStringLiteral("C++");
        paf.SistemaOperacional = QStringLiteral("Linux");
        paf.PrincipalExe.SetNome(QStringLiteral("PDV.exe"));
        // Given in lower case and expected in capitals in the file, in CamposCHK and in the
        // property, so the expected texts would not match if the setter stopped converting.
        paf.PrincipalExe.SetMD5(QStringLiteral("0123456789abcdef0123456789abcdef"));
        // The file carries these three enumerated values as numbers, 1, 2 and 2 in TextoSHePAF.
        // Reordering the enumerators would change the meaning of files already written, and this
        // is where it would show.
        paf.TipoFuncionamento = tpfEmRede;
        paf.TipoDesenvolvimento = tpdExclusivoTerceirizado;
        paf.IntegracaoPAFECF = tpiAmbos;
        // RealizaDAVECF and TrocoEmCartao are left out on purpose of the expected text, which has
        // 0 for them and 1 for the flags in this list. RecompoeGT and RecompoeNumSerie become true
        // here as well, so the recomposition events are live in a test unless it clears them.
        for (bool* b : {&paf.RealizaPreVenda, &paf.RealizaDAVNaoFiscal, &paf.RealizaDAVOS, &paf.DAVConfAnexoII,
                        &paf.RealizaLancamentoMesa, &paf.IndiceTecnicoProd, &paf.BarSimilarECFRestaurante,
                        &paf.BarSimilarECFComum, &paf.BarSimilarBalanca, &paf.UsaImpressoraNaoFiscal, &paf.DAVDiscrFormula,
                        &paf.ImpedeVendaVlrZero, &paf.AcumulaVolumeDiario, &paf.ArmazenaEncerranteIniFinal,
                        &paf.EmiteContrEncerrAposREDZLEIX, &paf.IntegradoComBombas, &paf.CriaAbastDivergEncerrante,
                        &paf.CadastroPlacaBomba, &paf.TransportePassageiro, &paf.TotalizaValoresLista, &paf.TransfPreVenda,
                        &paf.TransfDAV, &paf.RecompoeGT, &paf.RecompoeNumSerie, &paf.EmitePED, &paf.CupomMania,
                        &paf.MinasLegal, &paf.NotaLegalDF, &paf.ParaibaLegal})
            *b = true;
        paf.PerfilRequisitos = QStringLiteral("V");
        paf.UFContribuinte = QStringLiteral("SP");
        id.ArquivoListaAutenticados.SetMD5(QStringLiteral("fedcba9876543210fedcba9876543210"));
        // The total is written with a point here and with a comma in the next line: the reader of
        // a record has to accept both, and the file must show 1234,5 and 0,1.
        id.ECFsAutorizados.New().SetLinhaDados(QStringLiteral("BE0001|3|1234.5|20131230111200|7"));
        id.ECFsAutorizados.New().SetLinhaDados(QStringLiteral("EP0002|1|0,1|20240101080000|2"));
        AAC.SetParams({QStringLiteral("primeira linha"), QStringLiteral("segunda=com igual")});
    }

    // The fields [CHK] covers, joined.
    static QString CamposCHK() { return QStringLiteral("Software & Cia Ltda98765432000110ISENTO12345678PDV Loja2.5.10123456789ABCDEF0123456789ABCDEF"); }

    QTemporaryDir Pasta;
};

// Passes plain text through, to alter the file byte by byte.
void SemCifra(TZIVoAAC& AAC)
{
    // Both directions have to be replaced together, since a reader with the built-in cipher could
    // not make sense of a file written as plain text. The handlers answer through Resposta;
    // leaving it empty counts as a failure.
    AAC.OnCrypt = [](const QByteArray& Texto, QByteArray& Resposta) { Resposta = Texto; };
    AAC.OnDeCrypt = [](const QByteArray& Texto, QByteArray& Resposta) { Resposta = Texto; };
}
}  // namespace

TEST_F(ZIVoAACTest, ArquivoCifradoTemSecoesNaOrdemECRCsConferidos)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.SalvarArquivo();
    EXPECT_FALSE(aac.ArquivoInvalido());

    const TOraculo o = Oraculo(Arquivo(), ChaveTeste, CamposCHK());
    ASSERT_FALSE(o.CRCTexto.isEmpty());
    // The expected text takes its two CRCs from Python, while o.Claro holds the ones the component
    // wrote. One comparison thus checks the section order, each field and both checksums. [CHK]
    // covers only the fields joined in CamposCHK; the closing "CRC:" covers everything before it,
    // [CHK] included.
    const QByteArray esperado = QByteArray(TextoSHePAF) + TextoECFsEParams + "[CHK]\r\nCRC16=" + o.CRCCampos + "\r\n\r\n" + "CRC:"
        + o.CRCTexto + "\r\n";
    EXPECT_EQ(o.Claro, esperado);
    EXPECT_NE(LeArquivo(Arquivo()), o.Claro);  // enciphered on disk
}

TEST_F(ZIVoAACTest, OutroComponenteComAMesmaChaveRestauraTudo)
{
    {
        TZIVoAAC aac;
        Configura(aac);
        Preenche(aac);
        aac.SalvarArquivo();
    }
    TZIVoAAC lido;
    Configura(lido);
    lido.AbrirArquivo();
    EXPECT_FALSE(lido.ArquivoInvalido());
    const TZIVoECFIdentificacaoPAF& id = lido.IdentPAF();
    EXPECT_EQ(id.Empresa.IE(), QStringLiteral("ISENTO"));
    EXPECT_EQ(id.Empresa.Cidade, QStringLiteral("São Paulo"));
    EXPECT_EQ(id.DataLaudo, QDateTime(QDate(2024, 2, 20), QTime(0, 0)));
    EXPECT_EQ(id.Paf.TipoDesenvolvimento, tpdExclusivoTerceirizado);
    EXPECT_EQ(id.Paf.PrincipalExe.MD5(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    ASSERT_EQ(id.ECFsAutorizados.Count(), 2);
    EXPECT_EQ(id.ECFsAutorizados[0].ValorGT(), 1234.5);
    EXPECT_EQ(id.ECFsAutorizados[1].DtHrAtualizado, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
    EXPECT_EQ(lido.Params(), (QStringList{QStringLiteral("primeira linha"), QStringLiteral("segunda=com igual")}));

    // Every field: written again by the reader, the text is the same.
    const QString copia = Pasta.path() + QStringLiteral("/copia.dat");
    // The checks above look at a sample of the fields. Saving what was read under another name and
    // comparing the two deciphered texts covers the rest: a field lost or altered in reading would
    // differ in the copy.
    lido.SetNomeArquivoAux(copia);
    lido.SalvarArquivo();
    EXPECT_EQ(Oraculo(copia, ChaveTeste).Claro, Oraculo(Arquivo(), ChaveTeste).Claro);
}

TEST_F(ZIVoAACTest, ByteAlteradoTornaOArquivoInvalido)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.SalvarArquivo();
    const QByteArray original = LeArquivo(Arquivo());

    // A byte of [SH]'s text, and the last digit of the "CRC:" number (before CR LF).
    for (const qsizetype pos : {qsizetype(40), original.size() - 3}) {
        // Position 40 is the blank after "Software" in the company name. Flipping the lowest bit
        // of the enciphered byte flips it in the text too, so 0x20 becomes 0x21 and the name reads
        // "Software!& Cia Ltda": still a well-formed file, which only a checksum can refuse. At
        // size - 3 the last CRC digit turns into its neighbour, such as 4 into 5, and the text
        // itself is intact.
        QByteArray alterado = original;
        alterado[pos] = char(alterado[pos] ^ 0x01);
        GravaArquivo(Arquivo(), alterado);

        TZIVoAAC lido;
        Configura(lido);
        EXPECT_EQ(Mensagem<EZIVoAAC_ArquivoInvalido>([&] { lido.AbrirArquivo(); }),
                  QStringLiteral("Arquivo: ") + Arquivo() + QStringLiteral(" inválido"))
            << pos;
        EXPECT_TRUE(lido.ArquivoInvalido());
        // [SH] is read before the content is refused; [PAF] is not.
        EXPECT_EQ(lido.IdentPAF().Empresa.Uf, QStringLiteral("SP"));
        EXPECT_TRUE(lido.IdentPAF().Paf.Nome.isEmpty());
        EXPECT_EQ(lido.IdentPAF().ECFsAutorizados.Count(), 0);

        // A component that had read the file refuses the change at its next look-up.
        EXPECT_THROW(aac.AchaECF(QStringLiteral("BE0001")), EZIVoAAC_ArquivoInvalido);
        EXPECT_TRUE(aac.ArquivoInvalido());
        // A refusal also drops the remembered file time. Putting the original bytes back must be
        // enough for the next look-up to succeed, so the invalid state may not stick to the
        // component; the second round of the loop relies on that recovery as well.
        EXPECT_FALSE(aac.DtHrArquivo().isValid());
        GravaArquivo(Arquivo(), original);
        EXPECT_NE(aac.AchaECF(QStringLiteral("BE0001")), nullptr);
    }
}

TEST_F(ZIVoAACTest, SemLinhaCRCCarregaESemSHSoComGravarDadosSHFalso)
{
    TZIVoAAC aac;
    Configura(aac);
    SemCifra(aac);
    Preenche(aac);
    aac.SalvarArquivo();
    QByteArray texto = LeArquivo(Arquivo());
    // The search needs plain text, hence SemCifra on the writer. "CRC16=" in [CHK] has no colon,
    // so the cut falls on the closing line and leaves [CHK] in place. A file without that line is
    // accepted; only a line that is present and wrong is refused.
    texto.truncate(texto.lastIndexOf("CRC:"));
    GravaArquivo(Arquivo(), texto);
    {
        TZIVoAAC lido;
        Configura(lido);
        SemCifra(lido);
        lido.AbrirArquivo();
        EXPECT_FALSE(lido.ArquivoInvalido());
        EXPECT_EQ(lido.IdentPAF().ECFsAutorizados.Count(), 2);
    }

    // Without [SH] (and still no "CRC:") the file is refused while [SH] is needed.
    GravaArquivo(Arquivo(), texto.mid(texto.indexOf("[PAF]")));
    {
        TZIVoAAC lido;
        Configura(lido);
        SemCifra(lido);
        EXPECT_THROW(lido.AbrirArquivo(), EZIVoAAC_ArquivoInvalido);
    }

    // GravarDadosSH false: no [SH] nor [CHK] written, none needed; no company needed either.
    TZIVoAAC semSH;
    // This component keeps the built-in cipher, so its file overwrites the plain one and Oraculo
    // can decipher it. The company name is cleared because a save would otherwise be refused for
    // it, which shows that the check depends on GravarDadosSH.
    Configura(semSH);
    Preenche(semSH);
    semSH.IdentPAF().Empresa.RazaoSocial.clear();
    semSH.SetGravarDadosSH(false);
    semSH.SalvarArquivo();
    const TOraculo o = Oraculo(Arquivo(), ChaveTeste);
    EXPECT_TRUE(o.Claro.startsWith("[PAF]\r\nNome=PDV Loja\r\n"));
    EXPECT_FALSE(o.Claro.contains("[SH]"));
    EXPECT_FALSE(o.Claro.contains("[CHK]"));
    EXPECT_TRUE(o.Claro.endsWith(QByteArray(TextoECFsEParams) + "CRC:" + o.CRCTexto + "\r\n"));
    TZIVoAAC lido;
    Configura(lido);
    // The reader needs the same setting as the writer: the case above shows a file without [SH]
    // being refused while the section is required.
    lido.SetGravarDadosSH(false);
    lido.AbrirArquivo();
    EXPECT_EQ(lido.IdentPAF().Paf.Nome, QStringLiteral("PDV Loja"));
}

TEST_F(ZIVoAACTest, SemDadosPAFNemConfigSoOMD5FicaEmPAF)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.SetGravarDadosPAF(false);
    aac.SetGravarConfigApp(false);
    // An empty program name normally stops a save. With GravarDadosPAF false it must not, and
    // [PAF] still appears because the MD5 of the list of authenticated files is written there
    // regardless. [CHK] is absent from the expected text although [SH] is written, so its presence
    // does not follow from the company data alone.
    aac.IdentPAF().Paf.Nome.clear();
    aac.SalvarArquivo();
    const TOraculo o = Oraculo(Arquivo(), ChaveTeste);
    const QByteArray sh = QByteArray(TextoSHePAF).left(QByteArray(TextoSHePAF).indexOf("[PAF]"));
    EXPECT_EQ(o.Claro, sh + "[PAF]\r\nMD5=FEDCBA9876543210FEDCBA9876543210\r\n\r\n" + TextoECFsEParams + "CRC:" + o.CRCTexto + "\r\n");
}

// One component goes through the checks in the order a save makes them: file name, company,
// program, key, and then the cipher's answer. Each step supplies just what the previous failure
// lacked, so moving a check earlier or later in the component changes the message seen here.
TEST_F(ZIVoAACTest, FalhasComSuasMensagens)
{
    TZIVoAAC aac;
    EXPECT_EQ(Mensagem<EZIVoAAC_SemNomeArquivo>([&] { aac.SalvarArquivo(); }),
              QStringLiteral("Nome do Arquivo não Informado em: ZIVoAAC.NomeArquivoAux"));
    EXPECT_EQ(Mensagem<EZIVoAAC_SemNomeArquivo>([&] { aac.AbrirArquivo(); }),
              QStringLiteral("Nome do Arquivo não Informado em: ZIVoAAC.NomeArquivoAux"));
    aac.SetNomeArquivoAux(Arquivo());
    EXPECT_EQ(Mensagem<EZIVoAAC_ArqNaoEncontrado>([&] { aac.AbrirArquivo(); }),
              QStringLiteral("Arquivo Auxiliar Criptografado\r\n\"") + Arquivo() + QStringLiteral("\"\r\nnão encontrado"));
    EXPECT_EQ(Mensagem<EZIVoAAC_ArquivoInvalido>([&] { aac.SalvarArquivo(); }),
              QStringLiteral("SH_RazaoSocial e/ou SH_CNPJ não informados"));
    Preenche(aac);
    // Three blanks count as no version, so the check has to look at the trimmed text and not at
    // its length.
    aac.IdentPAF().Paf.SetVersao(QStringLiteral("   "));
    EXPECT_EQ(Mensagem<EZIVoAAC_ArquivoInvalido>([&] { aac.SalvarArquivo(); }),
              QStringLiteral("PAF_Nome e/ou PAF_Versao não informados"));
    aac.IdentPAF().Paf.SetVersao(QStringLiteral("1"));
    // No key: the built-in cipher has none of its own.
    EXPECT_EQ(Mensagem<EZIVoAAC_SemChave>([&] { aac.SalvarArquivo(); }),
              QStringLiteral("Chave não informada ou Evento ZIVoAAC.OnGetChave não programado"));
    // A handler that is present but leaves the key empty ends in the same exception as no handler.
    // The next line shows that none of the refused saves left a file behind, not even an empty
    // one.
    aac.OnGetChave = [](QByteArray& Chave) { Chave.clear(); };
    EXPECT_THROW(aac.SalvarArquivo(), EZIVoAAC_SemChave);
    EXPECT_FALSE(QFile::exists(Arquivo()));

    aac.OnCrypt = [](const QByteArray&, QByteArray&) {};
    EXPECT_EQ(Mensagem<EZIVoAAC_SemResposta>([&] { aac.SalvarArquivo(); }),
              QStringLiteral("Evento ZIVoACC.OnCrypt não informou a resposta"));
    // The key handler still gives an empty key here, yet the save works: the key is needed by the
    // built-in cipher, not when OnCrypt and OnDeCrypt do the work. This save also provides the
    // file that the next check tries to open.
    SemCifra(aac);
    aac.SalvarArquivo();
    aac.OnDeCrypt = [](const QByteArray&, QByteArray&) {};
    EXPECT_EQ(Mensagem<EZIVoAAC_SemResposta>([&] { aac.AbrirArquivo(); }),
              QStringLiteral("Evento ZIVoACC.OnDeCrypt não informou a resposta"));
}

TEST_F(ZIVoAACTest, LeituraQueFalhaNaoPassaPorValida)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.SalvarArquivo();

    TZIVoAAC semChave;
    semChave.SetNomeArquivoAux(Arquivo());
    EXPECT_THROW(semChave.AchaECF(QStringLiteral("BE0001")), EZIVoAAC_SemChave);
    EXPECT_TRUE(semChave.ArquivoInvalido());
    // The look-up reads the file by itself, without AbrirArquivo. The second call must fail again:
    // returning null would tell the caller that the printer is not authorised, when in truth the
    // file was never read. Once a key is supplied the same component recovers.
    EXPECT_THROW(semChave.AchaECF(QStringLiteral("BE0001")), EZIVoAAC_SemChave);
    semChave.OnGetChave = [](QByteArray& Chave) { Chave = ChaveTeste; };
    EXPECT_NE(semChave.AchaECF(QStringLiteral("BE0001")), nullptr);
}

TEST_F(ZIVoAACTest, EventosAntesCancelamLeituraEGravacao)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.SetArqLOG(Pasta.path() + QStringLiteral("/aac.log"));
    int depois = 0;
    // A save adds 1 and an opening adds 10, each only when the event names this component as
    // sender. The value 1 after two saves shows that the cancelled one did not fire the event, and
    // 11 at the end means exactly one completed save and one completed opening.
    aac.OnDepoisGravarArquivo = [&](TZIVoAAC* Sender) { depois += Sender == &aac; };
    aac.OnDepoisAbrirArquivo = [&](TZIVoAAC* Sender) { depois += 10 * (Sender == &aac); };
    bool grava = false;
    aac.OnAntesGravarArquivo = [&](bool& Continua) { Continua = grava; };
    aac.SalvarArquivo();
    EXPECT_FALSE(QFile::exists(Arquivo()));
    grava = true;
    aac.SalvarArquivo();
    EXPECT_EQ(depois, 1);

    aac.OnAntesAbrirArquivo = [](bool& Continua) { Continua = false; };
    // The value in memory differs from the one on disk, so it tells whether a cancelled opening
    // touched the records. Cancelling is silent in both directions: no exception, only the
    // "abortado" line in the log.
    aac.IdentPAF().Paf.Nome = QStringLiteral("em memória");
    aac.AbrirArquivo();
    EXPECT_EQ(aac.IdentPAF().Paf.Nome, QStringLiteral("em memória"));
    aac.OnAntesAbrirArquivo = nullptr;
    aac.AbrirArquivo();
    EXPECT_EQ(aac.IdentPAF().Paf.Nome, QStringLiteral("PDV Loja"));
    EXPECT_EQ(depois, 11);
    EXPECT_EQ(LeArquivo(aac.ArqLOG()),
              "15/03 10:00:00:000 - GravarArqRegistro\r\n"
              "15/03 10:00:00:000 - GravarArqRegistro abortado\r\n"
              "15/03 10:00:00:000 - GravarArqRegistro\r\n"
              "15/03 10:00:00:000 - AbrirArquivo\r\n"
              "15/03 10:00:00:000 - AbrirArquivo abortado\r\n"
              "15/03 10:00:00:000 - AbrirArquivo\r\n");
}

TEST_F(ZIVoAACTest, NomeSemPastaFicaNaPastaDoPrograma)
{
    TZIVoAAC aac;
    aac.SetNomeArquivoAux(QStringLiteral("aux.dat"));
    EXPECT_EQ(aac.NomeArquivoAux(), PastaPrograma() + QStringLiteral("aux.dat"));
    // A path in Windows form is mapped below the folder that stands for drive C, with its
    // backslashes turned round. A bare name goes to the program's folder, and the absolute path
    // further down stays as it is.
    aac.SetNomeArquivoAux(QStringLiteral("C:\\PAF\\aux.dat"));
    EXPECT_EQ(aac.NomeArquivoAux(), PastaDriveC() + QStringLiteral("PAF/aux.dat"));
    aac.SetNomeArquivoAux(Arquivo());
    EXPECT_EQ(aac.NomeArquivoAux(), Arquivo());
}

TEST_F(ZIVoAACTest, VerificarGTECFComparaADuasCasas)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    // Preenche switched both flags on; they are cleared so that the codes come from the comparison
    // alone: 0 for equal totals, -2 for a different total, -1 for an unknown printer.
    aac.IdentPAF().Paf.RecompoeGT = false;
    aac.IdentPAF().Paf.RecompoeNumSerie = false;
    aac.IdentPAF().ECFsAutorizados[0].SetValorGT(100.001);
    aac.SalvarArquivo();
    EXPECT_EQ(aac.IdentPAF().ECFsAutorizados[0].ValorGT(), 100.0);

    // 100.004 and the stored 100.00 are equal at two decimals, so the result is 0 and the caller's
    // variable keeps its own digits. With 150.00 the result is -2 and the variable is overwritten
    // with the stored 100.00, so the callers below set it again before each use.
    double gt = 100.004;
    EXPECT_EQ(aac.VerificarGTECF(QStringLiteral("BE0001"), gt), 0);
    EXPECT_EQ(gt, 100.004);
    gt = 150.00;
    EXPECT_EQ(aac.VerificarGTECF(QStringLiteral("BE0001"), gt), -2);
    EXPECT_EQ(gt, 100.0);
    gt = 150.00;
    EXPECT_EQ(aac.VerificarGTECF(QStringLiteral("XX9999"), gt), -1);

    // The recomposition events are heard only with their flags.
    int chamadas = 0;
    aac.VerificarRecomporNumSerie = [&](const QString&, double, int& CRO, int&) { ++chamadas, CRO = 3; };
    aac.VerificarRecomporValorGT = [&](const QString&, double& ValorGT) { ++chamadas, ValorGT = 150; };
    EXPECT_EQ(aac.VerificarGTECF(QStringLiteral("XX9999"), gt), -1);
    gt = 150.00;
    EXPECT_EQ(aac.VerificarGTECF(QStringLiteral("BE0001"), gt), -2);
    EXPECT_EQ(chamadas, 0);
}

TEST_F(ZIVoAACTest, RecomposicaoAcrescentaECFOuGuardaONovoGT)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.SalvarArquivo();
    const QByteArray antes = LeArquivo(Arquivo());

    // A handler that gives no CRO adds nothing and writes nothing.
    int cro = 0;
    QString serieOuvida;
    double gtOuvido = 0;
    aac.VerificarRecomporNumSerie = [&](const QString& NumSerie, double ValorGT, int& CRO, int& CNI) {
        serieOuvida = NumSerie;
        gtOuvido = ValorGT;
        EXPECT_EQ(CRO, 0);
        EXPECT_EQ(CNI, 0);
        // The CRO decides: while it stays 0 the printer is not added, even though a CNI of 9 is
        // given, and the file keeps its bytes. With 3 the printer is added, saved at once and
        // reported as 0.
        CRO = cro;
        CNI = 9;
    };
    double gt = 321.456;
    EXPECT_EQ(aac.VerificarGTECF(QStringLiteral("XX9999"), gt), -1);
    EXPECT_EQ(LeArquivo(Arquivo()), antes);
    cro = 3;
    // 1.5 seconds past 10:00:00 gives the stamp 20240315100001 in the new record, with the
    // fraction dropped. The handler hears the full 321.456, while the record stores 321,46.
    RelogioTeste().Avanca(1500);
    EXPECT_EQ(aac.VerificarGTECF(QStringLiteral("XX9999"), gt), 0);
    EXPECT_EQ(serieOuvida, QStringLiteral("XX9999"));
    EXPECT_EQ(gtOuvido, 321.456);
    {
        TZIVoAAC lido;
        Configura(lido);
        const TZIVoAACECF* novo = lido.AchaECF(QStringLiteral("XX9999"));
        ASSERT_NE(novo, nullptr);
        EXPECT_EQ(novo->LinhaDados(), QStringLiteral("XX9999|3|321,46|20240315100001|9"));
        EXPECT_EQ(lido.IdentPAF().ECFsAutorizados.Count(), 3);
    }

    // A stored GT that differs: the handler gets the stored GT and may give the one to keep.
    double recomposto = 1234.5;
    aac.VerificarRecomporValorGT = [&](const QString& NumSerie, double& ValorGT) {
        EXPECT_EQ(NumSerie, QStringLiteral("BE0001"));
        EXPECT_EQ(ValorGT, 1234.5);
        ValorGT = recomposto;
    };
    gt = 2000;
    EXPECT_EQ(aac.VerificarGTECF(QStringLiteral("BE0001"), gt), -2);
    EXPECT_EQ(gt, 1234.5);
    recomposto = 2000;
    gt = 2000;
    EXPECT_EQ(aac.VerificarGTECF(QStringLiteral("BE0001"), gt), 0);
    TZIVoAAC lido;
    Configura(lido);
    EXPECT_EQ(lido.AchaECF(QStringLiteral("BE0001"))->ValorGT(), 2000);
}

TEST_F(ZIVoAACTest, AtualizarValorGTGravaEGuardaOBak)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.IdentPAF().ECFsAutorizados.New().SetLinhaDados(QStringLiteral("DR0003|5|7|20240101000000|1"));
    aac.SetArqLOG(Pasta.path() + QStringLiteral("/aac.log"));
    aac.SalvarArquivo();
    const QString bak = Pasta.path() + QStringLiteral("/paf.bak");
    // There was no earlier file to keep, so the first save makes no backup. From then on the
    // backup holds the file as it stood just before the latest write: v1 after the first update,
    // v2 after the second.
    EXPECT_FALSE(QFile::exists(bak));
    const QByteArray v1 = LeArquivo(Arquivo());

    EXPECT_EQ(Mensagem<EZIVoAAC_NumSerieNaoEncontrado>([&] { aac.AtualizarValorGT(QStringLiteral("XX9999"), 1); }),
              QStringLiteral("Erro ao atualivar Valor do G.T.\r\n ECF: XX9999 não encontrado"));
    // The same GT at two decimals writes nothing.
    aac.AtualizarValorGT(QStringLiteral("BE0001"), 1234.504);
    EXPECT_FALSE(QFile::exists(bak));

    RelogioTeste().Avanca(61000);
    aac.AtualizarValorGT(QStringLiteral("BE0001"), 2000);
    EXPECT_EQ(LeArquivo(bak), v1);
    const QByteArray v2 = LeArquivo(Arquivo());
    // 3000.125 lies exactly halfway between two cents. The record is expected to hold 3000,12
    // while the log further down shows 3.000,13, so the two roundings differ and one routine
    // cannot replace the other without changing this test.
    aac.AtualizarValorGT(QStringLiteral("BE0001"), 3000.125);
    EXPECT_EQ(LeArquivo(bak), v2);
    EXPECT_EQ(aac.IdentPAF().ECFsAutorizados[0].LinhaDados(), QStringLiteral("BE0001|3|3000,12|20240315100101|7"));
    EXPECT_EQ(aac.IdentPAF().ECFsAutorizados.Count(), 3);

    EXPECT_EQ(LeArquivo(aac.ArqLOG()),
              "15/03 10:00:00:000 - GravarArqRegistro\r\n"
              "15/03 10:00:00:000 - AchaECF( XX9999 )\r\n"
              "15/03 10:00:00:000 -   Falha\r\n"
              "15/03 10:00:00:000 - AtualizarGTECF - NumSerie: XX9999 - nao encontrado\r\n"
              "15/03 10:00:00:000 - AchaECF( BE0001 )\r\n"
              "15/03 10:00:00:000 -   Ok\r\n"
              "15/03 10:01:01:000 - AchaECF( BE0001 )\r\n"
              "15/03 10:01:01:000 -   Ok\r\n"
              "15/03 10:01:01:000 - AtualizarGTECF - NumSerie: BE0001 - De:1.234,50 Para:2.000,00\r\n"
              "15/03 10:01:01:000 - GravarArqRegistro\r\n"
              "15/03 10:01:01:000 - AchaECF( BE0001 )\r\n"
              "15/03 10:01:01:000 -   Ok\r\n"
              "15/03 10:01:01:000 - AtualizarGTECF - NumSerie: BE0001 - De:2.000,00 Para:3.000,13\r\n"
              "15/03 10:01:01:000 - GravarArqRegistro\r\n");

    // Without GravarTodosECFs the update leaves the updated printer alone.
    aac.SetGravarTodosECFs(false);
    // The file then holds one record, since the other printers are left out of it. The clock was
    // not moved again, so the stamp is still 10:01:01, and the CRO and CNI of EP0002 remain as
    // they were.
    aac.AtualizarValorGT(QStringLiteral("EP0002"), 55.5);
    TZIVoAAC lido;
    Configura(lido);
    lido.AbrirArquivo();
    ASSERT_EQ(lido.IdentPAF().ECFsAutorizados.Count(), 1);
    EXPECT_EQ(lido.IdentPAF().ECFsAutorizados[0].LinhaDados(), QStringLiteral("EP0002|1|55,5|20240315100101|2"));
}

// A write cut off half-way (the file size limit stands in for a crash or a full disk)
// leaves the complete old file under the name and a complete backup: the file reopens
// valid with the old records.
TEST_F(ZIVoAACTest, GravacaoInterrompidaDeixaOArquivoAnteriorInteiro)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.SalvarArquivo();
    const QByteArray anterior = LeArquivo(Arquivo());
    const QString bak = Pasta.path() + QStringLiteral("/paf.bak");
    for (int i = 0; i < 40; ++i)  // a longer file, so the limit falls inside it
        aac.IdentPAF().ECFsAutorizados.New().SetLinhaDados(QStringLiteral("SW%1|1|1|20240101000000|1").arg(i, 4, 10, QChar(u'0')));
    // The limits stop the write at its first byte, half-way through the old length, and just past
    // it. The last one leaves room for a full copy of the old file but not for the new one: forty
    // records of 38 bytes add 1520 bytes, far more than the 10 allowed.
    for (const rlim_t limite : {rlim_t(0), rlim_t(anterior.size() / 2), rlim_t(anterior.size() + 10)}) {
        SCOPED_TRACE(limite);
        TesteAmbiente::Apaga(bak);
        {
            TLimiteGravacao corte(limite);
            EXPECT_THROW(aac.SalvarArquivo(), EZIVoAAC);
        }
        EXPECT_EQ(LeArquivo(Arquivo()), anterior);
        // With a limit below the old size the backup cannot be completed, so having none is
        // accepted. A partial one is not, because it would pass for a usable copy.
        EXPECT_TRUE(!QFile::exists(bak) || LeArquivo(bak) == anterior);
        TZIVoAAC lido;
        Configura(lido);
        ASSERT_NO_THROW(lido.AbrirArquivo());
        EXPECT_EQ(lido.IdentPAF().ECFsAutorizados.Count(), 2);
    }
    QDir pasta(Pasta.path());
    EXPECT_EQ(pasta.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".paf.")).size(), 0)
        << "temporary files left: " << pasta.entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

TEST_F(ZIVoAACTest, ArquivoRegravadoPorOutroComponenteERelido)
{
    TZIVoAAC a;
    Configura(a);
    Preenche(a);
    a.SalvarArquivo();
    const QDateTime primeira = a.DtHrArquivo();
    EXPECT_TRUE(primeira.isValid());

    TZIVoAAC b;
    Configura(b);
    // b has not opened the file explicitly, so the update has to load the records before looking
    // for the printer. Two writes follow each other, and a must see the second, 778, at its next
    // look-up and not the total it holds in memory.
    b.AtualizarValorGT(QStringLiteral("BE0001"), 777);
    b.AtualizarValorGT(QStringLiteral("BE0001"), 778);
    // The file time may not have moved between writes this close together, hence "not earlier"
    // instead of "later".
    EXPECT_GE(b.DtHrArquivo(), primeira);

    const TZIVoAACECF* ecf = a.AchaECF(QStringLiteral("BE0001"));
    ASSERT_NE(ecf, nullptr);
    EXPECT_EQ(ecf->ValorGT(), 778);
    EXPECT_EQ(a.DtHrArquivo(), b.DtHrArquivo());
}

TEST_F(ZIVoAACTest, AchaECFAparaOsBrancosAchaIndiceNao)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.IdentPAF().ECFsAutorizados[1].NumeroSerie = QStringLiteral("  EP0002 ");
    aac.SalvarArquivo();
    // AchaECF trims both the stored and the given serial number but still tells capitals from
    // small letters. It returns a pointer into the component's own list, not a copy. AchaIndiceECF
    // compares the text exactly as stored and answers -1 when nothing matches.
    EXPECT_EQ(aac.AchaECF(QStringLiteral("EP0002 ")), &aac.IdentPAF().ECFsAutorizados[1]);
    EXPECT_EQ(aac.AchaECF(QStringLiteral("ep0002")), nullptr);
    EXPECT_EQ(aac.AchaIndiceECF(QStringLiteral("EP0002")), -1);
    EXPECT_EQ(aac.AchaIndiceECF(QStringLiteral("  EP0002 ")), 1);
    EXPECT_EQ(aac.AchaIndiceECF(QStringLiteral("BE0001")), 0);
}

TEST_F(ZIVoAACTest, AtualizarMD5CopiaOMD5DoExecutavel)
{
    TZIVoAAC aac;
    Configura(aac);
    Preenche(aac);
    aac.IdentPAF().OutrosArquivos.Add(QStringLiteral("libpdv.so"));
    aac.IdentPAF().OutrosArquivos[0].SetMD5(QStringLiteral("11111111111111111111111111111111"));
    // Differs from the main program's "PDV.exe" only in case, and must still be taken for the same
    // file and receive its MD5. libpdv.so has another name and keeps the MD5 it was given.
    aac.IdentPAF().OutrosArquivos.Add(QStringLiteral("pdv.EXE"));
    aac.SalvarArquivo();
    // Set after the save, so that the log starts with the MD5 updates. The log shows the new MD5
    // in the lower case it was given in, whereas the record and the file hold it in capitals.
    aac.SetArqLOG(Pasta.path() + QStringLiteral("/aac.log"));

    aac.AtualizarMD5(QStringLiteral("FEDCBA9876543210FEDCBA9876543210"));  // the same: nothing written
    EXPECT_TRUE(aac.IdentPAF().OutrosArquivos[1].MD5().isEmpty());
    aac.AtualizarMD5(QStringLiteral("abcdefabcdefabcdefabcdefabcdefab"));
    EXPECT_EQ(aac.IdentPAF().ArquivoListaAutenticados.MD5(), QStringLiteral("ABCDEFABCDEFABCDEFABCDEFABCDEFAB"));
    EXPECT_EQ(aac.IdentPAF().OutrosArquivos[1].MD5(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_EQ(aac.IdentPAF().OutrosArquivos[0].MD5(), QStringLiteral("11111111111111111111111111111111"));
    TZIVoAAC lido;
    Configura(lido);
    lido.AbrirArquivo();
    EXPECT_EQ(lido.IdentPAF().ArquivoListaAutenticados.MD5(), QStringLiteral("ABCDEFABCDEFABCDEFABCDEFABCDEFAB"));
    EXPECT_EQ(LeArquivo(aac.ArqLOG()),
              "15/03 10:00:00:000 - AtualizarMD5 - De: FEDCBA9876543210FEDCBA9876543210 Para: FEDCBA9876543210FEDCBA9876543210\r\n"
              "15/03 10:00:00:000 - AtualizarMD5 - De: FEDCBA9876543210FEDCBA9876543210 Para: abcdefabcdefabcdefabcdefabcdefab\r\n"
              "15/03 10:00:00:000 - GravarArqRegistro\r\n");
}
