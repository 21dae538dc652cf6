// Model creation settings, the driver registry, per-day file names and the mask filler.
#include "Ambiente.h"
#include "ECFGravador.h"
#include "ZIVoDevice.h"

#include <gtest/gtest.h>

namespace {

// The maker named by Codigo in the published RFD code table (the golden rfdid.ini).
QString MarcaRFD(const QString& Codigo)
{
    // The split on CRLF is what yields separate lines; in a file with bare line feeds no entry
    // would equal the section header below, and the lookup would return an empty string.
    const QStringList linhas = QString::fromLatin1(
        TesteAmbiente::LeArquivo(QStringLiteral(PDV_ECF_GOLDEN_DIR "/rfdid.ini"))).split(QStringLiteral("\r\n"));
    // True while the scan is inside [Marcas]. Any other header turns it off again, so the same key
    // in another section does not match.
    bool marcas = false;
    for (const QString& l : linhas) {
        if (l.startsWith(u'['))
            marcas = l == QLatin1String("[Marcas]");
        else if (marcas && l.startsWith(Codigo + u'='))
            return l.mid(Codigo.size() + 1);
    }
    // An unknown code gives a null string, which then fails the four-letter comparison in the
    // model test.
    return QString();
}

TEST(ModelosECF, ConfiguracaoDeCriacaoDeCadaModelo)
{
    // The settings expected right after a driver is built for the model. The strings are read as
    // UTF-8 because "Não Definido" has a letter outside ASCII.
    struct Caso {
        TZIVoECFModelo Modelo;
        const char* ModeloStr;
        const char* RFDID;
        TZIVoHandShake HandShake;
        bool HardFlow;
        int Baud, Colunas;
        bool MFD;
        int DecimaisPreco;
    };
    const Caso casos[] = {
        {ecfNenhum, "Não Definido", "", hsNenhum, false, 9600, 48, false, 3},
        {ecfNaoFiscal, "NaoFiscal", "", hsRTS_CTS, false, 9600, 48, false, 3},
        {ecfBematech, "Bematech", "BE", hsRTS_CTS, false, 9600, 48, false, 3},
        {ecfSweda, "Sweda", "SW", hsDTR_DSR, false, 9600, 40, false, 3},
        {ecfDaruma, "Daruma", "DR", hsRTS_CTS, false, 9600, 48, false, 3},
        {ecfSchalter, "Schalter", "SC", hsRTS_CTS, false, 9600, 48, false, 3},
        {ecfMecaf, "Mecaf", "", hsRTS_CTS, false, 9600, 40, false, 3},
        {ecfYanco, "Yanco", "YA", hsRTS_CTS, true, 9600, 48, false, 3},
        {ecfDataRegis, "DataRegis", "DT", hsDTR_DSR, false, 9600, 40, false, 3},
        {ecfUrano, "Urano", "UR", hsRTS_CTS, false, 9600, 48, false, 3},
        {ecfICash, "ICash", "IC", hsNenhum, false, 9600, 48, false, 3},
        {ecfQuattro, "Quattro", "QT", hsDTR_DSR, false, 9600, 40, false, 3},
        {ecfFiscNET, "FiscNET", "", hsRTS_CTS, false, 115200, 57, true, 3},
        {ecfEpson, "Epson", "EP", hsDTR_DSR, false, 38400, -1, true, 3},
        {ecfNCR, "NCR 7167/7197", "", hsNenhum, false, 115200, 48, true, 2},
        {ecfSwedaSTX, "SWEDA", "SW", hsDTR_DSR, false, 9600, 48, false, 3},
        {ecfEscECF, "EscECF", "", hsDTR_DSR, false, 9600, 48, true, 3},
    };
    // A model added to the configuration table without a case here fails on the count. The virtual
    // printer has no entry, so its lookup gives nullptr.
    ASSERT_EQ(ConfigModelosECF().size(), std::size(casos));
    EXPECT_EQ(ConfigModeloECF(ecfECFVirtual), nullptr);
    for (const Caso& k : casos) {
        // The same assertions run for seventeen models, so the trace is what tells which one
        // failed.
        SCOPED_TRACE(NomeEnum(k.Modelo).toStdString());
        ASSERT_NE(ConfigModeloECF(k.Modelo), nullptr);
        TZIVoECF ecf;
        // Values put in place beforehand, so that the checks below see what the driver's
        // construction wrote. No case expects XON/XOFF or 4800 baud, so either one surviving means
        // the configuration was not applied.
        ecf.Device()->SetHandShake(hsXON_XOFF);
        ecf.Device()->SetBaud(4800);
        ecf.Device()->SetHardFlow(true);
        // The driver is built directly on the component, without SetModelo, so no registration is
        // needed here.
        TECFGravador d(&ecf, k.Modelo);
        EXPECT_EQ(d.ModeloStr(), QString::fromUtf8(k.ModeloStr));
        EXPECT_EQ(d.RFDID(), QString::fromUtf8(k.RFDID));
        if (!d.RFDID().isEmpty()) {  // a maker of the published code table, the model's own
            // Four letters in upper case are compared, so the full spellings may differ:
            // "DataRegis" is reduced to "DATA", and both "Sweda" and "SWEDA" to "SWED".
            EXPECT_EQ(MarcaRFD(d.RFDID()).left(4), d.ModeloStr().toUpper().left(4)) << d.RFDID().toStdString();
        }
        EXPECT_EQ(ecf.Device()->HandShake(), k.HandShake);
        EXPECT_EQ(ecf.Device()->HardFlow(), k.HardFlow);
        EXPECT_EQ(ecf.Device()->Baud(), k.Baud);
        EXPECT_EQ(ecf.Device()->Data(), 8);
        EXPECT_EQ(d.Colunas(), k.Colunas);
        EXPECT_EQ(d.MFD(), k.MFD);
        EXPECT_EQ(d.DecimaisPreco(), k.DecimaisPreco);
        EXPECT_EQ(d.DecimaisQtd(), 3);
        // The list is loaded explicitly before it is counted: six entries for the models whose MFD
        // is true, three for the others.
        d.CarregaTotalizadoresNaoTributados();
        EXPECT_EQ(d.TotalizadoresNaoTributados()->Count(), k.MFD ? 6 : 3);
    }
}

TEST(ModelosECF, RegistroDeDrivers)
{
    // ecfNenhum is available without any registration, while ecfBematech has to be registered
    // first.
    EXPECT_TRUE(DriverECFRegistrado(ecfNenhum));
    EXPECT_FALSE(DriverECFRegistrado(ecfBematech));
    TZIVoECF ecf;
    // Kept to show that a refused model change leaves the very same driver object in place, not
    // just an equal model value.
    TZIVoECFClass* base = ecf.ECF();
    try {
        ecf.SetModelo(ecfBematech);
        // FAIL returns from the test function and does not throw, so the handler below cannot
        // swallow it.
        FAIL();
    } catch (const EZIVoECFErro& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("ecfBematech"))) << e.what();
    }
    EXPECT_EQ(ecf.Modelo(), ecfNenhum);
    EXPECT_EQ(ecf.ECF(), base);
    {
        // The registration lasts as long as this object. After the closing brace the model counts
        // as unregistered again.
        TRegistroGravador registro(ecfBematech);
        ecf.SetModelo(ecfBematech);
        EXPECT_EQ(Gravador(ecf).ModeloStr(), QStringLiteral("Bematech"));
        EXPECT_EQ(ObterComponenteECF(ecf.ECF()), &ecf);
        ecf.SetModelo(ecfNenhum);
        EXPECT_EQ(ecf.ECF()->ModeloStr(), QStringLiteral("Não Definido"));
    }
    EXPECT_FALSE(DriverECFRegistrado(ecfBematech));
    {
        // Without an argument the registration is for ecfTeste.
        TRegistroGravador registro;
        ecf.SetModelo(ecfTeste);
        EXPECT_EQ(ecf.ECF()->ModeloStr(), QStringLiteral("Teste"));
    }
}

