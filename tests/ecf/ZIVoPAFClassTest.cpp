/*
 * Checks the CRC function and the small record types that hold company data, file lists, printer
 * state and DAV documents. The setters are judged through their getters, so the tables state what
 * normalising must yield and not how it is done. The printer record is tested in both directions:
 * fields become one "|" separated line, and such a line fills the fields again, including damaged
 * or short ones. The lists create their own elements and hand out references, which the tests fill
 * in place before counting, indexing, sorting or summing them.
 */
#include "CRC16.h"
#include "ZIVoPAFClass.h"
#include "Formatacao.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

namespace {
// Omitted time parts are zero, so DH(2013, 12, 30, 11) is 11:00:00 on that day.
QDateTime DH(int a, int m, int d, int h = 0, int n = 0, int s = 0) { return QDateTime(QDate(a, m, d), QTime(h, n, s)); }
}  // namespace

TEST(CRC16, DaSequenciaPadrao)
{
    // 47933 is 0xBB3D, the standard check value of CRC-16/ARC for these nine digits.
    EXPECT_EQ(CRC16("123456789"), 47933);
    // With no bytes to process the result is the start value, 0.
    EXPECT_EQ(CRC16(QByteArray()), 0);
    // Bytes above 0x7F count as unsigned.
    EXPECT_EQ(CRC16("\xE3\xFF"), CRC16(QByteArray::fromHex("e3ff")));
}

TEST(ZIVoPAFClass, NormalizaCamposDaEmpresaEDosArquivos)
{
    // Each setter, applied to a fresh record, and what its getter then gives.
    using TCampo = QString (*)(const QString&);
    // Punctuation goes first and the cut to 14 comes after: "98.765.432/0001-10-99" has 16 digits
    // and loses the last two.
    const TCampo CNPJ = [](const QString& v) { TZIVoECFEmpresa e; e.SetCNPJ(v); return e.CNPJ(); };
    // Only the exact word "ISENTO" survives as text. In lower case or with a leading blank it is
    // treated like a number, and with no digits in it the result is empty.
    const TCampo IE = [](const QString& v) { TZIVoECFEmpresa e; e.SetIE(v); return e.IE(); };
    const TCampo IM = [](const QString& v) { TZIVoECFEmpresa e; e.SetIM(v); return e.IM(); };
    // The cut to 32 characters comes before the trim, so two leading blanks cost two digits and 30
    // remain, in upper case.
    const TCampo MD5 = [](const QString& v) { TZIVoECFArquivo a; a.SetMD5(v); return a.MD5(); };
    // Same order with a limit of 40: three blanks and 37 "x" fill it, "yz" falls off, and trimming
    // leaves the 37.
    const TCampo Nome = [](const QString& v) { TZIVoECFArquivo a; a.SetNome(v); return a.Nome(); };
    // The limit is 10. In " 1.0      9" the 9 is the eleventh character, so it is cut and the
    // blanks before it are then trimmed.
    const TCampo Versao = [](const QString& v) { TZIVoECFInfoPaf p; p.SetVersao(v); return p.Versao(); };
    struct Caso {
        const char* Campo;
        TCampo Normaliza;
        QString Entrada;
        QString Esperado;
    };
    const Caso casos[] = {
        {"CNPJ", CNPJ, QStringLiteral("98.765.432/0001-10"), QStringLiteral("98765432000110")},
        {"CNPJ", CNPJ, QStringLiteral("98.765.432/0001-10-99"), QStringLiteral("98765432000110")},
        {"IE", IE, QStringLiteral("ISENTO"), QStringLiteral("ISENTO")},
        {"IE", IE, QStringLiteral("isento"), QString()},
        {"IE", IE, QStringLiteral(" ISENTO"), QString()},
        {"IE", IE, QStringLiteral("987.654.321.000"), QStringLiteral("987654321000")},
        {"IM", IM, QStringLiteral("IM 12.345-6"), QStringLiteral("123456")},
        {"MD5", MD5, QStringLiteral("  0123456789abcdef0123456789abcdef"), QStringLiteral("0123456789ABCDEF0123456789ABCD")},
        {"MD5", MD5, QStringLiteral("abc "), QStringLiteral("ABC")},
        {"Nome", Nome, QString(40, u'a') + QStringLiteral("bcdef"), QString(40, u'a')},
        {"Nome", Nome, QStringLiteral("   ") + QString(37, u'x') + QStringLiteral("yz"), QString(37, u'x')},
        {"Versao", Versao, QStringLiteral("01.02.03.04.05"), QStringLiteral("01.02.03.0")},
        {"Versao", Versao, QStringLiteral(" 1.0      9"), QStringLiteral("1.0")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.Normaliza(c.Entrada), c.Esperado) << c.Campo << " <- \"" << c.Entrada.toStdString() << '"';
}

TEST(ZIVoPAFClass, ListaDeArquivosNomeiaPeloSetter)
{
    TZIVoECFArquivos lista;
    EXPECT_EQ(lista.Add(QStringLiteral("  PDV.exe  ")), 0);
    EXPECT_EQ(lista.Add(QString(50, u'n')), 1);
    // The reference points at the element inside the list, so the MD5 set through it is found
    // again at index 2.
    TZIVoECFArquivo& novo = lista.New();
    novo.SetMD5(QStringLiteral("ff"));
    // Stops the test here if the count is wrong, since the lines below index up to 2.
    ASSERT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista[0].Nome(), QStringLiteral("PDV.exe"));
    EXPECT_EQ(lista[1].Nome(), QString(40, u'n'));
    EXPECT_EQ(lista.GetObject(2).MD5(), QStringLiteral("FF"));
    // Index 3 equals the count, the first position out of range.
    EXPECT_THROW(lista.GetObject(3), Exception);
}

