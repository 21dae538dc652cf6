// Whole working days through the printer component with an RFD linked, checked from the
// outside: the daily file's records by awk, its accents by iconv, its EAD by openssl, the
// work files' line hashes by python3-crcmod.
#include "RFDTeste.h"

#include "Relogio.h"
#include "RelogioTeste.h"

#include <QFile>

using namespace RFDTeste;

namespace {

class RFDDia : public RFDFixture {
protected:
    QString Chaves;  // folder of the key pair made for the test

    void SetUp() override
    {
        RFDFixture::SetUp();
        Chaves = Pasta + QStringLiteral("-chaves");
        QDir().mkpath(Chaves);
        Sh(Chaves, QStringLiteral("openssl genrsa -traditional -out priv.pem 1024 2>/dev/null && "
                                  "openssl rsa -in priv.pem -pubout -out pub.pem 2>/dev/null"));
        UsaChave();
    }

    void UsaChave()
    {
        const QByteArray chave = TesteAmbiente::LeArquivo(Chaves + QStringLiteral("/priv.pem"));
        Rfd->SetOnGetKeyRSA([chave](QByteArray& Chave) { Chave = chave; });
    }

    // What the printer reports of the day's totals (read for the Z data).
    void TotaisDoDia()
    {
        G->Responde(QStringLiteral("GrandeTotal"), 1500.5)
            .Responde(QStringLiteral("VendaBruta"), 45.23)
            .Responde(QStringLiteral("TotalDescontos"), 0.5)
            .Responde(QStringLiteral("TotalAcrescimos"), 0.0)
            .Responde(QStringLiteral("TotalCancelamentos"), 5.5)
            .Responde(QStringLiteral("TotalSubstituicaoTributaria"), 1.25)
            .Responde(QStringLiteral("TotalIsencao"), 0.0)
            .Responde(QStringLiteral("TotalNaoTributado"), 0.0)
            .Responde(QStringLiteral("TotalNaoFiscal"), 30.0)
            .Tabela(QStringLiteral("Aliquotas"), {QStringLiteral("1|01|17|T|25,74|"), QStringLiteral("2|02|7|T|10|")});
    }

