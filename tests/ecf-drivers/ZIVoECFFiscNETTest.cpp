// The FiscNET driver: the command builder and the reply parser, and the driver against
// the fake FiscNET printer on a pseudo-terminal (frames as the oracle).

#include "ComandosFalsos.h"
#include "ErroTeste.h"
#include "FiscNETTeste.h"
#include "ZIVoECFConfigBarras.h"

#include <QLocale>

namespace {

// Checks the frame text and the escaping and formatting of parameters without a printer. Each
// SetNomeComando starts a new command: it raises the counter and empties the parameter list.
TEST(FiscNETComando, QuadrosEParametros)
{
    TZIVoECFFiscNETComando c;
    c.SetNomeComando(" LeInteiro ");
    c.AddParamString("NomeInteiro", "COO");
    // The name is trimmed. The closing number counts the bytes from the opening brace to the end
    // of the parameters, without the separator before the number itself:
    // {1;LeInteiro;NomeInteiro="COO" is 30 bytes long.
    EXPECT_EQ(c.Comando(), "{1;LeInteiro;NomeInteiro=\"COO\";30}");
    for (int i = 2; i <= 7; ++i)
        c.SetNomeComando("AbreGaveta");
    EXPECT_EQ(c.Comando(), "{7;AbreGaveta;;14}");
    // The counter runs up to 250 and then restarts at 1, not 0.
    while (c.Contador() != 250)
        c.SetNomeComando("X");
    c.SetNomeComando("X");
    EXPECT_EQ(c.Contador(), 1);

    c.SetNomeComando("T");
    // The quote and the lone backslash get a backslash in front, while \x41, already an escape,
    // passes unchanged. Byte 0x87 becomes \x87, the trailing blanks are cut, and the empty
    // parameter below is left out altogether.
    c.AddParamString("A", QByteArray("a\"b\\c\\x41") + char(0x87) + "  ");
    c.AddParamString("Vazio", "");
    EXPECT_EQ(c.Params(), QList<QByteArray>{"A=\"a\\\"b\\\\c\\x41\\x87\""});

    // Numbers use a decimal comma, at most four decimals with rounding, and neither thousands
    // separators nor trailing zeros: 1234.56789 gives 1234,5679 and 3 stays 3.
    const std::pair<double, const char*> numeros[] = {{1234.56789, "1234,5679"}, {1234.5, "1234,5"}, {-1.25, "-1,25"}, {3, "3"}};
    // The same texts are required under two default locales, since the printer's format must not
    // follow the user's settings.
    for (const QLocale& local : {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
        QLocale::setDefault(local);
        for (const auto& [v, t] : numeros) {
            c.SetNomeComando("N");
            c.AddParamDouble("V", v);
            EXPECT_EQ(c.Params().first(), QByteArray("V=") + t) << v;
        }
    }
    // The default locale belongs to the whole process, so it is put back before other tests run.
    QLocale::setDefault(QLocale::c());
    c.SetNomeComando("D");
    c.AddParamDateTime("H", QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)), u'H');
    c.AddParamDateTime("D", QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    c.AddParamBool("B", true);
    EXPECT_EQ(c.Params(), (QList<QByteArray>{"H=#09:05:07#", "D=#14/12/2026#", "B=t"}));
}

TEST(FiscNETResposta, Analise)
{
    TZIVoECFFiscNETResposta r;
    r.SetResposta("{1;0;ValorInteiro=345;21}");
    EXPECT_EQ(r.Cont(), 1);
    EXPECT_EQ(r.CodRetorno(), 0);
    EXPECT_EQ(r.Tamanho(), 21);
    EXPECT_EQ(r.Valor("ValorInteiro"), "345");
    // Quotes and hash signs around a value are removed and escapes decoded: \" gives a quote and
    // \x41 gives A. The length field is reported as sent, not compared with the text: this reply
    // says 50 and is 72 bytes long.
    r.SetResposta("{2;5;Nome=\"com branco\" Aspas=\"a\\\"b\\x41\" Data=#14/12/2026# Solto=12 Fim=x;50}");
    EXPECT_EQ(r.Valor("Nome"), "com branco");
    EXPECT_EQ(r.Valor("Aspas"), "a\"bA");
    EXPECT_EQ(r.Valor("Data"), "14/12/2026");
    EXPECT_EQ(r.Valor("Solto"), "12");
    EXPECT_EQ(r.Valor("Fim"), "x");
    EXPECT_EQ(r.CodRetorno(), 5);
    EXPECT_EQ(MensagemDe([&] { r.SetResposta("{x;0;;5}"); }), QString::fromUtf8("Num.Identificação inválido"));
    EXPECT_EQ(MensagemDe([&] { r.SetResposta("{1;y;;5}"); }), QString::fromUtf8("Cod.Retorno inválido"));
}

TEST_F(ImpressoraFiscNET, AtivacaoERespostas)
{
    Ativa();
    EXPECT_EQ(Driver().ModeloStr(), "FiscNET: termoprinter - TP1");
    EXPECT_EQ(Driver().MarcaECF(), "termoprinter");
    EXPECT_EQ(Driver().Colunas(), 57);
    QDateTime limite;
    // The braces are closed but a field is lacking, so this must not count as the end of a reply
    // and the driver keeps reading.
    QByteArray incompleta = "{1;0;5}";
    EXPECT_FALSE(Driver().VerificaFimLeitura(incompleta, limite));

    Inteiro("COO", 1234567);
    EXPECT_EQ(Driver().NumCupom(), "123456");  // a longer number keeps its first digits
    // The expected length is worked out with x standing in for the counter, then corrected by the
    // counter's digits less one. With counter 12 that is 30 + 2 - 1 = 31.
    EXPECT_EQ(Impressora.Quadros().last(), QByteArray("{") + QByteArray::number(Driver().FiscNETComando()->Contador()) +
                                               ";LeInteiro;NomeInteiro=\"COO\";" +
                                               QByteArray::number(QByteArray("{x;LeInteiro;NomeInteiro=\"COO\"").size() +
                                                                  QByteArray::number(Driver().FiscNETComando()->Contador()).size() - 1) +
                                               "}");

    Impressora.Erro("AbreGaveta", 7004, "SemPapel", true);
    // With this switch on, the out-of-paper error is swallowed and MensagemDe reports "<nada>".
    // The next error, 123, shows that other codes still raise.
    Driver().SetIgnorarErroSemPapel(true);
    EXPECT_EQ(MensagemDe([&] { Driver().AbreGaveta(); }), "<nada>");
    Impressora.Erro("AbreGaveta", 123, "ErroX", true);
    EXPECT_EQ(MensagemDe([&] { Driver().AbreGaveta(); }),
              QStringLiteral("Erro retornado pela Impressora: FiscNET: termoprinter - TP1\r\n\r\nErro: 123 - ErroX\nfalha"));
}

// One model per printer: the port is opened once per test.
class ModeloFiscNET : public ImpressoraFiscNET {
protected:
    void Verifica(const char* Modelo, int Colunas, const QByteArray& Expandido)
    {
        Texto("Modelo", Modelo);
        Ativa();
        EXPECT_EQ(Driver().Colunas(), Colunas) << Modelo;
        EXPECT_EQ(Driver().TraduzirTag("<e>"), Expandido) << Modelo;
    }
};

// The code for <e> depends on the model: this one takes ESC ! with the double-width bit 0x20, the
// two below take the single byte 0x0E.
TEST_F(ModeloFiscNET, ElginFit) { Verifica("ELGIN FIT", 48, QByteArray("\x1B!\x20", 3)); }
TEST_F(ModeloFiscNET, TPF2001) { Verifica("TPF2001", 40, QByteArray(1, 0x0E)); }
TEST_F(ModeloFiscNET, Simulador)
{
    Verifica("Simulador X", 48, QByteArray(1, 0x0E));
    // The literal is split because E is a hex digit and would otherwise be read as part of \x1B.
    EXPECT_EQ(Driver().TraduzirTag("<n>"), "\x1B" "E");
    TZIVoECFConfigBarras* b = Ecf.ConfigBarras();
    b->MostrarCodigo = false;
    // Both sizes fall outside what is sent: height 300 is cut to 255 (0xFF) and line width 1 is
    // raised to 2. The expected prefix needs its explicit length of 12, because it holds a zero
    // byte after GS H.
    b->Altura = 300;
    b->LarguraLinha = 1;
    EXPECT_EQ(Driver().TraduzirTagBloco("<ean13>", "789"),
              QByteArray("\x1DH\x00\x1Dh\xFF\x1Dw\x02\x1Dk\x02", 12) + "789" + QByteArray(1, '\0'));
    EXPECT_EQ(Driver().TraduzirTagBloco("<b>", "x"), "x");
}

TEST_F(ImpressoraFiscNET, VendeItemComandoAlternativo)
{
    Ativa();
    // The printer rejects VendeItem as an unknown command, so the driver sells with VendaDeItem
    // and remembers it: the second sale goes straight to the alternative. Its discount of 0.5
    // follows as a separate AcresceItemFiscal with -0,5; the first sale has no discount and sends
    // nothing more.
    Impressora.Erro("VendeItem", 9, "ComandoInexistente");
    Driver().VendeItem("1", "ARROZ", "1", 2, 1.5, 0, "UN", "%", "D", -1);
    Driver().VendeItem("2", "FEIJAO", "1", 1, 3, 0.5, "KG", "$", "D", 3);
    const QList<QByteArray> cmds = Impressora.Comandos();
    QList<QByteArray> nomes;
    for (const QByteArray& c : cmds)
        nomes.append(c.left(c.indexOf(';')));
    EXPECT_EQ(nomes, (QList<QByteArray>{"VendeItem", "VendaDeItem", "VendaDeItem", "AcresceItemFiscal"}));
    EXPECT_EQ(cmds.at(2), "VendaDeItem;CodDepartamento=3 CodAliquota=1 CodProduto=\"2\" NomeProduto=\"FEIJAO\" "
                          "PrecoUnitario=3 Quantidade=1 Unidade=\"KG\"");
    EXPECT_EQ(cmds.at(3), "AcresceItemFiscal;Cancelar=f ValorAcrescimo=-0,5");
    // The rate has to be a plain number for this driver, so T1 is refused.
    EXPECT_EQ(MensagemDe([&] { Driver().VendeItem("1", "X", "T1", 1, 1, 0, "UN", "%", "D", -1); }),
              QString::fromUtf8("Aliquota Inválida: T1"));
}

TEST_F(ImpressoraFiscNET, Estado)
{
    Ativa();
    Inteiro("EstadoFiscal", 2);
    Inteiro("Indicadores", 0);
    EXPECT_EQ(Driver().Estado(), estVenda);
    // The test leaves both integers alone here, yet the state moves from sale to payment once the
    // subtotal is done.
    Driver().SubtotalizaCupom(0, "");
    EXPECT_EQ(Driver().Estado(), estPagamento);
    // EstadoFiscal alone does not settle the state: with the same 1, the value of Indicadores
    // decides between blocked and Z required.
    Inteiro("EstadoFiscal", 1);
    Inteiro("Indicadores", 32);
    EXPECT_EQ(Driver().Estado(), estBloqueada);
    Inteiro("Indicadores", 128);
    EXPECT_EQ(Driver().Estado(), estRequerZ);
}

TEST_F(ImpressoraFiscNET, TextoLivreEmBlocos)
{
    Ativa();
    Driver().LinhaRelatorioGerencial(QByteArray(1000, 'A'), 0);
    const QList<QByteArray> cmds = Impressora.Comandos();
    ASSERT_GE(cmds.size(), 3);
    int total = 0;
    for (const QByteArray& c : cmds) {
        ASSERT_TRUE(c.startsWith("ImprimeTexto;TextoLivre=\""));
        // The command up to the opening quote is 25 bytes long; 26 also takes off the closing
        // quote.
        const QByteArray t = c.mid(25, c.size() - 26);
        EXPECT_LE(t.size(), 492 * 3);  // escaped LF takes 4 bytes
        // A block must end with a line feed, so no printed line is split between two commands.
        EXPECT_TRUE(t.endsWith("\\x0A")) << t.toStdString();
        // The escaped line feed contains an A itself and has to go before counting. The sum proves
        // that no character was lost or repeated between blocks.
        total += QByteArray(t).replace("\\x0A", "").count('A');
    }
    EXPECT_EQ(total, 1000);
}

TEST_F(ImpressoraFiscNET, CancelaCupomDesisteDepoisDeDezVoltas)
{
    Ativa();
    Inteiro("COO", 50);
    // The cancel keeps failing with 8000, so the driver reverses credit or debit receipts by
    // number, counting down from COO 50. It stops after 41 and lets the printer's error out
    // instead of looping on.
    Impressora.Erro("CancelaCupom", 8000, "CCDAberto");
    const QString erro = MensagemDe([&] { Driver().CancelaCupom(0); });
    EXPECT_TRUE(erro.contains("8000")) << erro.toStdString();
    EXPECT_EQ(Impressora.Comandos().count(QByteArray("EstornaCreditoDebito;COO=41")), 1);
    EXPECT_EQ(Impressora.Comandos().count(QByteArray("EstornaCreditoDebito;COO=40")), 0);
}

TEST_F(ImpressoraFiscNET, DadosDaReducaoZ)
{
    // One rate, 18 % at code 0, is answered; the error set next for other codes marks the end of
    // the table. The non-fiscal table ends at its first read.
    Impressora.Resposta("LeAliquota;CodAliquotaProgramavel=0", "CodAliquotaProgramavel=0 PercentualAliquota=18 AliquotaICMS=t");
    Impressora.Erro("LeAliquota", 1, "ErroCMDAliquotaNaoCarregada");
    Impressora.Erro("LeNaoFiscal", 1, "ErroCMDNaoFiscalIndefinido");
    Ativa();
    Inteiro("CRZ", 7);
    auto campo = [](qint64 v, int n) { return QByteArray::number(v).rightJustified(n, '0'); };
    // The 468-digit layout: amounts are zero-padded cents at fixed offsets, so 123456 at offset 2
    // reads as 1234.56 and 5000 at 154 as a rate total of 50. The last six digits are the date as
    // ddmmyy. Each replacement has the width it replaces, which keeps the offsets valid.
    QByteArray a(468, '0');
    a.replace(2, 18, campo(123456, 18));
    a.replace(76, 14, campo(10000, 14));
    a.replace(154, 14, campo(5000, 14));
    a.replace(450, 6, "000321");
    a.replace(462, 6, "141226");
    Texto("DadosUltimaReducaoZ", a);
    Driver().DadosUltimaReducaoZ();
    TZIVoECFDadosRZ* z = Driver().DadosReducaoZClass();
    EXPECT_DOUBLE_EQ(z->ValorGrandeTotal, 1234.56);
    EXPECT_DOUBLE_EQ(z->ValorVendaBruta, 100);
    EXPECT_EQ(z->COO, 321);
    EXPECT_EQ(z->DataDoMovimento(), QDate(2026, 12, 14));
    ASSERT_EQ(z->TodasAliquotas()->Count(), 1);
    EXPECT_DOUBLE_EQ(z->TodasAliquotas()->Objects(0)->Total(), 50);

    // A 600-digit reply has its fields elsewhere, with the COO at 568 and the date at 582, so the
    // driver must tell the layouts apart.
    QByteArray b(600, '0');
    b.replace(112, 14, campo(700, 14));
    b.replace(568, 6, "000999");
    b.replace(582, 6, "131226");
    b.replace(588, 12, campo(250, 12));
    Texto("DadosUltimaReducaoZ", b);
    // The object fetched before is filled again in place, which is why z is still used below.
    Driver().DadosUltimaReducaoZ();
    EXPECT_EQ(z->COO, 999);
    EXPECT_EQ(z->DataDoMovimento(), QDate(2026, 12, 13));
    EXPECT_DOUBLE_EQ(z->TodasAliquotas()->Objects(0)->Total(), 7);
    EXPECT_DOUBLE_EQ(z->AcrescimoICMS, 2.5);
}
}  // namespace
