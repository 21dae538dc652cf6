// The exchange-file format: value encodings, line keys, the sorted line list and
// the request written to disk.
#include "Ambiente.h"
#include "ClienteTEFTeste.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "ImpressaoQt.h"
#include "ZIVoTEFDClass.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Empties and recreates the folder on each call, so files of an earlier run can't satisfy a check.
// The result ends in a slash: callers append the bare file name. Two tests must not share a Nome.
QString PastaTeste(const QString& Nome)
{
    const QString p = TesteAmbiente::PastaTemporaria() + QStringLiteral("/tef-arquivo/") + Nome + u'/';
    TesteAmbiente::Apaga(p);
    QDir().mkpath(p);
    return p;
}

}  // namespace

TEST(TEFArquivo, RequisicaoGravadaIgualAoArquivoEsperado)
{
    TZIVoTEFDReq req;
    req.SetHeader(QStringLiteral("CRT"));
    req.SetID(7);
    req.SetDocumentoVinculado(QStringLiteral("000123"));
    req.SetValorTotal(10.50);
    req.SetMoeda(0);
    // The closing line of the format is written by hand here; the setters above don't add it.
    req.GravaInformacao(999, 999, QStringLiteral("0"));
    const QString arq = PastaTeste(QStringLiteral("golden")) + QStringLiteral("intpos.001");
    req.Conteudo().GravarArquivo(arq, true);
    // Compares raw bytes, so line order, line ends and the closing line count as much as the
    // values.
    EXPECT_EQ(TesteAmbiente::LeArquivo(arq), TesteAmbiente::LeArquivo(QStringLiteral(PDV_TEF_GOLDEN_DIR "/requisicao_crt.txt")));
}

TEST(TEFArquivo, TextoGravadoEmWindows1252)
{
    TZIVoTEFDReq req;
    req.SetRede(QStringLiteral("AÇÃO"));
    const QString pasta = PastaTeste(QStringLiteral("cp1252"));
    req.Conteudo().GravarArquivo(pasta + QStringLiteral("rede.txt"));
    // In Windows-1252 Ç and Ã take one byte each, C7 and C3; UTF-8 would need two. The O can
    // follow \xC3 directly because it is not a hex digit and so ends the escape.
    EXPECT_EQ(TesteAmbiente::LeArquivo(pasta + QStringLiteral("rede.txt")), QByteArray("010-000 = A\xC7\xC3O\r\n"));
    // A second opinion from outside Qt: iconv must turn the same bytes back into the accented
    // text. The machine running the test needs that command.
    EXPECT_EQ(TesteAmbiente::Sh(pasta, QStringLiteral("iconv -f cp1252 -t utf-8 rede.txt")),
              QStringLiteral("010-000 = AÇÃO\r\n").toUtf8());
}

TEST(TEFArquivo, ValoresEmCentavos)
{
    const struct {
        double Valor;
        const char* Texto;
    } casos[] = {
        {1234.5, "123450"}, {0.05, "005"}, {0.01, "001"}, {10.50, "1050"}, {0, ""},
        // halves away from zero on the decimal value, not on the binary product
        {2.675, "268"}, {1.005, "101"}, {0.285, "029"}, {-1.5, "-150"},
    };
    // Writing gives the amount in cents without a separator, with at least three digits (0.05
    // becomes 005), and zero as empty text. Rounding the binary product would fail here: 1.005 *
    // 100 is 100.49999999999999, which gives 100 instead of the 101 expected.
    for (const auto& c : casos) {
        TZIVoInformacao info;
        info.SetAsFloat(c.Valor);
        EXPECT_EQ(info.AsString(), QString::fromLatin1(c.Texto)) << c.Valor;
    }
    const struct {
        const char* Texto;
        double Valor;
    } leituras[] = {{"1.234,50", 1234.5}, {"1,234.50", 1234.5}, {" 123450 ", 1234.5}, {"005", 0.05}, {"abc", 0}, {" ", 0}};
    // Reading accepts either order of thousands and decimal separators, since both spellings of
    // 1234.50 come down to 123450 cents. Surrounding blanks don't matter, and text without a
    // number reads as 0 instead of raising.
    for (const auto& l : leituras) {
        TZIVoInformacao info;
        info.SetAsString(QString::fromLatin1(l.Texto));
        EXPECT_DOUBLE_EQ(info.AsFloat(), l.Valor) << l.Texto;
    }
}

