// The Bematech driver's tables, readers and Redução Z data, read from the fake
// printer's registers and replies.

#include "BematechTeste.h"
#include "ErroTeste.h"

namespace {

using B = TBematechFalsa;

// Pads on the right to the field's width. Nothing is cut, so a text longer than its field would
// shift everything behind it in a register.
QByteArray Texto(const char* T, int Largura)
{
    QByteArray r(T);
    return r + QByteArray(Largura - r.size(), ' ');
}

// Digits put at 1-based positions of a run of zeros.
QString Digitos(int Tamanho, std::initializer_list<std::pair<int, const char*>> Campos)
{
    QString d(Tamanho, u'0');
    // Positions count from 1, as the offsets in the tests do, so position 3 starts at index 2.
    // Each value overwrites as many zeros as it has digits, which keeps the total length as long
    // as the value fits.
    for (const auto& [pos, valor] : Campos)
        d.replace(pos - 1, int(strlen(valor)), QString::fromLatin1(valor));
    return d;
}

// Register 33: five kinds of non-fiscal receipt, the fifth "KIND5".
QByteArray CincoComprovantes()
{
    // An entry is 31 bytes: a two-byte counter, a ten-byte total and a 19-letter name. The
    // distinct last name lets a test see that names and totals are matched by position.
    QByteArray r;
    for (int k = 1; k <= 5; ++k)
        r += B::BCD("0001") + B::BCD(QString(20, u'0')) + Texto(k == 5 ? "KIND5" : "TIPO", 19);
    return r;
}

TEST_F(ImpressoraBematech, Aliquotas)
{
    AtivaFS(false);
    // The reply is a count byte and then 16 rates of four digits in BCD, 18.00 as 1800. The zero
    // in second place is kept because a used rate follows it, while the empty ones after the third
    // are dropped.
    Impressora.Resposta(QByteArray(1, 0x1A), QByteArray(1, 16) + B::BCD("180000000700" + QString(52, u'0')));
    Ecf.CarregaAliquotas();
    QStringList linhas;
    for (TZIVoECFAliquota* a : *Ecf.Aliquotas())
        linhas << a->Indice() + u'|' + QString::number(a->Aliquota()) + u'|' + a->Tipo();
    EXPECT_EQ(linhas, (QStringList{"01|18|T", "02|0|T", "03|7|T"}));

    // A count of zero must empty the list loaded just before, not leave the old rates in it.
    Impressora.Resposta(QByteArray(1, 0x1A), QByteArray(33, '\0'));
    Ecf.CarregaAliquotas();
    EXPECT_EQ(Ecf.Aliquotas()->Count(), 0);

    // The ISSQN flags: rate 1 is the highest bit of the first byte, rate 16 the lowest of the second.
    QString valores;
    // Fills all 16 positions with rates from 1 to 16 per cent, so that none is dropped and each
    // flag bit can be seen.
    for (int i = 1; i <= 16; ++i)
        valores += QStringLiteral("%1").arg(i * 100, 4, 10, QChar(u'0'));
    Impressora.Resposta(QByteArray(1, 0x1A), QByteArray(1, 16) + B::BCD(valores));
    Impressora.Registro(29, QByteArray("\x80\x01", 2));
    Ecf.CarregaAliquotas();
    QString tipos;
    for (TZIVoECFAliquota* a : *Ecf.Aliquotas())
        tipos += a->Tipo();
    EXPECT_EQ(tipos, "STTTTTTTTTTTTTTS");
}

TEST_F(ImpressoraBematech, CodigoDaAliquotaNoComando)
{
    AtivaFS(true);
    Impressora.Resposta(QByteArray(1, 0x1A), QByteArray(1, 16) + B::BCD("1800" + QString(60, u'0')));
    struct Caso {
        const char* Texto;
        const char* Codigo;
    };
    for (const Caso& c : {Caso{"T1", "01"}, Caso{"t01", "01"}, Caso{"F1", "FF"}, Caso{"I1", "II"}, Caso{"N1", "NN"},
                          Caso{"FS1", "SF"}, Caso{"NS1", "SN"}}) {
        // The driver replaces the text in place, so it needs a variable of its own for each case.
        QString texto = QString::fromLatin1(c.Texto);
        Driver().AchaICMSAliquota(texto);
        EXPECT_EQ(texto, c.Codigo) << c.Texto;
    }
}

// The rate goes out as four digits with two decimals, 18.5 as 1850, followed by 1 for the service
// tax. 100 would need the five digits 10000, and it is refused with nothing sent, not cut to fit.
TEST_F(ImpressoraBematech, ProgramaAliquotaRecusaValorMaiorQueOCampo)
{
    AtivaFS(false);
    Ecf.ProgramaAliquota(18.5, u'S');
    ASSERT_FALSE(Impressora.Comandos().isEmpty());
    EXPECT_EQ(Impressora.Comandos().first(), QByteArray("\x1C\x07" "18501"));

    Impressora.LimpaRecebido();
    EXPECT_EQ(MensagemDe([&] { Ecf.ProgramaAliquota(100, u'T'); }),
              QString::fromUtf8("Valor excede o tamanho do campo (4 dígitos): 10000"));
    EXPECT_TRUE(Impressora.Quadros().isEmpty());
}

TEST_F(ImpressoraBematech, FormasDePagamentoESC)
{
    AtivaESC();
    // Names of 16 bytes start at offset 1. The positions left as zero bytes after the second are
    // not listed as payment forms.
    QByteArray r(1925, '\0');
    r.replace(1, 16, Texto("DINHEIRO", 16));
    r.replace(17, 16, Texto("CARTAO", 16));
    // Totals take ten bytes each, and the 2 in the offset is the form's number counted from 1.
    // They have four decimals: 1234500 is 123.45.
    r.replace(10 * 2 + 823, 10, B::BCD("00000000000001234500"));
    Impressora.Registro(32, r);
    Ecf.CarregaFormasPagamento();
    ASSERT_EQ(Ecf.FormasPagamento()->Count(), 2);
    const TZIVoECFFormaPagamento* f1 = Ecf.FormasPagamento()->Objects(0);
    const TZIVoECFFormaPagamento* f2 = Ecf.FormasPagamento()->Objects(1);
    EXPECT_EQ(f1->Indice() + f1->Descricao(), "01DINHEIRO");
    EXPECT_FALSE(f1->PermiteVinculado());
    EXPECT_EQ(f2->Indice() + f2->Descricao(), "02CARTAO");
    // The flags in the register are zero for both forms, yet the card allows a linked receipt and
    // cash does not.
    EXPECT_TRUE(f2->PermiteVinculado());
    EXPECT_DOUBLE_EQ(f2->Total(), 123.45);
}

TEST_F(ImpressoraBematech, RelatoriosGerenciaisPulamPosicaoVazia)
{
    AtivaFS(true);
    // Entries are 19 bytes, a counter in two BCD bytes and a name of 17. The middle one, all 0xFF,
    // is an empty position.
    QByteArray r = B::BCD("0003") + Texto("RELATORIO", 17) + QByteArray(19, '\xFF') + B::BCD("0010") +
                   Texto("CARTAO", 17);
    Impressora.Registro(51, r);
    Ecf.CarregaRelatoriosGerenciais();
    QStringList linhas;
    for (TZIVoECFRelatorioGerencial* g : *Ecf.RelatoriosGerenciais())
        linhas << g->Indice() + u'|' + g->Descricao() + u'|' + QString::number(g->Contador());
    // Indexes come from the position in the register and not from the order in the list, so CARTAO
    // keeps 03.
    EXPECT_EQ(linhas, (QStringList{"01|RELATORIO|3", "03|CARTAO|10"}));
}

// No position is given and the five kinds of the register are taken, so the new one is programmed
// at 06.
TEST_F(ImpressoraBematech, ComprovanteNaoFiscalSemPosicaoVaiAoProximo)
{
    AtivaFS(false);
    Impressora.Registro(33, CincoComprovantes());
    QString descricao = QStringLiteral("NOVO");
    Ecf.ProgramaComprovanteNaoFiscal(descricao, QString());
    EXPECT_EQ(Impressora.Comandos().last(), QByteArray("\x1C(06") + Texto("NOVO", 19));
    EXPECT_EQ(Ecf.ComprovantesNaoFiscais()->Count(), 8);  // SA, SU, five kinds and the new one
    // SA and SU do not come from register 33. They stand first in the list, which other tests here
    // rely on when they take objects 0 and 1.
    EXPECT_EQ(Ecf.ComprovantesNaoFiscais()->Objects(0)->Indice(), "SA");
    EXPECT_EQ(Ecf.ComprovantesNaoFiscais()->Objects(1)->Indice(), "SU");
}

TEST_F(ImpressoraBematech, TotalizadoresParciaisPorProtocolo)
{
    struct Caso {
        bool FS;
        QByteArray Comando;  // as received, with its prefix
        int Tamanho, Sangria, Suprimento, ContadorSangria;
    };
    // The two protocols use different commands, block sizes and offsets for the same totals.
    // Offsets count from 1, hence the subtraction when the block is filled.
    const Caso casos[] = {
        {true, "\x1CW", 436, 393, 400, 3},
        {false, "\x1B", 219, 197, 204, 0},
    };
    for (const Caso& c : casos) {
        if (c.FS)
            AtivaFS(false);
        else
            AtivaESC();
        QByteArray bloco(c.Tamanho, '\0');
        // The block opens with the totals by rate, seven BCD bytes each in cents: 12345 is 123.45
        // and 100 is 1.00.
        bloco.replace(0, 7, B::BCD("00000000012345"));
        bloco.replace(7, 7, B::BCD("00000000000100"));
        bloco.replace(c.Sangria - 1, 7, B::BCD("00000000001000"));
        bloco.replace(c.Suprimento - 1, 7, B::BCD("00000000002000"));
        // The fake's replies are registered without the 0x1C prefix, while its list of received
        // commands keeps it.
        Impressora.Resposta(c.Comando.mid(c.FS ? 1 : 0), bloco);
        Impressora.Resposta(QByteArray(1, 0x1A), QByteArray(1, 16) + B::BCD("18000700" + QString(56, u'0')));
        // The counter 3 at digit 113 is expected in the FS case; in the ESC case it stays 0
        // although the register is filled all the same.
        Impressora.RegistroBCD(47, Digitos(120, {{113, "0003"}, {117, "0004"}}));
        Ecf.LerTotaisAliquota();
        Ecf.CarregaComprovantesNaoFiscais();
        EXPECT_DOUBLE_EQ(Ecf.Aliquotas()->Objects(0)->Total(), 123.45) << c.FS;
        EXPECT_DOUBLE_EQ(Ecf.Aliquotas()->Objects(1)->Total(), 1.0) << c.FS;
        const TZIVoECFComprovanteNaoFiscal* sa = Ecf.ComprovantesNaoFiscais()->Objects(0);
        const TZIVoECFComprovanteNaoFiscal* su = Ecf.ComprovantesNaoFiscais()->Objects(1);
        EXPECT_EQ(sa->Descricao() + su->Descricao(), "SangriaSuprimento");
        EXPECT_DOUBLE_EQ(sa->Total(), 10.0) << c.FS;
        EXPECT_DOUBLE_EQ(su->Total(), 20.0) << c.FS;
        EXPECT_EQ(sa->Contador(), c.ContadorSangria) << c.FS;
        // One read of the block serves both (the second comes from the cache).
        EXPECT_EQ(Impressora.Comandos().count(c.Comando), 1) << c.FS;
        // The ESC frame gives the length 3 low byte first, then the command, then its sum 0x001B
        // low byte first.
        EXPECT_EQ(Impressora.Quadros().contains(QByteArray("\x02\x03\x00\x1B\x1B\x00", 6)), !c.FS);
        // Deactivated so that the next case can start with the other protocol.
        Ecf.Desativar();
    }
}

// The register's number plus two is the first COO of the day, 1234 giving 1236, but the result
// does not go beyond the present coupon: at 1235 it is 1235.
TEST_F(ImpressoraBematech, NumCOOInicialDoRegistro72)
{
    AtivaFS(true);
    Impressora.RegistroBCD(72, "000000001234");
    struct Caso {
        const char* Cupom;
        const char* Esperado;
    };
    for (const Caso& c : {Caso{"001235", "001235"}, Caso{"001240", "001236"}}) {
        Impressora.Resposta(QByteArray(1, 0x1E), B::BCD(c.Cupom));
        EXPECT_EQ(Ecf.NumCOOInicial(), c.Esperado) << c.Cupom;
    }
}

TEST_F(ImpressoraBematech, VendaBrutaDesdeAUltimaReducao)
{
    AtivaFS(false);
    // The gross sale is the present grand total less the one kept at the last reduction: 1500.00
    // less 1000.00 gives 500.00. The reduction's COO 41 makes 42 the first of the day.
    Impressora.RegistroBCD(3, "000000000000150000");
    Impressora.Resposta(">7", B::BCD(Digitos(616, {{3, "000000000000100000"}, {569, "000041"}})));
    EXPECT_DOUBLE_EQ(Ecf.VendaBruta(), 500.0);
    EXPECT_EQ(Ecf.NumCOOInicial(), "42");

    // A refused ">7" reaches the caller of VendaBruta; the first COO of the day swallows it.
    Impressora.StatusDe(">7", 0x00, 0x01, 18);
    EXPECT_TRUE(MensagemDe([&] { Ecf.VendaBruta(); }).endsWith(QString::fromUtf8("Comando não efetivado\r\n")));
    EXPECT_EQ(MensagemDe([&] { Ecf.NumCOOInicial(); }), "<nada>");
}

// The data come from one block of 1242 digits: CRZ at 7, COO at 11, the fifth non-fiscal total at
// 767 and the date at 1237. Names are joined from register 33 by position, so a shift of one entry
// would put 123,45 beside another name.
TEST_F(ImpressoraBematech, DadosDaUltimaReducaoZComMFD)
{
    AtivaFS(true);
    Impressora.Registro(33, CincoComprovantes());
    Impressora.Resposta(
        "X", B::BCD(Digitos(1242, {{7, "0012"}, {11, "000123"}, {767, "00000000012345"}, {1237, "131226"}})));
    const QString z = Ecf.DadosUltimaReducaoZ();
    EXPECT_TRUE(z.contains("NumCRZ = 000012\r\n")) << z.toStdString();
    EXPECT_TRUE(z.contains("NumCOO = 000123\r\n"));
    EXPECT_TRUE(z.contains("DataMovimento = 13/12/26\r\n"));
    EXPECT_TRUE(z.contains("05_KIND5 = 123,45\r\n"));
    EXPECT_TRUE(z.contains("04_TIPO = 0,00\r\n"));
}

// Without the detail memory the reply to ">7" supplies most fields and the CRZ is taken from
// register 9, 0007 shown as 000007.
TEST_F(ImpressoraBematech, DadosDaUltimaReducaoZSemMFD)
{
    AtivaFS(false);
    Impressora.Registro(33, CincoComprovantes());
    Impressora.RegistroBCD(9, "0007");
    // Non-fiscal totals have 14 digits each from position 379, so adding 14 reaches the second,
    // SU: 500 is 5,00. The cancellations at 21 are 250, shown as 2,50.
    Impressora.Resposta(">7", B::BCD(Digitos(616, {{3, "000000000000100000"},
                                                  {21, "00000000000250"},
                                                  {379 + 14, "00000000000500"},
                                                  {569, "000041"},
                                                  {583, "121226"}})));
    const QString z = Ecf.DadosUltimaReducaoZ();
    EXPECT_TRUE(z.contains("NumCRZ = 000007\r\n")) << z.toStdString();
    EXPECT_TRUE(z.contains("NumCOO = 000041\r\n"));
    EXPECT_TRUE(z.contains("DataMovimento = 12/12/26\r\n"));
    EXPECT_TRUE(z.contains("GrandeTotal = 1000,00\r\n"));
    EXPECT_TRUE(z.contains("TotalCancelamentos = 2,50\r\n"));
    EXPECT_TRUE(z.contains("SU_Suprimento = 5,00\r\n"));  // by list position: "SU" is the second
    // Several fields come from this reply, so it must be read once and shared between them.
    EXPECT_EQ(Impressora.Comandos().count("\x1C>7"), 1);
}

}  // namespace