    // openssl's verdict on the EAD line that closes Arquivo, over the bytes before it.
    QByteArray VerificaEAD(const QString& Arquivo)
    {
        return Sh(Chaves, QStringLiteral("f='%1'; n=$(stat -c %s \"$f\"); head -c $((n - 259)) \"$f\" > corpo && "
                                         "tail -c 256 \"$f\" | xxd -r -p > sig && "
                                         "openssl dgst -md5 -verify pub.pem -signature sig corpo")
                              .arg(Arquivo))
            .trimmed();
    }
};

TEST_F(RFDDia, DoisCuponsUmCanceladoSangriaEReducaoZ)
{
    GravaINICompleto();
    Ecf->Ativar();
    ASSERT_TRUE(Rfd->Ativo());

    // Coupon 101: two items, paid.
    Ecf->AbreCupom();
    Ecf->VendeItem(QStringLiteral("7891000315507"), QStringLiteral("FEIJÃO"), QStringLiteral("17"), 1.5, 8.99, 0.5,
                   QStringLiteral("KG"), QStringLiteral("$"), QStringLiteral("D"));
    Ecf->VendeItem(QStringLiteral("2"), QStringLiteral("REFRIGERANTE"), QStringLiteral("FF"), 0.125, 10);
    G->Responde(QStringLiteral("Subtotal"), 14.23);
    Ecf->SubtotalizaCupom(0);
    Ecf->EfetuaPagamento(QStringLiteral("01"), 20);
    Ecf->FechaCupom();
    // Coupon 102, cancelled while open.
    Ecf->AbreCupom();
    Ecf->VendeItem(QStringLiteral("3"), QStringLiteral("ARROZ"), QStringLiteral("7"), 1, 5.5);
    Ecf->CancelaCupom();
    EXPECT_FALSE(QFile::exists(Log("cupom.ini")));

    // Every work-file line ends with "|$|" and the CRC-16/ARC of its body and CONT_CNPJ.
    TesteAmbiente::EscreveArquivo(Chaves + QStringLiteral("/hash.py"),
                                  "import sys, crcmod.predefined\n"
                                  "crc = crcmod.predefined.mkCrcFun('crc-16')\n"
                                  "n = 0\n"
                                  "for nome in sys.argv[1:]:\n"
                                  "    for l in open(nome, 'rb').read().split(b'\\r\\n')[:-1]:\n"
                                  "        corpo, h = l.split(b'|$|')\n"
                                  "        assert h == b'%08d' % crc(corpo + b'12345678000195'), l\n"
                                  "        n += 1\n"
                                  "print(n)\n");
    EXPECT_EQ(Sh(DirECF() + QStringLiteral("/log"),
                 QStringLiteral("/usr/bin/python3 '%1/hash.py' e14.txt e15.txt e21.txt").arg(Chaves))
                  .trimmed(),
              QByteArray("6"));

    const QList<QByteArray> e15 = Linhas(Log("e15.txt"));
    ASSERT_EQ(e15.size(), 3);
    // quantity, unit, price, discount, surcharge, total, totaliser, cancelled ... rounding, decimals
    const struct {
        QByteArray Qtd, Unidade, Preco, Desconto, Acrescimo, Total, Totalizador, Final;
    } itens[] = {
        {"0000150", "KG ", "00000899", "00000050", "00000000", "00000000001298", "01T1700", "T22"},
        {"0000125", "UN ", "00001000", "00000000", "00000000", "00000000000125", "F1     ", "T32"},
        {"0000100", "UN ", "00000550", "00000000", "00000000", "00000000000550", "02T0700", "T22"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QByteArray& l = e15[i];
        EXPECT_EQ(l.left(15), (i < 2 ? "000101000051" : "000102000052") +
                                  QByteArray::number(i < 2 ? i + 1 : 1).rightJustified(3, '0'));
        EXPECT_EQ(l.mid(129, 7), itens[i].Qtd);
        EXPECT_EQ(l.mid(136, 3), itens[i].Unidade);
        EXPECT_EQ(l.mid(139, 8), itens[i].Preco);
        EXPECT_EQ(l.mid(147, 8), itens[i].Desconto);
        EXPECT_EQ(l.mid(155, 8), itens[i].Acrescimo);
        EXPECT_EQ(l.mid(163, 14), itens[i].Total);
        EXPECT_EQ(l.mid(177, 7), itens[i].Totalizador);
        EXPECT_EQ(l.mid(184, 1), "N");
        EXPECT_EQ(l.mid(185, 33), QByteArray(33, '0'));
        EXPECT_EQ(l.mid(218, 3), itens[i].Final);
    }

    // A line edited by hand: its hash no longer matches.
    QByteArray editado = TesteAmbiente::LeArquivo(Log("e15.txt"));
    editado.replace("REFRIGERANTE", "REFRIGERANTX");
    TesteAmbiente::EscreveArquivo(Log("e15.txt"), editado);

    Ecf->Sangria(30);
    TotaisDoDia();
    G->Ao(QStringLiteral("ReducaoZ"), [this] {
        ++COO;
        ++CRZ;
        Contadores();
        G->Responde(QStringLiteral("Estado"), int(estBloqueada));
    });
    Ecf->ReducaoZ(Agora());

    const QString arquivo = DirECF() + QStringLiteral("/202403/BE522333.F3O");
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(Rfd->ArqRFD(), arquivo);

    // Record lengths by awk.
    EXPECT_EQ(Sh(Pasta, QStringLiteral("LC_ALL=C awk '{ sub(/\\r$/, \"\"); t = substr($0, 1, 3); "
                                       "if (t != \"EAD\") print t, length($0) }' '%1' | sort -u")
                            .arg(arquivo)),
              QByteArray("E00 297\nE01 166\nE02 272\nE12 101\nE13 72\nE14 191\nE15 267\nE16 90\nE21 106\n"));

    const QList<QByteArray> linhas = Linhas(arquivo);
    QList<QByteArray> tipos;
    for (const QByteArray& l : linhas)
        tipos << l.left(3);
    EXPECT_EQ(tipos,
              (QList<QByteArray>{"E00", "E01", "E02", "E12", "E13", "E13", "E13", "E13", "E13", "E13", "E13", "E13",
                                 "E13", "E14", "E14", "E15", "E15", "E15", "E16", "E16", "E21", "E21", "EAD"}));
    const QByteArray serie = Serie.toLatin1() + ' ';
    const QByteArray modelo = "MP-20 FI DUAL ECF-IF";
    const QByteArray prefixo = serie + modelo + "01";
    EXPECT_EQ(linhas[0], "E00" + serie + "01ECF-IF " + QByteArray("BEMATECH").leftJustified(20) + modelo + "000042" +
                             "01" + "11222333000181" + "00000000000000" + "00000000098765" +
                             QByteArray("SOFTWARE DA CASA LTDA").leftJustified(40) +
                             QByteArray("PDV").leftJustified(40) + QByteArray("1.0.0").leftJustified(10) +
                             QByteArray("LINHA 1").leftJustified(42) + QByteArray("LINHA 2").leftJustified(42));
    EXPECT_EQ(linhas[1], "E01" + serie + "ECF-IF " + QByteArray("BEMATECH").leftJustified(20) + modelo + "01.00.01  " +
                             "20230102030405" + "001" + "12345678000195" + "ALT" + "000008000008" + "2024031520240315" +
                             "01.00.00" + "PC5207 01.00.00");
    EXPECT_EQ(linhas[2], "E02" + serie + modelo + "12345678000195" + "123456789     " +
                             QByteArray("MERCADO BOA VISTA LTDA").leftJustified(40) +
                             QByteArray("RUA DAS FLORES, 100").leftJustified(120) + "20230110080000" + "000001" +
                             "000000000000150050" + "01");
    EXPECT_EQ(linhas[3], "E12" + prefixo + "000008" + "000104" + "000001" + "20240315" + "20240315100000" +
                             "00000000004523" + "N");
    // The totaliser lines: the rates, then the others in case-blind order.
    QList<QByteArray> totais;
    for (int i = 4; i < 13; ++i) {
        EXPECT_EQ(linhas[i].left(52), "E13" + prefixo + "000008");
        totais << linhas[i].mid(52);
    }
    EXPECT_EQ(totais, (QList<QByteArray>{"01T17000000000002574", "02T07000000000001000", "AT     0000000000000",
                                         "Can-T  0000000000550", "DT     0000000000050", "F1     0000000000125",
                                         "I1     0000000000000", "N1     0000000000000", "OPNF   0000000003000"}));
    // The cancelled coupon has "S" at position 77 of its body.
    EXPECT_EQ(linhas[13].mid(46, 12), QByteArray("000051000101"));
    EXPECT_EQ(linhas[13].mid(46 + 76, 1), QByteArray("N"));
    EXPECT_EQ(linhas[14].mid(46, 12), QByteArray("000052000102"));
    EXPECT_EQ(linhas[14].mid(46 + 76, 1), QByteArray("S"));
    // "FEIJÃO" in Windows-1252, as iconv writes it.
    EXPECT_EQ(linhas[15].mid(46 + 29, 6), Sh(Pasta, QStringLiteral("printf 'FEIJÃO' | iconv -f UTF-8 -t CP1252")));
    // The edited line keeps its place, its model blanks marked.
    EXPECT_TRUE(linhas[15].startsWith("E15" + prefixo));
    EXPECT_TRUE(linhas[16].startsWith("E15" + serie + "MP-20?FI?DUAL?ECF-IF01000101000051002"));
    EXPECT_TRUE(linhas[16].contains("REFRIGERANTX"));
    EXPECT_TRUE(linhas[17].startsWith("E15" + prefixo));
    // Non-fiscal documents: the withdrawal's receipt and the Z.
    // COO, GNF, GRG, CDC, CRZ, denomination, date and time
    EXPECT_EQ(linhas[18].mid(46), QByteArray("000103"
                                             "000021"
                                             "000000"
                                             "0000"
                                             "000000"
                                             "CN"
                                             "20240315100000"));
    EXPECT_EQ(linhas[19].mid(46), QByteArray("000104"
                                             "000021"
                                             "000000"
                                             "0000"
                                             "000008"
                                             "RZ"
                                             "20240315100000"));
    EXPECT_EQ(linhas[20].mid(46), QByteArray("000101000051000020DINHEIRO       0000000002000N0000000000000"));
    EXPECT_EQ(linhas[21].mid(46), QByteArray("000103000052000021DINHEIRO       0000000003000N0000000000000"));

    // Signed: the line before the EAD ends with CR LF, and openssl accepts the signature.
    const QByteArray bytes = TesteAmbiente::LeArquivo(arquivo);
    EXPECT_TRUE(bytes.endsWith(linhas.last()));
    EXPECT_EQ(bytes.mid(bytes.size() - 261, 5), QByteArray("\r\nEAD"));
    EXPECT_EQ(VerificaEAD(arquivo), QByteArray("Verified OK"));

    // The work files went, the Z data stay.
    for (const char* nome : {"e14.txt", "e15.txt", "e16.txt", "e21.txt", "rfd.tmp", "cupom.ini"})
        EXPECT_FALSE(QFile::exists(Log(nome))) << nome;
    const QByteArray z = TesteAmbiente::LeArquivo(DirECF() + QStringLiteral("/202403/rz240315.ini"));
    EXPECT_TRUE(z.contains("NumCRZ=8\r\n")) << z.constData();
    EXPECT_TRUE(z.contains("NumCOO=104\r\n"));
    EXPECT_TRUE(z.contains("DataHoraEmissao=20240315100000\r\n"));
    EXPECT_TRUE(z.contains("DataMovimento = 15/03/24\r\n"));
}

// A day that ended without a Z is closed at the first day check of the next day, with the
// printer's last Z data of that day; once its file exists it is not built again.
TEST_F(RFDDia, DiaSemReducaoZFechadoNoDiaSeguinte)
{
    GravaINICompleto();
    Ecf->Ativar();
    Cupom(QStringLiteral("PAO"), 2.5);  // stays in the journal
    Ecf->Desativar();

    RelogioTeste().Ajusta(QDateTime(QDate(2024, 3, 16), QTime(8, 0)));
    G->Responde(QStringLiteral("DataMovimento"), QDateTime(QDate(2024, 3, 16), QTime(0, 0)))
        .Responde(QStringLiteral("DadosUltimaReducaoZ"),
                  QStringLiteral("[ECF]\r\nDataMovimento = 15/03/24\r\nNumCOO = 000101\r\nNumCRZ = 000008\r\n"
                                 "NumCRO = 000001\r\n\r\n[Totalizadores]\r\nVendaBruta = 2,50\r\n"
                                 "GrandeTotal = 1502,50\r\n\r\n[Aliquotas]\r\n01T1700 = 2,50\r\n\r\n[OutrasICMS]\r\n"));
    Ecf->Ativar();
    EXPECT_EQ(Rfd->DiaMov(), QDate(2024, 3, 16));
    EXPECT_EQ(Rfd->ArqRFD(), DirECF() + QStringLiteral("/202403/BE522333.G3O"));
    EXPECT_TRUE(TesteAmbiente::LeArquivo(Rfd->ArqINI()).startsWith("[ECF]\r\nDiaMov=20240316\r\n"));

    const QString arquivo = DirECF() + QStringLiteral("/202403/BE522333.F3O");
    const QList<QByteArray> linhas = Linhas(arquivo);
    ASSERT_EQ(linhas.size(), 16);  // E00 E01 E02 E12, 8 x E13, E14 E15 E21, EAD
    const QByteArray prefixo = Serie.toLatin1() + " MP-20 FI DUAL ECF-IF01";
    EXPECT_EQ(linhas[3], "E12" + prefixo + "000008000101000001" + "20240315" + "20240316080000" + "00000000000250N");
    EXPECT_EQ(linhas[4].mid(52), QByteArray("01T17000000000000250"));
    EXPECT_EQ(linhas[12].left(3), QByteArray("E14"));
    EXPECT_EQ(VerificaEAD(arquivo), QByteArray("Verified OK"));
    EXPECT_TRUE(TesteAmbiente::LeArquivo(DirECF() + QStringLiteral("/202403/rz240315.ini"))
                    .contains("DataHoraEmissao=20240316080000\r\n"));
    EXPECT_FALSE(QFile::exists(Log("cupom.ini")));

    // Back to the 15th in the state file: the 15th's file exists, so it stays as it is and
    // the day's work files are kept for the 16th.
    Rfd->Documento(QStringLiteral("RG"));
    Ecf->Desativar();
    QByteArray ini = TesteAmbiente::LeArquivo(DirECF() + QStringLiteral("/ZIVoRFD.ini"));
    ini.replace("DiaMov=20240316", "DiaMov=20240315");
    TesteAmbiente::EscreveArquivo(DirECF() + QStringLiteral("/ZIVoRFD.ini"), ini);
    const QByteArray antes = TesteAmbiente::LeArquivo(arquivo);
    Ecf->Ativar();
    EXPECT_EQ(Rfd->DiaMov(), QDate(2024, 3, 16));
    EXPECT_EQ(TesteAmbiente::LeArquivo(arquivo), antes);
    EXPECT_EQ(Linhas(Log("e16.txt")).size(), 1);
}

}  // namespace