TEST(TEFArquivo, DatasEHoras)
{
    // The AsTimeStamp texts carry day and month but no year, so the expected dates borrow the
    // current one. The SQL form and AsDate bring their own year and don't depend on it.
    const QDate hoje = Hoje();
    const struct {
        const char* Texto;
        QDateTime (TZIVoInformacao::*Vista)() const;
        QDateTime Esperado;
    } casos[] = {
        {"25122026", &TZIVoInformacao::AsDate, QDateTime(QDate(2026, 12, 25), QTime(0, 0))},
        {"25/12/2026", &TZIVoInformacao::AsDate, QDateTime(QDate(2026, 12, 25), QTime(0, 0))},
        {"31022026", &TZIVoInformacao::AsDate, QDateTime()},
        {" ", &TZIVoInformacao::AsDate, QDateTime()},
        {"143015", &TZIVoInformacao::AsTime, QDateTime(DataZero, QTime(14, 30, 15))},
        {"246000", &TZIVoInformacao::AsTime, QDateTime()},
        {"2512143015", &TZIVoInformacao::AsTimeStamp, QDateTime(QDate(hoje.year(), 12, 25), QTime(14, 30, 15))},
        {"2512", &TZIVoInformacao::AsTimeStamp, QDateTime(QDate(hoje.year(), 12, 25), QTime(0, 0))},
        {"25129930", &TZIVoInformacao::AsTimeStamp, QDateTime(QDate(hoje.year(), 12, 25), QTime(0, 30))},
        {"3113000000", &TZIVoInformacao::AsTimeStamp, QDateTime()},
        {"20261225143015", &TZIVoInformacao::AsTimeStampSQL, QDateTime(QDate(2026, 12, 25), QTime(14, 30, 15))},
        {"20261225", &TZIVoInformacao::AsTimeStampSQL, QDateTime(QDate(2026, 12, 25), QTime(0, 0))},
    };
    // An impossible day, month or time gives a null QDateTime, as with 31 February, month 13 or
    // 24:60. AsTimeStamp is laxer about the hour: in 25129930 the 99 becomes 0 while the minute 30
    // is kept, giving 00:30.
    for (const auto& c : casos) {
        TZIVoInformacao info;
        info.SetAsString(QString::fromLatin1(c.Texto));
        // The inner parentheses are required: a call binds tighter than .*, so the member pointer
        // has to be joined to the object first.
        EXPECT_EQ((info.*c.Vista)(), c.Esperado) << c.Texto;
    }
    const QDateTime dt(QDate(2026, 12, 25), QTime(14, 30, 15));
    // One object takes all the writes, so each check also shows that a setter replaces the text
    // left by the one before.
    TZIVoInformacao info;
    info.SetAsDate(dt);
    EXPECT_EQ(info.AsString(), QStringLiteral("25122026"));
    info.SetAsTime(dt);
    EXPECT_EQ(info.AsString(), QStringLiteral("143015"));
    info.SetAsTimeStamp(dt);
    EXPECT_EQ(info.AsString(), QStringLiteral("2512143015"));
    info.SetAsTimeStampSQL(dt);
    EXPECT_EQ(info.AsString(), QStringLiteral("20261225143015"));
    // The object still holds a time stamp here; a null date must wipe it, not leave it or write
    // zeros.
    info.SetAsDate(QDateTime());
    EXPECT_EQ(info.AsString(), QString());
}