TEST(ZIVoPAFClass, LinhaDadosEscreveComVirgulaELeOsDoisSeparadores)
{
    TZIVoAACECF ecf;
    ecf.NumeroSerie = QStringLiteral("BE091010100011223344");
    ecf.CRO = 3;
    ecf.SetValorGT(1234.5);
    ecf.DtHrAtualizado = DH(2013, 12, 30, 11, 12, 0);
    ecf.CNI = 7;
    // The value is written with a decimal comma, without thousands separator or padding zeros.
    EXPECT_EQ(ecf.LinhaDados(), QStringLiteral("BE091010100011223344|3|1234,5|20131230111200|7"));

    ecf.SetValorGT(0);
    ecf.DtHrAtualizado = QDateTime();
    // An invalid date is written as 18991230000000, and reading that text gives an invalid date
    // again, so "no date" survives the round trip.
    EXPECT_EQ(ecf.LinhaDados(), QStringLiteral("BE091010100011223344|3|0|18991230000000|7"));

    struct Caso {
        QString Linha;
        QString Serie;
        int CRO;
        double GT;
        QDateTime Data;
        int CNI;
    };
    const QDateTime data = DH(2013, 12, 30, 11, 12, 0);
    // Unreadable numbers become 0 and impossible dates invalid, without disturbing the other
    // fields. "1.234,5" mixes both separators and counts as unreadable. Values are rounded to two
    // decimals: the tie 10,125 goes to the even 10.12, and 10,135 gives 10.14. The serial keeps
    // its blanks, a date may stop after the hour, and the fifth field may be absent.
    const Caso casos[] = {
        {QStringLiteral("S|3|10,5|20131230111200|7"), QStringLiteral("S"), 3, 10.5, data, 7},
        {QStringLiteral("S|3|10.5|20131230111200"), QStringLiteral("S"), 3, 10.5, data, 0},
        {QStringLiteral("S|3|10.5|20131230111200|"), QStringLiteral("S"), 3, 10.5, data, 0},
        {QStringLiteral("S|x|abc|20131230111200|y"), QStringLiteral("S"), 0, 0, data, 0},
        {QStringLiteral("S|1|1.234,5|20131230111200|1"), QStringLiteral("S"), 1, 0, data, 1},
        {QStringLiteral("S|1|10,125|20131230111200|1"), QStringLiteral("S"), 1, 10.12, data, 1},
        {QStringLiteral("S|1|10,135|20131230111200|1"), QStringLiteral("S"), 1, 10.14, data, 1},
        {QStringLiteral(" S |1||2013123011|1"), QStringLiteral(" S "), 1, 0, DH(2013, 12, 30, 11), 1},
        {QStringLiteral("S|1|1|20131330111200|1"), QStringLiteral("S"), 1, 1, QDateTime(), 1},
        {QStringLiteral("S|1|1|2013ab30111200|1"), QStringLiteral("S"), 1, 1, QDateTime(), 1},
        {QStringLiteral("S|1|1|18991230000000|1"), QStringLiteral("S"), 1, 1, QDateTime(), 1},
    };
    for (const Caso& c : casos) {
        TZIVoAACECF e;
        e.SetLinhaDados(c.Linha);
        const QString l = c.Linha;
        EXPECT_EQ(e.NumeroSerie, c.Serie) << l.toStdString();
        EXPECT_EQ(e.CRO, c.CRO) << l.toStdString();
        // The comparison is exact, so the rounded value must be the very double that the literal
        // 10.12 or 10.14 gives.
        EXPECT_EQ(e.ValorGT(), c.GT) << l.toStdString();
        EXPECT_EQ(e.DtHrAtualizado, c.Data) << l.toStdString();
        EXPECT_EQ(e.CNI, c.CNI) << l.toStdString();
    }
}

