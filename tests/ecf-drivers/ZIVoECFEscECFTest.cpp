// The ESC/ECF driver: command and reply blocks, the link against a fake printer on a
// pseudo-terminal, activation with the maker's adjustments, text services, the library
// transport over the fake InterfaceEpson.dll, and the tables.

#include "ComandosFalsos.h"
#include "EpsonTeste.h"
#include "EscECFFalsa.h"
#include "EscECFTeste.h"
#include "ImpressoraFalsaTeste.h"
#include "InformacoesECF.h"
#include "RelogioTeste.h"
#include "Ambiente.h"
#include "Caminhos.h"
#include "ZIVoECFEscECF.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
// A frame is six header bytes (SOH, sequence, command, extension and a two-byte size), the
// parameter area and one checksum byte. This cuts out the area; the other seven bytes are the -7.
QByteArray Area(const QByteArray& Quadro) { return Quadro.mid(6, Quadro.size() - 7); }
}  // namespace

// ---- blocks

TEST(EscECFBlocos, QuadrosDeComando)
{
    TZIVoECFEscECFComando c;
    c.SetCMD(1);
    c.AddParamString("");
    c.AddParamString("AB");
    QByteArray q = c.Comando();
    EXPECT_EQ(q.mid(4, 2), Bytes({4, 0}));
    EXPECT_EQ(Area(q), Bytes({0x7C, 0x41, 0x42, 0x7C}));

    c.SetCMD(2);
    c.AddParamString("A\xE7\xE3o  ");
    // Params() keeps non-ASCII bytes in a readable escaped form, while the frame carries the raw
    // bytes. Trailing spaces are trimmed in both.
    EXPECT_EQ(c.Params().first(), QByteArray("A\\xE7\\xE3o"));
    EXPECT_EQ(Area(c.Comando()), Bytes({0x41, 0xE7, 0xE3, 0x6F, 0x7C}));

    c.SetCMD(26);
    c.SetSEQ(0);
    c.AddParamString("15|0");
    // The last byte is the sum of everything after SOH, modulo 256: 0x1A + 0x05 + 0x31 + 0x35 +
    // 0x7C + 0x30 + 0x7C = 429, and 429 - 256 = 173, or 0xAD.
    EXPECT_EQ(c.Comando(), Bytes({0x01, 0x00, 0x1A, 0x00, 0x05, 0x00, 0x31, 0x35, 0x7C, 0x30, 0x7C, 0xAD}));

    // Exactly 512 bytes go; a larger area is refused before anything is sent.
    c.SetCMD(3);
    // 511 characters and the closing separator give 512, or 0x0200, which reads 00 02 with the low
    // byte first.
    c.AddParamString(QByteArray(511, 'x'));
    EXPECT_EQ(c.Comando().mid(4, 2), Bytes({0x00, 0x02}));
    c.SetCMD(3);
    c.AddParamString(QByteArray(600, 'x'));
    try {
        c.Comando();
        FAIL();
    } catch (const EZIVoECFCMDInvalido& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Parâmetros do comando EscECF excedem 512 bytes"));
    }
    // Command 255 needs a non-zero extension. The check runs when the frame is built, so setting
    // EXT afterwards on the same object is enough.
    c.SetCMD(255);
    EXPECT_THROW(c.Comando(), EZIVoECFErro);
    c.SetEXT(1);
    EXPECT_NO_THROW(c.Comando());
}

TEST(EscECFBlocos, ParametrosNumericos)
{
    // 0.29 x 100 is slightly below 29 in binary floating point, so plain truncation would give 28;
    // yet 1.999 must give 199, not 200. The conversion has to absorb the representation error and
    // still cut the extra decimals.
    const struct {
        double Valor;
        int Decimais;
        QByteArray Esperado;
    } casos[] = {{0.29, 2, "29"}, {1.999, 2, "199"}, {1.239, 2, "123"}, {1.5, 3, "1500"}, {-2.5, 2, "-250"},
                 {18, 2, "1800"}};
    for (const auto& k : casos) {
        TZIVoECFEscECFComando c;
        c.AddParamDouble(k.Valor, k.Decimais);
        EXPECT_EQ(c.Params().first(), k.Esperado) << k.Valor;
    }
    TZIVoECFEscECFComando c;
    const QDateTime dh(QDate(2019, 3, 15), QTime(14, 30, 5));
    c.AddParamDateTime(dh, u'D');
    c.AddParamDateTime(dh, u'H');
    c.AddParamDateTime(dh, u'X');
    EXPECT_EQ(c.Params(), (QList<QByteArray>{"15032019", "143005", "15032019143005"}));
}