TEST(TEFArquivo, ChavesLidasPorPosicao)
{
    const struct {
        const char* Linha;
        int Campo, Sequencia;
        const char* Valor;
        const char* Chave;
    } casos[] = {
        {"029-012 = texto", 29, 12, "texto", "029-012"},
        {"1000-001 = X", 1000, 1, "X", "1000-001"},
        {"12-001 = X", 0, 1, "X", "12-001"},
        {"003-000 =", 3, 0, "", ""},  // no " = " in the stored text: no key
        {"030-000 = a = b", 30, 0, "a = b", "030-000"},
        {"sem separador", 0, 0, "", ""},
        {"abc-def = 1", 0, 0, "1", "abc-def"},
    };
    // Field and sequence come out as 0 where they can't be read, without an exception. The key
    // text is kept even then: 12-001 has field 0 but still answers to its own key. Only the first
    // " = " separates, so "a = b" survives whole as a value. A line without that separator has
    // neither key nor value, yet 003-000 still yields field 3.
    for (const auto& c : casos) {
        TZIVoTEFDLinha l(QString::fromLatin1(c.Linha));
        EXPECT_EQ(l.Identificacao(), c.Campo) << c.Linha;
        EXPECT_EQ(l.Sequencia(), c.Sequencia) << c.Linha;
        EXPECT_EQ(l.Informacao().AsString(), QString::fromLatin1(c.Valor)) << c.Linha;
        EXPECT_EQ(l.Chave(), QString::fromLatin1(c.Chave)) << c.Linha;
        EXPECT_EQ(l.Linha(), QString::fromLatin1(c.Linha));
    }
    // The two halves treat long numbers differently. A field of four digits widens the key, but a
    // sequence is cut to its first three, so 1234 ends up as 123 and would share a key with the
    // real 123.
    EXPECT_EQ(TZIVoTEFDLinha::MontaChave(1000, 1), QStringLiteral("1000-001"));
    EXPECT_EQ(TZIVoTEFDLinha::MontaChave(1, 1234), QStringLiteral("001-123"));
}

TEST(TEFArquivo, GravarEApagarCampos)
{
    TZIVoTEFDArquivo arq;
    TZIVoTEFDReq req;
    req.SetID(5);
    req.SetValorTotal(1.0);
    req.SetMoeda(0);
    EXPECT_EQ(req.Conteudo().Conteudo(),
              QStringList({QStringLiteral("001-000 = 5"), QStringLiteral("003-000 = 100"), QStringLiteral("004-000 = 0")}));
    req.SetID(0);
    req.SetValorTotal(0);
    EXPECT_EQ(req.Conteudo().Conteudo(), QStringList({QStringLiteral("004-000 = 0")}));

    // the document keeps only its digits, the NSU is trimmed, in the property too
    req.SetDocumentoVinculado(QStringLiteral("00-01.23"));
    req.SetNSU(QStringLiteral("  999 "));
    EXPECT_EQ(req.DocumentoVinculado(), QStringLiteral("000123"));
    EXPECT_EQ(req.NSU(), QStringLiteral("999"));
    // Reads the stored line itself, to show that the trimming happens on writing and not just in
    // the property.
    EXPECT_EQ(req.Conteudo().LeInformacao(12, 0).AsString(), QStringLiteral("999"));

    // a value rewritten replaces its line; a missing field reads as one blank
    arq.GravaInformacao(29, 1, QStringLiteral("um"));
    arq.GravaInformacao(29, 1, QStringLiteral("dois"));
    EXPECT_EQ(arq.Count(), 1);
    EXPECT_EQ(arq.LeInformacao(29, 1).AsString(), QStringLiteral("dois"));
    // The two blanks at the end are the one of the separator and the one that is the value. Code
    // that tests a missing field for emptiness has to trim it first.
    EXPECT_EQ(arq.LeLinha(29, 2).Linha(), QStringLiteral("029-002 =  "));
    EXPECT_EQ(arq.LeInformacao(29, 2).AsString(), QStringLiteral(" "));
    EXPECT_EQ(arq.LeInformacao(29, 2).AsInteger(), 0);
    // lookups are exact: a key that begins another does not match it
    arq.GravaInformacao(QStringLiteral("029-0010"), QStringLiteral("x"));
    EXPECT_EQ(arq.LeInformacao(29, 1).AsString(), QStringLiteral("dois"));
}

TEST(TEFArquivo, ListaOrdenadaSemRepeticao)
{
    TZIVoTEFDArquivo arq;
    arq.SetConteudo({QStringLiteral("999-999 = 0"), QStringLiteral("029-002 = b"), QStringLiteral("000-000 = CRT"),
                     QStringLiteral("1000-001 = x"), QStringLiteral("100-001 = y"), QStringLiteral("029-001 = a"),
                     QStringLiteral("029-001 = a"), QStringLiteral("030-000 = abc"), QStringLiteral("030-000 = ABC")});
    // The order is that of text, not of numbers: 100-001 comes before 1000-001 because the dash
    // sorts before the 0, and 1000-001 before 999-999 because 1 sorts before 9. Lines equal but
    // for case count as repeated, so "abc" stays and the later "ABC" is dropped.
    EXPECT_EQ(arq.Conteudo(), QStringList({QStringLiteral("000-000 = CRT"), QStringLiteral("029-001 = a"),
                                           QStringLiteral("029-002 = b"), QStringLiteral("030-000 = abc"),
                                           QStringLiteral("100-001 = y"), QStringLiteral("1000-001 = x"),
                                           QStringLiteral("999-999 = 0")}));
}