TEST(ModelosECF, NomeDoArquivoDoDia)
{
    // The name is three characters of RFDID filled with '1' on the right, the last five of the
    // trimmed serial number filled with '0' on the left, then one character each for day, month
    // and year. Those count 1 to 9 and go on with A for 10: 13/12/2026 gives D, C and Q, hence
    // "BE112345.DCQ". Longer input is cut, "ABCD" to "ABC", and the year 2000 gives '0'.
    struct Caso {
        const char* RFDID;
        const char* Serie;
        QDate Data;
        const char* Nome;
    };
    const Caso casos[] = {
        {"BE", "BE091012345", QDate(2026, 12, 13), "BE112345.DCQ"},
        {"", "123", QDate(2035, 1, 31), "11100123.V1Z"},
        {"ABCD", " 1 2 ", QDate(2009, 10, 9), "ABC001 2.9A9"},
        {"X", "", QDate(2000, 1, 1), "X1100000.110"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(GerarNomeArquivoECF(QString::fromLatin1(k.RFDID), QString::fromLatin1(k.Serie), k.Data),
                  QString::fromLatin1(k.Nome))
            << k.Nome;
}

TEST(ModelosECF, PreencherMascara)
{
    // The value goes into the positions of Mascara that hold Letra; the other positions keep the
    // text of Linha.
    struct Caso {
        const char* Linha;
        const char* Mascara;
        char Letra;
        bool Direita;
        const char* Valor;
        const char* Resultado;
    };
    // The result has the length of the mask. "ABCDEFG" under "xIIx" is cut to "A12D", and "AB"
    // under "xxIIxx" is filled with blanks to "AB 9  ". A value too long for its field loses its
    // right end when aligned left ("12345" becomes "12") and its left end when aligned right
    // ("45").
    const Caso casos[] = {
        {"", "III CCCCC", 'I', false, "001", "001      "},
        {"", "IIII", 'I', true, "12", "  12"},
        {"", "II", 'I', false, "12345", "12"},
        {"", "II", 'I', true, "12345", "45"},
        {"ABCDEFG", "xIIx", 'I', false, "12345", "A12D"},
        {"AB", "xxIIxx", 'I', true, "9", "AB 9  "},
        {"001 ARROZ", "III DDDDD QQQ", 'Q', true, "2", "001 ARROZ   2"},
        {"", "", 'I', false, "1", ""},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(PreencherMascara(k.Linha, k.Mascara, k.Letra, k.Direita, k.Valor), QByteArray(k.Resultado))
            << k.Mascara << " " << k.Valor;
}

}  // namespace