TEST(ZIVoPAFClass, LinhaDadosDeTresCamposOuMenosNaoMudaNada)
{
    // The second line ends in a bar, yet its empty fourth field does not make it long enough to be
    // read.
    for (const QString& linha : {QStringLiteral("S|3|10,5"), QStringLiteral("S|3|10,5|"), QString()}) {
        TZIVoAACECF e;
        // Known values come first, so that a partial overwrite or a reset by the short line would
        // show in the line written back.
        e.SetLinhaDados(QStringLiteral("A|1|2|20200101000000|4"));
        e.SetLinhaDados(linha);
        EXPECT_EQ(e.LinhaDados(), QStringLiteral("A|1|2|20200101000000|4")) << linha.toStdString();
    }
}

TEST(ZIVoPAFClass, DAVsOrdenamPorDataENumeroComoTexto)
{
    TZIVoECFDAVs davs;
    auto add = [&](const char* numero, const QDateTime& data, double valor) {
        TZIVoECFDAV& d = davs.New();
        d.Numero = QLatin1StringView(numero);
        d.DtEmissao = data;
        d.Valor = valor;
    };
    add("9", DH(2024, 3, 15, 18), 5.05);
    add(" 10", DH(2024, 3, 15, 8), 10.10);
    // The lowest number has the latest date and must still end up last, because the date outranks
    // the number.
    add("1", DH(2024, 3, 16), 1);
    add("5", DH(2024, 3, 14, 23, 59), 2);
    davs.Ordenar();
    QStringList ordem;
    for (int i = 0; i < davs.Count(); ++i)
        ordem << davs[i].Numero;
    // Within the 15th, " 10" precedes "9", the reverse of their numeric order.
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("5"), QStringLiteral(" 10"), QStringLiteral("9"), QStringLiteral("1")}));

    TZIVoECFDAVs dois;
    dois.New().Valor = 10.10;
    dois.New().Valor = 5.05;
    // A double sum: 15.149999999999999, which is 15,15 at two decimals.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), dois.ValorTotalAcumulado()), QStringLiteral("15,15"));
    EXPECT_EQ(TZIVoECFDAVs().ValorTotalAcumulado(), 0);

    const TZIVoECFDAV vazio;
    EXPECT_TRUE(vazio.Numero.isEmpty() && vazio.Titulo.isEmpty());
    EXPECT_EQ(vazio.COO_Dav + vazio.COO_Cupom, 0);
    EXPECT_FALSE(vazio.DtEmissao.isValid());
    TZIVoECFDAV copia;
    // Index 0 is number 5 only because the list was sorted above; the expected values below depend
    // on that.
    copia.Assign(davs[0]);
    EXPECT_EQ(copia.Numero, QStringLiteral("5"));
    EXPECT_EQ(copia.Valor, 2);
    EXPECT_EQ(copia.DtEmissao, DH(2024, 3, 14, 23, 59));
}