TEST(EscECFBlocos, RespostasECampos)
{
    // A separator closes a field and does not open another: "1|2" and "1|2|" give the same two
    // fields, "|" gives one empty field and an empty body gives none.
    const struct {
        QByteArray BRS;
        QList<QByteArray> Campos;
    } casos[] = {{"1|2", {"1", "2"}}, {"1|2|", {"1", "2"}}, {"|", {""}}, {"7", {"7"}}, {"", {}}};
    for (const auto& k : casos) {
        TZIVoECFEscECFResposta r;
        r.SetResposta(TEscECFFalsa::Bloco(3, 26, 0, Bytes({1, 0, 0, 0}), k.BRS));
        EXPECT_EQ(r.Params(), k.Campos) << k.BRS.constData();
        EXPECT_EQ(r.SEQ(), 3);
        EXPECT_EQ(r.TBR(), k.BRS.size());
    }
    // The fields of successive blocks accumulate.
    TZIVoECFEscECFResposta r;
    r.SetResposta(TEscECFFalsa::Bloco(3, 26, 0, Bytes({0, 0, 0, 0}), "a|"));
    r.SetResposta(TEscECFFalsa::Bloco(3, 26, 0, Bytes({1, 0, 0, 0}), "b|"));
    EXPECT_EQ(r.Params(), (QList<QByteArray>{"a", "b"}));
    // Params() grows with each block, but BRS() holds only the latest one.
    EXPECT_EQ(r.BRS(), QByteArray("b|"));

    // A status block of 6 bytes, even one beginning with SOH.
    r.SetResposta(Bytes({0x01, 5, 3, 0, 0, 0}));
    EXPECT_EQ(r.CAT(), 5);
    EXPECT_EQ(r.RET().ECF(), 3);
    EXPECT_EQ(r.SEQ(), 5);

    try {
        r.SetResposta(Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
        FAIL();
    } catch (const EZIVoECFSemResposta& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Tamanho de Resposta muito curto: 8 bytes"));
    }
    QByteArray errado = TEscECFFalsa::Bloco(3, 26, 0, Bytes({1, 0, 0, 0}), "1|");
    errado.back() = char(errado.back() + 1);
    EXPECT_THROW(r.SetResposta(errado), EZIVoECFSemResposta);

    TZIVoECFEscECFRET ret;
    EXPECT_THROW(ret.SetRET("ab"), EZIVoECFErro);
}

// ---- the driver on the pseudo-terminal

TEST_F(EscECFTeste, AtivacaoSincronizaELeIdentificacao)
{
    Impressora.SequenciaSYN(9);
    Impressora.Identificacao("FABRICANTE");
    Ecf.Ativar();
    const QList<QByteArray> ativacao = Impressora.Quadros();
    ASSERT_FALSE(ativacao.isEmpty());
    EXPECT_EQ(Impressora.Eventos().mid(0, 3), (QList<QByteArray>{"SYN", "26|15|0|", "ENQ 0"}));
    EXPECT_EQ(ativacao.first().at(1), char(10));  // SYN answer + 1
    Impressora.LimpaRecebido();
    Driver().RetornaInfoECF(QStringLiteral("9"));
    EXPECT_EQ(Impressora.Eventos(), (QList<QByteArray>{"26|9|0|", "ENQ 0"}));  // synchronised once per activation
    // Each frame takes the next sequence number: activation began at 10 and used one per frame, so
    // this one is 10 plus their count.
    EXPECT_EQ(Impressora.Quadros().first().at(1), char(10 + ativacao.size()));
    EXPECT_FALSE(Driver().IsBematech() || Driver().IsDaruma() || Driver().IsEpson());
    EXPECT_EQ(Driver().ModeloStr(), QStringLiteral("FABRICANTE"));
}

TEST_F(EscECFTeste, RespostaOcupadaEmBlocos)
{
    Ativa("FABRICANTE");
    TEscECFFalsa::TResposta r;
    r.Campos = {"1", "2", "3", "4"};
    r.Blocos = 2;
    // Two busy answers come first, each followed by a 50 ms pause and the same ENQ 0 again; the
    // third ENQ 0 brings the first block and ENQ 1 the second.
    r.Ocupado = 2;
    Impressora.Responde("26|8|0|", r);
    RelogioTeste().Ajusta(TRelogioTeste::Inicio());
    // The return value is the text of the last block alone, so a caller that needs all four fields
    // has to read Params().
    EXPECT_EQ(Driver().RetornaInfoECF(QStringLiteral("8")), QByteArray("3|4"));
    EXPECT_EQ(Impressora.Eventos(), (QList<QByteArray>{"26|8|0|", "ENQ 0", "ENQ 0", "ENQ 0", "ENQ 1"}));
    EXPECT_EQ(Driver().EscECFResposta().Params(), (QList<QByteArray>{"1", "2", "3", "4"}));
    EXPECT_EQ(RelogioTeste().Sonos().count(50), 2);
}

TEST_F(EscECFTeste, DC1AntesDoACKReenvia)
{
    Ativa("FABRICANTE");
    Impressora.ProximaDC1AntesDoACK();
    RelogioTeste().Ajusta(TRelogioTeste::Inicio());
    Driver().RetornaInfoECF(QStringLiteral("9"));
    EXPECT_EQ(Impressora.Quadros().size(), 2);
    // The resend, made after a 100 ms pause, repeats the frame byte for byte, including its
    // sequence number.
    EXPECT_EQ(Impressora.Quadros().at(0), Impressora.Quadros().at(1));
    EXPECT_TRUE(RelogioTeste().Sonos().contains(100));
}

TEST_F(EscECFTeste, SequenciaErradaPedeStatus)
{
    Ativa("FABRICANTE");
    Impressora.Responde("26|9|0|", {"ok"});
    // The reply with the wrong sequence number is discarded and asked for again with ENQ. The
    // command itself is not sent twice, which could make the printer execute it twice.
    Impressora.ProximasSequenciaErrada(1);
    EXPECT_EQ(Driver().RetornaInfoECF(QStringLiteral("9")), QByteArray("ok"));
    EXPECT_EQ(Impressora.Eventos(), (QList<QByteArray>{"26|9|0|", "ENQ 0", "ENQ 0"}));
}

TEST_F(EscECFTeste, ErrosDaImpressora)
{
    Ativa("FABRICANTE");
    Impressora.Erro("26|9|0|", 5, 3);
    EXPECT_EQ(ErroDe([&] { Driver().RetornaInfoECF(QStringLiteral("9")); }),
              QStringLiteral("Erro retornado pela Impressora: FABRICANTE\r\n\r\nCategoria: 5-Erro em Cupom Fiscal\r\n"
                             "Motivo: 3-Comando enviado não pode ser executado, pois existe um Comprovante de Crédito "
                             "ou Débito aberto."));
    // For a category without a description the text stays blank and the reason is a bare number,
    // but the error is still raised with both codes.
    Impressora.Erro("26|9|0|", 40, 7);
    EXPECT_EQ(ErroDe([&] { Driver().RetornaInfoECF(QStringLiteral("9")); }),
              QStringLiteral("Erro retornado pela Impressora: FABRICANTE\r\n\r\nCategoria: 40-\r\nMotivo: 7"));

    // Paper end goes to the application's event.
    Impressora.Erro("26|9|0|", 12, 0);
    int avisos = 0;
    Driver().OnErrorSemPapel = [&](QObject*) { ++avisos; };
    EXPECT_NO_THROW(Driver().RetornaInfoECF(QStringLiteral("9")));
    EXPECT_EQ(avisos, 1);
    // The lambda holds a reference to the local avisos, so it must not outlive this test.
    Driver().OnErrorSemPapel = nullptr;
    TZIVoECFEscECFResposta r;
    r.SetResposta(Bytes({0x15, 12, 4, 0, 0, 0}));
    EXPECT_EQ(Driver().MontarMensagemErro(r), QStringLiteral("Categoria: 12-Sem Papel\r\nMotivo: 4"));
    r.SetResposta(Bytes({0x15, 14, 2, 0, 0, 0}));
    EXPECT_TRUE(Driver().MontarMensagemErro(r).endsWith(QStringLiteral("ISSQN já existente  ")));
}

TEST_F(EscECFTeste, ErroDoFabricante)
{
    Ativa("EPSON");
    Impressora.Erro("26|9|0|", 16, 0x02, 0x01);
    // The lookup takes the maker's byte first and the reason second, the reverse of their order in
    // Erro above.
    const QString texto = DescricaoRetornoEpson(0x01, 0x02);
    // With an empty text the endsWith below would pass without proving any lookup.
    ASSERT_FALSE(texto.isEmpty());
    EXPECT_TRUE(ErroDe([&] { Driver().RetornaInfoECF(QStringLiteral("9")); })
                    .endsWith(QStringLiteral("Categoria: 16-Erro específico do Fabricante\r\nMotivo: 2-") + texto));
}

TEST_F(EscECFTeste, ProtocoloRessincronizaCincoVezes)
{
    Ativa("FABRICANTE");
    TEscECFFalsa::TResposta erro;
    erro.CAT = 15;
    erro.Motivo = 1;
    // Six refusals use up the first send and all five resends. One SYN goes before each resend and
    // none after the last refusal, when the error is raised: hence 6 frames and 5 SYN.
    Impressora.Enfileira("26|9|0|", QList<TEscECFFalsa::TResposta>(6, erro));
    EXPECT_TRUE(ErroDe([&] { Driver().RetornaInfoECF(QStringLiteral("9")); })
                    .endsWith(QStringLiteral("Categoria: 15-Protocolo\r\nMotivo: 1-Caractere de controle inválido no "
                                             "comando recebido pelo ECF.")));
    EXPECT_EQ(Impressora.Quadros().size(), 6);
    EXPECT_EQ(Impressora.Eventos().count("SYN"), 5);

    // Fewer refusals: the resynchronised resend gets the answer.
    Impressora.LimpaRecebido();
    Impressora.Enfileira("26|9|0|", {erro, erro});
    Impressora.Responde("26|9|0|", {"ok"});
    EXPECT_EQ(Driver().RetornaInfoECF(QStringLiteral("9")), QByteArray("ok"));
    EXPECT_EQ(Impressora.Quadros().size(), 3);

    // A Daruma refusal 140 is resynchronised too, after 200 ms.
    Ecf.Desativar();
    Ativa("DARUMA AUTOMACAO");
    TEscECFFalsa::TResposta d140;
    d140.CAT = 16;
    d140.Motivo = 140;
    Impressora.Enfileira("26|9|0|", {d140});
    RelogioTeste().Ajusta(TRelogioTeste::Inicio());
    EXPECT_EQ(Driver().RetornaInfoECF(QStringLiteral("9")), QByteArray("ok"));
    EXPECT_EQ(Impressora.Quadros().size(), 2);
    EXPECT_TRUE(RelogioTeste().Sonos().contains(200));
}

TEST_F(EscECFTeste, OcupadoLongoReenviaNaBematech)
{
    Ativa("BEMATECH");
    Ecf.SetTimeOut(5);
    TEscECFFalsa::TResposta ocupada;
    // The fake gives 101 busy answers to the first frame. The driver then stops waiting and sends
    // the whole frame again, which gets the standing reply.
    ocupada.Ocupado = 101;
    Impressora.Enfileira("22|", {ocupada});
    Impressora.Responde("22|", {"fim"});
    Driver().EscECFComando().SetCMD(22);
    Driver().EnviaEscECF();
    EXPECT_EQ(Impressora.Quadros().size(), 2);
    EXPECT_EQ(Impressora.DC1Enviados(), 101);
    EXPECT_EQ(Driver().EscECFResposta().Params(), QList<QByteArray>{"fim"});
}

TEST_F(EscECFTeste, ComandoEmTexto)
{
    Ativa("FABRICANTE");
    // The first two bytes are the command and its extension, the rest the parameters. The explicit
    // length is needed because a plain C string would end at the zero byte.
    Ecf.EnviaComando(QByteArray("\x1A\x00", 2) + "15|0");
    EXPECT_EQ(Impressora.Comandos(), QList<QByteArray>{"26|15|0|"});
    EXPECT_NO_THROW(Ecf.EnviaComando(QByteArray("\x1A\x00", 2)));
    // Both leading bytes are required, and the extension must be non-zero for command 255 but zero
    // for command 26.
    EXPECT_THROW(Ecf.EnviaComando(QByteArray("\x1A")), EZIVoECFErro);
    EXPECT_THROW(Ecf.EnviaComando(QByteArray("\xFF\x00", 2)), EZIVoECFErro);
    EXPECT_THROW(Ecf.EnviaComando(QByteArray("\x1A\x01", 2)), EZIVoECFErro);
}

// ---- activation and the maker

TEST_F(EscECFTeste, AjustesDoFabricante)
{
    // The Bematech footer limit goes from 8 to 20 lines at version 01.00.02; the 02.00.00 row
    // shows that the version is compared as a whole, not by its last part. The maker is also
    // recognised with more text after its name or in mixed case.
    const struct {
        QByteArray Marca;
        QByteArray Versao;
        bool Bematech, Epson;
        int Rodape, Colunas, Pagina, Buffer;
    } casos[] = {
        {"BEMATECH FISCAL", "01.00.02", true, false, 20, 48, 1252, 5},
        {"BEMATECH", "01.00.01", true, false, 8, 48, 1252, 5},
        {"BEMATECH", "02.00.00", true, false, 20, 48, 1252, 5},
        {"Epson", "01.00.00", false, true, 8, 57, 850, 0},
    };
    for (const auto& k : casos) {
        Ecf.Desativar();
        // The same driver serves each row, so the buffer and code page are reset while it is
        // inactive; otherwise the Epson row could still carry the 5 left by Bematech.
        Driver().SetMaxLinhasBuffer(0);
        Driver().SetPaginaDeCodigo(1252);
        Ativa(k.Marca, k.Versao);
        EXPECT_EQ(Driver().IsBematech(), k.Bematech) << k.Marca.constData();
        EXPECT_EQ(Driver().IsEpson(), k.Epson);
        EXPECT_EQ(Driver().NumMaxLinhasRodape(), k.Rodape) << k.Versao.constData();
        EXPECT_EQ(Driver().Colunas(), k.Colunas);
        EXPECT_EQ(Driver().PaginaDeCodigo(), k.Pagina);
        EXPECT_EQ(Driver().MaxLinhasBuffer(), k.Buffer);
    }
}

TEST_F(EscECFTeste, DecimaisEArquivoDaMemoria)
{
    // The printer's 4 price decimals are limited to 3, and an empty quantity value also gives 3.
    // The file name takes three digits of the ECF number: 1 is padded to 001 and 12345 is cut to
    // 123.
    const struct {
        QByteArray Preco, Qtd, NumECF;
        int DecPreco, DecQtd;
        QString Arquivo;
    } casos[] = {{"4", "", "1", 3, 3, QStringLiteral("ZIVoECFEscECF001.txt")},
                 {"2", "1", "12345", 2, 1, QStringLiteral("ZIVoECFEscECF123.txt")}};
    Driver().SetNomeArqMemoria(QString());
    for (const auto& k : casos) {
        Ecf.Desativar();
        Impressora.Identificacao("FABRICANTE", "M", k.NumECF, "01.00.00", k.Preco, k.Qtd);
        Ecf.Ativar();
        EXPECT_EQ(Driver().DecimaisPreco(), k.DecPreco);
        EXPECT_EQ(Driver().DecimaisQtd(), k.DecQtd);
        EXPECT_EQ(Driver().ArqMemoria(), PastaPrograma() + k.Arquivo);
    }
}

TEST_F(EscECFTeste, MemoriaDescartadaQuandoHouveVenda)
{
    const QString arquivo = Pasta + QStringLiteral("memoria.txt");
    // The file holds gross sales of 1500. If the printer still reports 1500, nothing was sold
    // meanwhile and the entries are kept; 1600 means they are stale, so COO disappears.
    for (const QByteArray venda : {QByteArray("1500"), QByteArray("1600")}) {
        Ecf.Desativar();
        TesteAmbiente::EscreveArquivo(arquivo, "COO=123\r\nVendaBruta=1500\r\n");
        Impressora.Responde("26|4|2|", {"x", venda});
        Ativa("FABRICANTE");
        TZIVoInformacoes info(Driver().RespostasComando());
        EXPECT_EQ(info.FindFieldByName(QStringLiteral("COO")) >= 0, venda == "1500") << venda.constData();
    }
    Driver().RespostasComando().append(QStringLiteral("SubTotal=250"));
    // Saving must store the printer's current 1700, not the old total, or the next activation
    // would discard the entries just saved.
    Impressora.Responde("26|4|2|", {"x", "1700"});
    Driver().SalvarRespostasMemoria(true);
    EXPECT_TRUE(TesteAmbiente::LeArquivo(arquivo).contains("VendaBruta=1700"));
}

TEST_F(EscECFTeste, SemIdentificacaoNaoInicializa)
{
    Impressora.Responde("26|15|0|", QList<QByteArray>{});
    EXPECT_THROW(Ecf.Ativar(), EZIVoECFNaoInicializado);
    EXPECT_FALSE(Driver().Ativo());
    Impressora.Responde("26|15|0|", {"BEMATECH", "M"});
    EXPECT_THROW(Ecf.Ativar(), EZIVoECFErro);
    EXPECT_FALSE(Driver().Ativo());
}

// ---- text services

TEST_F(EscECFTeste, QuebrasDeLinha)
{
    Ativa("EPSON");
    QByteArray t = "ABC\n";
    Driver().QuebrarLinhas(t, 0);
    EXPECT_EQ(t, QByteArray("ABC", 3) + '\0');
    t = "A\nB";
    Driver().AjustarQuebrasLinha(t);  // Epson on the serial port: unchanged
    EXPECT_EQ(t, QByteArray("A\nB"));

    Ecf.Desativar();
    Ativa("BEMATECH");
    // Bematech fills the line to its 48 columns: 3 characters plus 45 spaces. Even an empty text
    // becomes one full blank line.
    t = "ABC\n";
    Driver().QuebrarLinhas(t, 0);
    EXPECT_EQ(t, QByteArray("ABC") + QByteArray(45, ' ') + '\0');
    t.clear();
    Driver().QuebrarLinhas(t, 0);
    EXPECT_EQ(t, QByteArray(48, ' ') + '\0');
    t = "A\nB";
    Driver().AjustarQuebrasLinha(t);
    EXPECT_EQ(t, QByteArray("A\r\nB"));
    // An ESC before the line break keeps it a bare LF instead of CR LF, and the ESC itself is
    // removed.
    t = "A\x1B\nB";
    Driver().AjustarQuebrasLinha(t);
    EXPECT_EQ(t, QByteArray("A\nB"));
    // Accents are dropped and the text is cut to 15 characters. The literal is split after \xE9
    // because the "d" that follows is also a hexadecimal digit and would be taken into the escape.
    EXPECT_EQ(Driver().AjustarDescricao("Cart\xE3o de Cr\xE9" "dito"), QByteArray("Cartao de Credi"));
}

TEST_F(EscECFTeste, OperadorEPAF)
{
    Ativa("BEMATECH");
    // The third field is the operator the printer already has, so programming the same name again
    // is skipped.
    Impressora.Responde("26|99|05|", {"a", "b", "JOAO"});
    EXPECT_EQ(Enviados([&] { Driver().IdentificaOperador(QStringLiteral("JOAO")); }),
              QList<QByteArray>{"26|99|05|"});
    EXPECT_EQ(Enviados([&] { Driver().IdentificaOperador(QStringLiteral("MARIA")); }),
              (QList<QByteArray>{"26|99|05|", "154|MARIA|"}));
    Driver().IdentificaPAF(QStringLiteral("PDV 1.0"), QStringLiteral("ABC"));
    // The second argument comes first, filled to 48 characters with 45 spaces. One more space
    // precedes the first argument, which makes the 46 in the command.
    EXPECT_EQ(Driver().PAF(), QStringLiteral("ABC") + QString(45, u' ') + QStringLiteral(" PDV 1.0"));
    EXPECT_EQ(Impressora.Comandos().last(), "24|ABC" + QByteArray(46, ' ') + "PDV 1.0|");

    // The consumer's errors are swallowed.
    Driver().Consumidor()->AtribuiConsumidor(QStringLiteral("123.456.789-09"), QStringLiteral("Ana"),
                                             QStringLiteral("Rua 1"));
    Impressora.Erro("149|", 5, 14);
    EXPECT_NO_THROW(Driver().IdentificarConsumidor());
    EXPECT_EQ(Impressora.Comandos().last(), QByteArray("149|12345678909|Ana|Rua 1|"));
}

// ---- the library transport

TEST(EscECFDLL, TransporteDaBiblioteca)
{
    RegistraDriversECF();
    BibliotecaFalsa lib;
    // Each script line holds a command and its reply. Five numbers precede the fields in a reply,
    // so "12" and "ab" are the only fields of register 9.
    lib.Configura("EX 1A|15|0|=0|0|0|0|0|EPSON|TM-T81|x|x|7|x|x|x|x|x|x|2|3|01.00.00|x|x|x|x|x|01.00\n"
                  "EX 1A|9|0|=0|0|0|0|0|12|ab\n"
                  "EX 1A|8|0|=2|1|0|0|0\n");
    TZIVoECF ecf;
    ecf.SetModelo(ecfEscECF);
    ecf.SetPorta(QStringLiteral("USB"));
    ecf.SetReTentar(false);
    auto& d = static_cast<TZIVoECFEscECF&>(*ecf.ECF());
    d.SetPathDLL(QStringLiteral(PDV_VENDORLIBS_DIR "/"));
    d.SetNomeArqMemoria(lib.Pasta + QStringLiteral("memoria.txt"));
    ecf.Ativar();
    EXPECT_TRUE(d.UsaDLL());
    EXPECT_TRUE(d.IsEpson());
    EXPECT_EQ(lib.Chamadas().first(), QStringLiteral("EPSON_Serial_Abrir_Porta(115200|0)"));
    EXPECT_TRUE(lib.Chamadas().contains(QStringLiteral("EPSON_Send_From_FileEX(1A|15|0|)")));

    EXPECT_EQ(d.RetornaInfoECF(QStringLiteral("9")), QByteArray("12|ab"));
    EXPECT_EQ(d.EscECFResposta().Params(), (QList<QByteArray>{"12", "ab"}));
    EXPECT_EQ(d.EscECFResposta().TBR(), 5);
    // A register that the script lacks gives an empty but successful reply, whereas the non-zero
    // codes scripted for register 8 raise the exception.
    EXPECT_EQ(d.RetornaInfoECF(QStringLiteral("7")), QByteArray());
    EXPECT_EQ(d.EscECFResposta().CAT(), 0);
    EXPECT_TRUE(d.EscECFResposta().Params().isEmpty());
    EXPECT_THROW(d.RetornaInfoECF(QStringLiteral("8")), EZIVoECFSemResposta);

    lib.LimpaChamadas();
    ecf.Desativar();
    EXPECT_EQ(lib.Chamadas(), QStringList{QStringLiteral("EPSON_Serial_Fechar_Porta()")});

    // The library transport's code page stays for a printer of another maker (Epson: 850).
    EXPECT_EQ(d.PaginaDeCodigo(), 850);
    lib.Configura("EX 1A|15|0|=0|0|0|0|0|OUTRO|M|x|x|7|x|x|x|x|x|x|2|3|01.00.00|x|x|x|x|x|01.00\n");
    ecf.Ativar();
    EXPECT_EQ(d.PaginaDeCodigo(), 852);
    ecf.Desativar();
}

// ---- tables

TEST_F(EscECFTeste, Aliquotas)
{
    Ativa("FABRICANTE");
    // Fields come in fours: index, type, rate and total. The third group lacks its total and is
    // dropped. 1800 is read as hundredths but "5,00" as already decimal, and a total that is not a
    // number counts as zero.
    Impressora.Responde("26|5|0|", {"01", "T", "1800", "12345", "02", "S", "5,00", "x", "03", "T", "700"});
    Driver().CarregaAliquotas();
    ASSERT_EQ(Driver().Aliquotas()->Count(), 2);
    TZIVoECFAliquota& a = Driver().Aliquotas()->Item(0);
    EXPECT_EQ(a.Indice(), QStringLiteral("T01"));
    EXPECT_EQ(a.Tipo(), u'T');
    EXPECT_DOUBLE_EQ(a.Aliquota(), 18.0);
    EXPECT_DOUBLE_EQ(a.Total(), 123.45);
    EXPECT_DOUBLE_EQ(Driver().Aliquotas()->Item(1).Aliquota(), 5.0);
    EXPECT_DOUBLE_EQ(Driver().Aliquotas()->Item(1).Total(), 0.0);

    Impressora.Responde("26|5|0|", {"01", "T", "1800", "0", "07", "T", "700", "0"});
    Driver().CarregaAliquotas();
    QString t = QStringLiteral("T7");
    ASSERT_TRUE(Driver().AchaICMSAliquota(t));
    EXPECT_EQ(t, QStringLiteral("T07"));

    Impressora.Responde("26|5|0|", {"01", "T", "1800", "0", "02", "T", "1200", "0", "03", "S", "500", "0"});
    Driver().CarregaAliquotas();
    // Without an index the next one after the three loaded is used. 17.5 goes as 1750, and 7 is
    // padded to four digits, 0700.
    EXPECT_EQ(Enviados([&] { Driver().ProgramaAliquota(17.5, u'T', QString()); }).first(),
              QByteArray("81|4|T|1750|"));
    EXPECT_EQ(Enviados([&] { Driver().ProgramaAliquota(7, u'S', QStringLiteral("9")); }).first(),
              QByteArray("81|9|S|0700|"));

    // An Epson printer without rates refuses the register.
    Ecf.Desativar();
    Ativa("EPSON");
    Impressora.Erro("26|5|0|", 2, 1);
    EXPECT_NO_THROW(Driver().CarregaAliquotas());
    EXPECT_EQ(Driver().Aliquotas()->Count(), 0);
    Impressora.Erro("26|5|0|", 2, 2);
    EXPECT_THROW(Driver().CarregaAliquotas(), EZIVoECFSemResposta);
}

TEST_F(EscECFTeste, FormasRelatoriosEComprovantes)
{
    Ativa("FABRICANTE");
    // Fields come in threes: index, description and whether a linked coupon is allowed. Register 7
    // writes its indexes as 02 and 03, so they are matched to 2 and 3 by number, not by text; a
    // form it does not list has a total of zero.
    Impressora.Responde("26|14|0|", {"01", "Dinheiro", "0", "2", "Cartao", "1", "3", "Cheque", "0"});
    Impressora.Responde("26|7|0|", {"03", "1500", "02", "250"});
    Driver().LerTotaisFormaPagamento();
    EXPECT_EQ(Driver().FormasPagamento()->Count(), 3);
    EXPECT_TRUE(Driver().AchaFPGIndice(QStringLiteral("2"))->PermiteVinculado());
    EXPECT_DOUBLE_EQ(Driver().AchaFPGIndice(QStringLiteral("3"))->Total(), 15.0);
    EXPECT_DOUBLE_EQ(Driver().AchaFPGIndice(QStringLiteral("01"))->Total(), 0.0);

    QByteArray d = "Cart\xE3o de Cr\xE9" "dito";
    EXPECT_EQ(Enviados([&] { Driver().ProgramaFormaPagamento(d, true, QString()); }).first(),
              QByteArray("84|4|Cartao de Credi|1|"));

    Impressora.Responde("26|12|0|", {"01", "Sangria"});
    Impressora.Responde("26|3|0|", {"01", "7", "990"});
    Driver().LerTotaisComprovanteNaoFiscal();
    EXPECT_EQ(Driver().AchaCNFIndice(QStringLiteral("01"))->Contador(), 7);
    EXPECT_DOUBLE_EQ(Driver().AchaCNFIndice(QStringLiteral("01"))->Total(), 9.9);
    // A minus sign is sent as S; a plus and no sign are both sent as E.
    for (const auto& k : {std::pair<QString, QByteArray>{QStringLiteral("-"), "S"}, {QStringLiteral("+"), "E"},
                          {QString(), "E"}}) {
        QByteArray desc = "Troco";
        EXPECT_EQ(Enviados([&] { Driver().ProgramaComprovanteNaoFiscal(desc, k.first, QString()); }).first(),
                  "85|2|Troco|" + k.second + "|");
    }

    Impressora.Responde("26|13|0|", QList<QByteArray>{});
    Driver().CarregaRelatoriosGerenciais();
    QByteArray rg = "Vendas";
    EXPECT_EQ(Enviados([&] { Driver().ProgramaRelatorioGerencial(rg, QString()); }).first(),
              QByteArray("86|1|Vendas|"));

    // Fields are pairs of name and total. I1 has no total and is dropped, while the unreadable "x"
    // after NS1 does not drop that entry.
    Impressora.Responde("26|6|0|", {"F1", "100", "NS1", "x", "I1"});
    Driver().CarregaTotalizadoresNaoTributados();
    ASSERT_EQ(Driver().TotalizadoresNaoTributados()->Count(), 2);
    EXPECT_EQ(Driver().TotalizadoresNaoTributados()->Item(1).Tipo(), u'S');
}