TEST(TEFArquivo, LeituraEArquivoAusente)
{
    const QString pasta = PastaTeste(QStringLiteral("leitura"));
    const QString nome = pasta + QStringLiteral("resp.001");
    // Deliberately out of order, with a blank line and two Windows-1252 bytes: loading has to
    // sort, skip the blank and decode.
    const QByteArray original("999-999 = 0\r\n001-000 = 3\r\n000-000 = ATV\r\n\r\n010-000 = A\xC7\xC3O\r\n");
    TesteAmbiente::EscreveArquivo(nome, original);
    TZIVoTEFDArquivo arq;
    arq.LeArquivo(nome);
    EXPECT_EQ(arq.Conteudo(), QStringList({QStringLiteral("000-000 = ATV"), QStringLiteral("001-000 = 3"),
                                           QStringLiteral("010-000 = AÇÃO"), QStringLiteral("999-999 = 0")}));

    // an empty list leaves the file as it was
    TZIVoTEFDArquivo vazio;
    vazio.GravarArquivo(nome);
    EXPECT_EQ(TesteAmbiente::LeArquivo(nome), original);

    const QString ausente = pasta + QStringLiteral("nada.001");
    try {
        arq.LeArquivo(ausente);
        // FAIL leaves the test at once, so the count below is checked only after the expected
        // exception.
        FAIL() << "sem exceção";
    } catch (const EZIVoTEFDArquivo& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo: \r\n") + ausente + QStringLiteral("\r\nnão encontrado"));
    }
    // The list still held four lines from the first read; a failed read must clear them, or old
    // data would pass for the new answer.
    EXPECT_EQ(arq.Count(), 0);
}

// A response file up to the cap loads (repeated lines once, the first of lines equal
// but for case kept); one byte more is refused with the file's name, nothing loaded.
TEST(TEFArquivo, ArquivoMaiorQueOLimiteRecusado)
{
    const QString pasta = PastaTeste(QStringLiteral("limite"));
    const QString nome = pasta + QStringLiteral("resp.001");
    QByteArray linhas;
    // Sequences start again after 999, but the running number inside the value keeps each line
    // distinct, so none is dropped as repeated.
    for (int i = 0; linhas.size() < 200000; ++i)
        linhas += "029-" + QByteArray::number(i % 1000).rightJustified(3, '0') + " = \"LINHA " + QByteArray::number(i) + "\"\r\n";
    QByteArray cheio = "010-000 = Rede\r\n010-000 = REDE\r\n010-000 = Rede\r\n" + linhas;
    // The 13 is the length of the closing line with its line break. Line feeds fill the gap up to
    // the cap; they only make blank lines, which the list ignores.
    cheio += QByteArray(TZIVoTEFDArquivo::TamanhoMaximo - cheio.size() - 13, '\n') + "999-999 = 0\r\n";
    ASSERT_EQ(cheio.size(), TZIVoTEFDArquivo::TamanhoMaximo);
    TesteAmbiente::EscreveArquivo(nome, cheio);
    TZIVoTEFDArquivo arq;
    arq.LeArquivo(nome);
    EXPECT_EQ(arq.Conteudo().filter(QStringLiteral("010-000")), QStringList{QStringLiteral("010-000 = Rede")});
    EXPECT_EQ(arq.Conteudo().constLast(), QStringLiteral("999-999 = 0"));
    EXPECT_TRUE(std::is_sorted(arq.Conteudo().begin(), arq.Conteudo().end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }));

    TesteAmbiente::EscreveArquivo(nome, cheio + "\n");
    EXPECT_EQ(MensagemDe<EZIVoTEFDArquivo>([&] { arq.LeArquivo(nome); }),
              QStringLiteral("Arquivo: \r\n") + nome + QStringLiteral("\r\nmaior que 1048576 bytes"));
    // The list was full from the load above, so 0 shows that the refusal also discards what was
    // there before.
    EXPECT_EQ(arq.Count(), 0);
}
