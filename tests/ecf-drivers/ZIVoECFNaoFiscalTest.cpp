// The plain-printer emulator printing to a file port: the state file is the second
// output. Fixed clock 13/12/2026 10:00:00.

#include "Ambiente.h"
#include "Caminhos.h"
#include "DialogosTeste.h"
#include "DriversECF.h"
#include "EmuladorTeste.h"
#include "ErroTeste.h"
#include "Decimal.h"
#include "IniFile.h"
#include "Relogio.h"
#include "RelogioTeste.h"
#include "ZIVoDevice.h"
#include "ZIVoECF.h"
#include "ZIVoECFNaoFiscal.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <dlfcn.h>
#include <functional>

#include <gtest/gtest.h>

namespace {

const QString Aviso = AvisoLegalEmulador;

class EmuladorNaoFiscal : public TesteEmulador {
protected:
    qsizetype fsLido = 0;

    void Ativa()
    {
        TesteEmulador::Ativa();
        Novo();
    }
    // What was printed since the last look.
    QByteArray Novo()
    {
        const QByteArray t = TesteAmbiente::LeArquivo(Saida);
        const QByteArray r = t == "<ausente>" ? QByteArray() : t.mid(fsLido);
        fsLido += r.size();
        return r;
    }
    void Vende(const char* Codigo, const char* Aliquota, double Qtd, double Preco, double Desconto = 0)
    {
        Driver().VendeItem(Codigo, "PRODUTO " + QString::fromLatin1(Codigo), Aliquota, Qtd, Preco, Desconto, "UN", "%",
                           "D", -1);
    }
};

TEST_F(EmuladorNaoFiscal, PrimeiraAtivacao)
{
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, Aviso);
        EXPECT_EQ(MensagemDe([&] { Ecf.Ativar(); }), QStringLiteral("Uso indevido do emulador"));
    }
    EXPECT_FALSE(Ecf.Ativo());
    Ativa();
    EXPECT_TRUE(Ecf.Ativo());
    TIniFile ini(Arquivo("ZIVoECF001.INI"));
    EXPECT_EQ(ini.ReadString("Aliquota00", "Descricao"), "FF");
    EXPECT_EQ(ini.ReadString("Aliquota01", "Descricao"), "NN");
    EXPECT_EQ(ini.ReadString("Aliquota02", "Descricao"), "II");
    EXPECT_EQ(ini.ReadString("Forma_Pagamento00", "Indice"), "01");
    EXPECT_EQ(ini.ReadString("Forma_Pagamento00", "Descricao"), "DINHEIRO");
    EXPECT_EQ(Driver().NumSerie(), "ZIVO01NF131226100000 ");
    EXPECT_TRUE(TesteAmbiente::LeArquivo(Arquivo("ZIVoECF001.INI")).contains("NumSerie=ZIVO01NF131226100000 \r\n"));
    EXPECT_EQ(ini.ReadString("Impressora", "Comando_Abrir_Gaveta"), "#27,#118,#150");
    EXPECT_EQ(ini.ReadString("Impressora", "Comando_Incializacao"), "#27,#64");
    EXPECT_EQ(ini.ReadString("Cabecalho", "LIN000"), "Nome da Empresa");
    EXPECT_TRUE(QFile::exists(Arquivo("ZIVoECF001.BUF")));

    // The notice comes at every activation; a buffer an earlier version left with lines is
    // printed first, once.
    Ecf.Desativar();
    TesteAmbiente::EscreveArquivo(Arquivo("ZIVoECF001.BUF"), "LINHA PENDENTE\r\n");
    Ativa();
    EXPECT_EQ(TesteAmbiente::LeArquivo(Saida).count("LINHA PENDENTE\r\n"), 1);
    EXPECT_TRUE(TesteAmbiente::LeArquivo(Arquivo("ZIVoECF001.BUF")).startsWith("ZIVOBUF|"));
    Ecf.Desativar();
    Ativa();
    EXPECT_EQ(TesteAmbiente::LeArquivo(Saida).count("LINHA PENDENTE\r\n"), 1);
}

TEST_F(EmuladorNaoFiscal, NumeroPelaEtiquetaDaPorta)
{
    Ecf.Device()->SetTag(5);
    Ativa();
    EXPECT_TRUE(QFile::exists(Arquivo("ZIVoECF005.INI")));
    EXPECT_TRUE(QFile::exists(Arquivo("ZIVoECF005.BUF")));
    EXPECT_EQ(Driver().NumECF(), "005");
}

// Without a tag the number is the state file's (a shop's second till), else 001; the
// file keeps its usual name.
TEST_F(EmuladorNaoFiscal, NumeroPeloArquivoDeEstado)
{
    Ativa();
    EXPECT_EQ(Driver().NumECF(), "001");
    Ecf.Desativar();
    TIniFile ini(Arquivo("ZIVoECF001.INI"));
    ini.WriteString("Variaveis", "NumECF", "002");
    ini.UpdateFile();
    Ativa();
    EXPECT_EQ(Driver().NumECF(), "002");
    EXPECT_FALSE(QFile::exists(Arquivo("ZIVoECF002.INI")));
    EXPECT_EQ(TIniFile(Arquivo("ZIVoECF001.INI")).ReadString("Variaveis", "NumECF"), "002");
}

TEST(NaoFiscalComandos, TokensEArredondamento)
{
    EXPECT_EQ(TZIVoECFNaoFiscal::ComandoDoTexto(" #27,v,#150 "), QByteArray("\x1Bv\x96"));
    EXPECT_EQ(TZIVoECFNaoFiscal::ComandoDoTexto("#abc"), "#abc");
    EXPECT_EQ(TZIVoECFNaoFiscal::TextoDoComando(QByteArray("\x1B@")), "#27,#64");
    EXPECT_EQ(TZIVoECFNaoFiscal::Justifica("a|b|c", 10), "a   b    c");
}

TEST_F(EmuladorNaoFiscal, TotalDoItem)
{
    Ativa();
    const std::tuple<double, bool, double> casos[] = {
        {2.987, true, 2.99}, {2.987, false, 2.98}, {2.985, true, 2.98}, {2.995, true, 3.00}};
    for (const auto& [preco, arredonda, total] : casos) {
        Driver().SetArredondaItemMFD(arredonda);
        EXPECT_DOUBLE_EQ(Driver().TotalItem(preco, 1), total) << preco << arredonda;
    }
}

TEST_F(EmuladorNaoFiscal, DescontoNoItem)
{
    Ativa();
    Ecf.AbreCupom();
    Novo();
    Vende("1", "01", 1, 15, 10);
    const QByteArray impresso = Novo();
    EXPECT_TRUE(impresso.contains("     DESCONTO     -10,00%     R$ -1,50     13,50\r\n")) << impresso.toStdString();
    ASSERT_EQ(Driver().ItensCupom().size(), 1);
    EXPECT_DOUBLE_EQ(Driver().ItensCupom().at(0).BaseICMS, 13.5);
    EXPECT_DOUBLE_EQ(Driver().ItensCupom().at(0).Desconto, -1.5);
    EXPECT_EQ(MensagemDe([&] { Vende("2", "01", 1, 15, 100); }), QStringLiteral("DESCONTO maior do que 99,99%"));
}

// A number wider than its field of the item line is refused before anything is printed
// or counted, never printed cut (9 999 999 x 5,50 would read ".999.994,50").
TEST_F(EmuladorNaoFiscal, NumeroQueNaoCabeNaLinhaDoItem)
{
    Ativa();
    Ecf.AbreCupom();
    Novo();
    const struct {
        double Qtd, Preco;
        const char* Campo;
    } recusados[] = {{9999999, 5.5, "Total do item 54.999.994,50"},
                     {123456789, 0.01, "Quantidade 123456789"},
                     {1, 1234567.5, "Valor unitário 1234567,50"}};
    for (const auto& r : recusados) {
        SCOPED_TRACE(r.Campo);
        EXPECT_EQ(MensagemDe([&] { Vende("1", "01", r.Qtd, r.Preco); }),
                  QStringLiteral("Erro. Parâmetros inválidos. %1 não cabe na linha do item.").arg(QString::fromUtf8(r.Campo)));
        EXPECT_EQ(Novo(), QByteArray());
        EXPECT_TRUE(Driver().ItensCupom().isEmpty());
        EXPECT_DOUBLE_EQ(Driver().Subtotal(), 0);
    }
    // The widest that fits is printed whole.
    Vende("1", "01", 9999, 99.99);
    EXPECT_TRUE(Novo().contains("999.800,01\r\n"));
}

// A description wider than the item line's field is cut there, unless long descriptions
// are on: then it is printed whole (a compounded formula's DAV number at its end), the
// line running on.
TEST_F(EmuladorNaoFiscal, DescricaoGrandeImpressaInteira)
{
    Ativa();
    Ecf.AbreCupom();
    Novo();
    const QString descricao = QString::fromUtf8("Fórmula manipulada conf. DAV n° 0000000042");
    Driver().VendeItem("7", descricao, "01", 1, 37.5, 0, "UN", "%", "D", -1);
    QByteArray impresso = Novo();
    EXPECT_FALSE(impresso.contains("0000000042")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("DAV n")) << impresso.toStdString();
    Driver().SetDescricaoGrande(true);
    Driver().VendeItem("7", descricao, "01", 1, 37.5, 0, "UN", "%", "D", -1);
    impresso = Novo();
    EXPECT_TRUE(QString::fromLatin1(impresso).remove("\r\n").contains(" 0000000042 1 ")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("37,50\r\n")) << impresso.toStdString();
    ASSERT_EQ(Driver().ItensCupom().size(), 2);
    EXPECT_EQ(Driver().ItensCupom().at(1).Descricao, descricao);
}

TEST_F(EmuladorNaoFiscal, CupomInteiroETroco)
{
    Ativa();
    QByteArray cartao = "CARTAO";
    Driver().ProgramaFormaPagamento(cartao, true, "");
    EXPECT_EQ(cartao, "CARTAO              ");
    Ecf.AbreCupom();
    Vende("789", "01", 2, 12.5);
    Vende("790", "03", 1, 12.4);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("02", 10, "", false, 0);
    Driver().EfetuaPagamento("01", 50, "", false, 0);
    Driver().FechaCupom("Obrigado", 0);
    const QByteArray cupom = Novo();
    TesteAmbiente::EscreveArquivo(TesteAmbiente::PastaArtefatos() + "/naofiscal-cupom.txt", cupom);
    EXPECT_EQ(cupom, TesteAmbiente::LeArquivo(PDV_CHQ_GOLDEN_DIR "/NaoFiscalCupom.txt"));
    EXPECT_TRUE(cupom.contains("SOMA  R$                                   60,00"));
    EXPECT_TRUE(cupom.contains("\x0ETROCO  R$          22,60\x14"));
    EXPECT_DOUBLE_EQ(Driver().FormasPagamentoNaoFiscal().at(0).TotalDia, 27.4);
    EXPECT_DOUBLE_EQ(Driver().FormasPagamentoNaoFiscal().at(1).TotalDia, 10);

    // Cancelling the closed coupon: a header with the next COO naming the closed one.
    Driver().CancelaCupom(0);
    const QByteArray cancelamento = Novo();
    EXPECT_TRUE(cancelamento.contains("COO:000002")) << cancelamento.toStdString();
    EXPECT_TRUE(cancelamento.contains("COO do Cupom Cancelado:                   000001"));
    EXPECT_DOUBLE_EQ(Driver().FormasPagamentoNaoFiscal().at(0).TotalDia, 0);

    // A management report empties the payments: no linked coupon after it.
    Driver().AbreRelatorioGerencial(0);
    Driver().FechaRelatorio();
    EXPECT_EQ(MensagemDe([&] { Driver().AbreCupomVinculado("2", "01", "", 10); }),
              QString::fromUtf8("Ultimo Documento não é Cupom"));
}

TEST_F(EmuladorNaoFiscal, ReducaoZEDiaSeguinte)
{
    Ativa();
    Driver().ProgramaAliquota(18, u'T', "");
    Driver().ProgramaAliquota(18, u'T', "");
    ASSERT_EQ(Driver().AliquotasNaoFiscal().size(), 4);
    const double gt = Driver().GrandeTotal();
    Ecf.AbreCupom();
    Vende("1", "04", 1, 100);
    Vende("2", "03", 1, 20);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 120, "", false, 0);
    Driver().FechaCupom("", 0);
    Novo();
    Driver().ReducaoZ(QDateTime());
    const QByteArray z = Novo();
    EXPECT_TRUE(z.contains("Venda Bruta Diaria:                       120,00")) << z.toStdString();
    EXPECT_TRUE(z.contains("T O T A L   R$                            120,00"));
    // Each rate named as the legal files name its totaliser (its index from 01).
    EXPECT_TRUE(z.contains("Isencao (I1)                               20,00"));
    EXPECT_TRUE(z.contains("04T1800                                   100,00"));
    EXPECT_TRUE(z.contains("Substituicao Tributaria (F1)                0,00"));
    EXPECT_FALSE(z.contains("T18,00%"));
    for (const TZIVoECFNaoFiscalAliquota& a : Driver().AliquotasNaoFiscal())
        EXPECT_DOUBLE_EQ(a.TotalDia, 0);
    EXPECT_DOUBLE_EQ(Driver().GrandeTotal(), gt + 120);
    EXPECT_EQ(Driver().Estado(), estBloqueada);
    EXPECT_EQ(MensagemDe([&] { Driver().ReducaoZ(QDateTime()); }),
              QString::fromUtf8("Dia já foi fechado. Redução Z já emitida"));

    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)));
    EXPECT_EQ(Driver().Estado(), estRequerX);
    Driver().LeituraX();
    EXPECT_EQ(Driver().Estado(), estLivre);
    EXPECT_EQ(Driver().DataMovimento().date(), QDate(2026, 12, 14));
}

// How many times a file replaced the state file (renamed onto it) while Acao ran: this
// executable's rename comes before the C library's and passes the call on.
int gSubstituicoes = 0;
QByteArray gVigiado;

int Substituicoes(const std::function<void()>& Acao)
{
    gVigiado = QFile::encodeName(PastaPrograma() + QStringLiteral("ZIVoECF001.INI"));
    gSubstituicoes = 0;
    Acao();
    gVigiado.clear();
    return gSubstituicoes;
}

}  // namespace

extern "C" int rename(const char* De, const char* Para) noexcept
{
    using TRename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<TRename>(::dlsym(RTLD_NEXT, "rename"));
    const int r = real(De, Para);
    if (r == 0 && !gVigiado.isEmpty() && gVigiado == Para)
        ++gSubstituicoes;
    return r;
}

namespace {

// Each command the emulator takes writes its state in one replacement of the state file:
// a stop never finds the payment without the amount paid, or the COO moved without the
// coupon's state.
TEST_F(EmuladorNaoFiscal, CadaComandoGravaOEstadoDeUmaVez)
{
    Ativa();
    EXPECT_EQ(Substituicoes([&] { Ecf.AbreCupom(); }), 1);
    EXPECT_EQ(Substituicoes([&] { Vende("789", "01", 2, 12.5); }), 1);
    EXPECT_EQ(Substituicoes([&] { Driver().CancelaItemVendido(1); }), 1);
    EXPECT_EQ(Substituicoes([&] { Vende("790", "01", 1, 30); }), 1);
    EXPECT_EQ(Substituicoes([&] { Driver().SubtotalizaCupom(-2, ""); }), 1);
    EXPECT_EQ(Substituicoes([&] { Driver().EfetuaPagamento("01", 10, "", false, 0); }), 1);
    EXPECT_EQ(Substituicoes([&] { Driver().EfetuaPagamento("01", 20, "", false, 0); }), 1);
    EXPECT_EQ(Substituicoes([&] { Driver().FechaCupom("", 0); }), 1);
    // What the state file holds is the whole of it.
    const TIniFile ini(Arquivo("ZIVoECF001.INI"));
    EXPECT_EQ(ini.ReadInteger("Variaveis", "Estado", -1), int(estLivre));
    EXPECT_EQ(ini.ReadFloat("Pagamento_Cupom00", "ValorPago", 0), 10);
    EXPECT_EQ(ini.ReadFloat("Pagamento_Cupom01", "ValorPago", 0), 20);
    EXPECT_EQ(ini.ReadFloat("Pagamento_Cupom02", "ValorPago", 0), -2);
    EXPECT_EQ(ini.ReadFloat("Item_Cupom000", "Qtd", -1), 0);
    EXPECT_EQ(ini.ReadFloat("Item_Cupom001", "ValorUnit", 0), 30);
    // The cancelled coupons counted: a cancellation noted before a stop is found done.
    const QString cancelados = Ecf.NumCFC();
    EXPECT_EQ(Substituicoes([&] { Driver().CancelaCupom(0); }), 1);
    EXPECT_EQ(Ecf.NumCFC().toInt(), cancelados.toInt() + 1);
}

// A cash receipt stays an open cash receipt through its payment, also for the printer
// started again on its state file: a till stopped there cancels it as a receipt, never as
// a coupon.
TEST_F(EmuladorNaoFiscal, ComprovanteNaoFiscalEmPagamentoSegueNaoFiscal)
{
    Ativa();
    QByteArray suprimento = "SUPRIMENTO";
    Driver().ProgramaComprovanteNaoFiscal(suprimento, "+", "");
    Driver().AbreNaoFiscal("", "", "");
    Driver().RegistraItemNaoFiscal("01", 50, "");
    EXPECT_EQ(Driver().Estado(), estNaoFiscal);
    Driver().SubtotalizaNaoFiscal(0, "");
    EXPECT_EQ(Driver().Estado(), estNaoFiscal);
    Driver().EfetuaPagamentoNaoFiscal("01", 20, "", false);
    EXPECT_EQ(Driver().Estado(), estNaoFiscal);

    Ecf.Desativar();
    Ativa();
    EXPECT_EQ(Ecf.Estado(), estNaoFiscal);
    Driver().CancelaNaoFiscal();
    EXPECT_EQ(Ecf.Estado(), estLivre);
    EXPECT_DOUBLE_EQ(Driver().FormasPagamentoNaoFiscal().at(0).TotalDia, 0);

    // A receipt paid in full and closed leaves the printer free; a coupon's payment is a
    // coupon's.
    Driver().AbreNaoFiscal("", "", "");
    Driver().RegistraItemNaoFiscal("01", 50, "");
    Driver().SubtotalizaNaoFiscal(0, "");
    Driver().EfetuaPagamentoNaoFiscal("01", 50, "", false);
    Driver().FechaNaoFiscal("", 0);
    EXPECT_EQ(Driver().Estado(), estLivre);
    Ecf.AbreCupom();
    Vende("789", "01", 1, 10);
    Driver().SubtotalizaCupom(0, "");
    EXPECT_EQ(Driver().Estado(), estPagamento);
}

TEST_F(EmuladorNaoFiscal, TabelasEGravacaoQueFalha)
{
    Ativa();
    for (const char* texto : {"F", "FF", "F1"}) {
        QString t = QString::fromLatin1(texto);
        EXPECT_EQ(Driver().AchaICMSAliquota(t), nullptr);
        EXPECT_EQ(t, "01") << texto;
    }
    TZIVoECFFormaPagamento* f = Driver().AchaFPGDescricao("VALE", true, true, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Indice(), "02");
    EXPECT_EQ(f->Descricao(), "VALE                ");

    // A state file that cannot be written (a folder in its place: the tests run as root,
    // for whom no mode forbids writing): the item the detail memory took stands, printed;
    // the next one is refused before anything is recorded or printed, until the state
    // file is written again (first thing at the next command).
    Ecf.AbreCupom();
    const QString ini = Arquivo("ZIVoECF001.INI");
    TesteAmbiente::Apaga(ini);
    QDir().mkpath(ini);
    Novo();
    Vende("1", "01", 1, 5);
    EXPECT_TRUE(Novo().contains("PRODUTO 1"));
    EXPECT_EQ(Driver().ItensCupom().size(), 1);
    EXPECT_NE(MensagemDe([&] { Vende("2", "01", 1, 7); }), "<nada>");
    EXPECT_FALSE(Novo().contains("PRODUTO 2"));
    EXPECT_EQ(Driver().ItensCupom().size(), 1);
    EXPECT_DOUBLE_EQ(Driver().Subtotal(), 5);
    TesteAmbiente::Apaga(ini);
    Vende("2", "01", 1, 7);
    EXPECT_TRUE(Novo().contains("PRODUTO 2"));
    EXPECT_EQ(TIniFile(ini).ReadString("Item_Cupom001", "Descricao"), "PRODUTO 2");
}
}  // namespace

namespace {
TEST_F(EmuladorNaoFiscal, RelogioAtrasadoRecusaDocumentos)
{
    Ativa();
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0)));
    EXPECT_EQ(MensagemDe([&] { Driver().AbreCupom(); }),
              QString::fromUtf8("Erro ! A Data da Impressora: 13/12/2026é maior do que a Data atual: 12/12/2026"));
    EXPECT_EQ(Driver().NumCupom(), "000000");
    EXPECT_EQ(Driver().Estado(), estLivre);
    QString t = QStringLiteral("T7");
    Driver().AchaICMSAliquota(t);
    EXPECT_TRUE(t.startsWith(u"T07") || t == u"07") << t.toStdString();
}
}  // namespace

namespace {

// The printed lines with their blanks run together ("Reducoes Z: 0001").
QStringList Linhas(const QByteArray& Impresso)
{
    QStringList r;
    for (const QByteArray& l : Impresso.split('\n'))
        r << QString::fromLatin1(l).remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f]"))).simplified();
    return r;
}

// The INI-like text of the Z data as a map "[section] key" -> value.
QMap<QString, QString> Dados(const QString& Texto)
{
    QMap<QString, QString> r;
    QString secao;
    for (const QString& l : Texto.split(QStringLiteral("\r\n"))) {
        if (l.startsWith(u'['))
            secao = l;
        else if (l.contains(QStringLiteral(" = ")))
            r.insert(secao + u' ' + l.section(QStringLiteral(" = "), 0, 0), l.section(QStringLiteral(" = "), 1));
    }
    return r;
}

// A subtotal discount or surcharge is spread over the live items to the cent: the rates'
// totals, the coupon's total and the Z's total are one amount (1,50 over 20,00 at 18 %,
// 11,00 FF and 19,35 at 7 % was 1,51 on the rates when each share was rounded apart).
TEST_F(EmuladorNaoFiscal, DescontoEAcrescimoNoSubtotalAoCentavo)
{
    Ativa();
    Driver().ProgramaAliquota(18, u'T', "");
    Driver().ProgramaAliquota(7, u'T', "");
    struct Caso {
        double Valor;
        const char* Total;
        double Aliquota18, FF, Aliquota7;
    } casos[] = {
        {1.5, "51,85", 20.61, 11.32, 19.92},   // the cents left go to the greatest rate total
        {-2, "48,35", 19.19, 10.57, 18.59},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Valor);
        const double gt = Driver().GrandeTotal();
        Ecf.AbreCupom();
        Vende("1", "04", 2, 10);
        Vende("2", "01", 2, 5.5);
        Vende("3", "05", 1.5, 12.9);
        Vende("4", "05", 1, 3);
        Driver().CancelaItemVendido(4);
        Driver().SubtotalizaCupom(c.Valor, "");
        Driver().EfetuaPagamento("01", 60, "", false, 0);
        Driver().FechaCupom("", 0);
        const QList<TZIVoECFNaoFiscalAliquota>& a = Driver().AliquotasNaoFiscal();
        EXPECT_DOUBLE_EQ(a.at(3).TotalDia, c.Aliquota18);
        EXPECT_DOUBLE_EQ(a.at(0).TotalDia, c.FF);
        EXPECT_DOUBLE_EQ(a.at(4).TotalDia, c.Aliquota7);
        double itens = 0;
        for (const TZIVoECFNaoFiscalItemCupom& i : Driver().ItensCupom())
            itens += i.BaseICMS;
        EXPECT_DOUBLE_EQ(ArredondaDecimais(itens, 2, raMeioAcima), Driver().Subtotal());
        // The grand total grows by the gross sale, the cancelled item included.
        EXPECT_DOUBLE_EQ(Driver().GrandeTotal(), gt + 53.35);
        Novo();
        Driver().ReducaoZ(QDateTime());
        const QStringList z = Linhas(Novo());
        EXPECT_TRUE(z.contains(QStringLiteral("T O T A L R$ ") + c.Total)) << z.join('\n').toStdString();
        EXPECT_TRUE(z.contains("Venda Bruta Diaria: 53,35"));
        EXPECT_TRUE(z.contains("Total Cancelado R$ 3,00"));
        EXPECT_TRUE(z.contains(c.Valor > 0 ? "Total Acrescimos R$ 1,50" : "Total Descontos R$ 2,00"));
        RelogioTeste().Ajusta(Agora().addDays(1));
        Driver().LeituraX();
    }
}

// The emulator keeps its Z's as a fiscal printer keeps them: each Z numbered, the day's
// first COO, the grand total and the day's totals reported before and after it, kept in
// the state file across activations, and read back from its fiscal memory.
TEST_F(EmuladorNaoFiscal, ReducoesZNaMemoriaFiscal)
{
    Ativa();
    Driver().ProgramaAliquota(18, u'T', "");
    EXPECT_EQ(Driver().DadosUltimaReducaoZ(), QString());
    EXPECT_FALSE(Driver().DataHoraUltimaReducaoZ().isValid());
    // Day 1: a coupon, a withdrawal and a top-up, a coupon cancelled.
    Ecf.AbreCupom();
    Vende("1", "04", 1, 100);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 150, "", false, 0);
    Driver().FechaCupom("", 0);
    Driver().Sangria(30, "COFRE", "SANGRIA", "DINHEIRO", 0);
    Driver().Suprimento(20, "TROCO", "SUPRIMENTO", "DINHEIRO", 0);
    Ecf.AbreCupom();
    Vende("2", "03", 1, 7.5);
    Driver().CancelaCupom(0);
    EXPECT_EQ(Driver().NumCRZ(), "0000");
    EXPECT_EQ(Driver().NumCOOInicial(), "000001");
    // Before the Z: the data of the Z to come, counters as they stand.
    const QMap<QString, QString> antes = Dados(Driver().DadosReducaoZ());
    EXPECT_EQ(antes.value("[ECF] NumCRZ"), "000000");
    EXPECT_EQ(antes.value("[ECF] NumCOO"), "000004");
    EXPECT_EQ(antes.value("[ECF] NumCOOInicial"), "000001");
    EXPECT_EQ(antes.value("[ECF] DataMovimento"), "13/12/26");
    EXPECT_EQ(antes.value("[Totalizadores] VendaBruta"), "107,50");
    EXPECT_EQ(antes.value("[Totalizadores] TotalCancelamentos"), "7,50");
    EXPECT_EQ(antes.value("[Aliquotas] 04T1800"), "100,00");
    EXPECT_EQ(antes.value("[MeiosDePagamento] 01_DINHEIRO"), "100,00");
    // The kinds are programmed as the withdrawal and the top-up find them, padded to 20.
    EXPECT_EQ(antes.value("[NaoFiscais] 01_" + QStringLiteral("SANGRIA").leftJustified(20)), "30,00");
    EXPECT_EQ(antes.value("[NaoFiscais] 02_" + QStringLiteral("SUPRIMENTO").leftJustified(20)), "20,00");
    EXPECT_EQ(antes.value("[OutrasICMS] TotalIsencao"), "0,00");
    Novo();
    Driver().ReducaoZ(QDateTime());
    const QStringList z1 = Linhas(Novo());
    for (const char* l : {"Reducoes Z: 0001", "COO do Primeiro Cupom: 000001", "COO do Ultimo Cupom: 000005",
                          "01 DINHEIRO 100,00", "Troco R$ 50,00", "01 SANGRIA 30,00", "02 SUPRIMENTO 20,00"})
        EXPECT_TRUE(z1.contains(QString::fromLatin1(l))) << l << "\n" << z1.join('\n').toStdString();
    const QMap<QString, QString> dia1 = Dados(Driver().DadosUltimaReducaoZ());
    EXPECT_EQ(dia1.value("[ECF] NumCRZ"), "000001");
    EXPECT_EQ(dia1.value("[ECF] NumCOO"), "000005");
    EXPECT_EQ(dia1.value("[ECF] DataMovimento"), "13/12/26");
    EXPECT_TRUE(dia1.value("[ECF] DataHoraEmissao").startsWith("13/12/26 ")) << dia1.value("[ECF] DataHoraEmissao").toStdString();
    EXPECT_EQ(dia1.value("[Totalizadores] VendaBruta"), "107,50");
    EXPECT_EQ(dia1.value("[Totalizadores] GrandeTotal"), "107,50");
    EXPECT_EQ(dia1.value("[Aliquotas] 04T1800"), "100,00");
    EXPECT_EQ(Driver().DataHoraUltimaReducaoZ().date(), QDate(2026, 12, 13));
    EXPECT_EQ(Driver().NumCRZ(), "0001");

    // Day 2, the printer started again: the X reading opens the day (its COO the first).
    Ecf.Desativar();
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 14), QTime(9, 0, 0)));
    Ativa();
    EXPECT_EQ(Driver().Estado(), estRequerX);
    EXPECT_EQ(Driver().NumCRZ(), "0001");
    Driver().LeituraX();
    Ecf.AbreCupom();
    Vende("3", "04", 3, 10);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 30, "", false, 0);
    Driver().FechaCupom("", 0);
    Novo();
    Driver().ReducaoZ(QDateTime());
    const QStringList z2 = Linhas(Novo());
    for (const char* l : {"Reducoes Z: 0002", "COO do Primeiro Cupom: 000006", "Totalizador Geral: 137,50"})
        EXPECT_TRUE(z2.contains(QString::fromLatin1(l))) << l << "\n" << z2.join('\n').toStdString();

    // Day 3 never closed: its Z made on day 4 is the day 3's, and day 4 starts with it.
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0)));
    Driver().LeituraX();
    Ecf.AbreCupom();
    Vende("4", "04", 1, 5);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 5, "", false, 0);
    Driver().FechaCupom("", 0);
    RelogioTeste().Ajusta(QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
    EXPECT_EQ(Driver().Estado(), estRequerZ);
    Driver().ReducaoZ(QDateTime());
    EXPECT_EQ(Driver().Estado(), estLivre);
    const QMap<QString, QString> dia3 = Dados(Driver().DadosUltimaReducaoZ());
    EXPECT_EQ(dia3.value("[ECF] NumCRZ"), "000003");
    EXPECT_EQ(dia3.value("[ECF] DataMovimento"), "15/12/26");
    EXPECT_EQ(dia3.value("[ECF] NumCOOInicial"), "000009");
    EXPECT_EQ(Driver().DataMovimento().date(), QDate(2026, 12, 16));
    EXPECT_EQ(Driver().NumCOOInicial(), "000012");

    // The fiscal memory, by Z counters and by movement days; printing it is a document
    // of its own.
    QStringList lmf;
    Driver().LeituraMemoriaFiscalSerial(1, 2, lmf, true);
    QStringList lidas;
    for (const QString& l : lmf)
        lidas << l.simplified();
    for (const char* l : {"CRZ: 0001", "Data do Movimento: 13/12/2026", "Venda Bruta: 107,50", "CRZ: 0002",
                          "Data do Movimento: 14/12/2026", "Reducoes Z: 0002", "Venda Bruta: 137,50"})
        EXPECT_TRUE(lidas.contains(QString::fromLatin1(l))) << l << "\n" << lidas.join('\n').toStdString();
    EXPECT_FALSE(lidas.contains("CRZ: 0003"));
    Driver().LeituraMemoriaFiscalSerial(QDateTime(QDate(2026, 12, 15), QTime()), QDateTime(QDate(2026, 12, 31), QTime()),
                                        lmf, false);
    EXPECT_TRUE(lmf.join('\n').simplified().contains("CRZ: 0003")) << lmf.join('\n').toStdString();
    EXPECT_FALSE(lmf.join('\n').simplified().contains("CRZ: 0002"));
    const QString coo = Driver().NumCupom();
    Novo();
    Driver().LeituraMemoriaFiscal(1, 3, false);
    EXPECT_TRUE(Linhas(Novo()).contains("LEITURA DA MEMORIA FISCAL COMPLETA"));
    EXPECT_EQ(Driver().NumCupom().toInt(), coo.toInt() + 1);

    // Every Z is in the state file.
    Ecf.Desativar();
    Ativa();
    ASSERT_EQ(Driver().MemoriaFiscal().size(), 3);
    EXPECT_EQ(Driver().MemoriaFiscal().at(1).CRZ, 2);
    EXPECT_DOUBLE_EQ(Driver().MemoriaFiscal().at(1).GrandeTotal, 137.5);
}

// A withdrawal and a top-up go to their own totalisers: the payment methods count the
// day's sales net of change.
TEST_F(EmuladorNaoFiscal, SangriaESuprimentoForaDosMeiosDePagamento)
{
    Ativa();
    Driver().Suprimento(100, "", "SUPRIMENTO", "DINHEIRO", 0);
    Ecf.AbreCupom();
    Vende("1", "02", 1, 23.36);
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento("01", 50, "", false, 0);
    Driver().FechaCupom("", 0);
    Novo();
    Driver().Sangria(30, "COFRE", "SANGRIA", "DINHEIRO", 0);
    const QStringList sangria = Linhas(Novo());
    EXPECT_TRUE(sangria.contains("001 SANGRIA 30,00")) << sangria.join('\n').toStdString();
    EXPECT_TRUE(sangria.contains("COFRE"));
    EXPECT_FALSE(sangria.join('\n').contains("DINHEIRO"));
    EXPECT_EQ(Driver().Estado(), estLivre);
    EXPECT_DOUBLE_EQ(Driver().FormasPagamentoNaoFiscal().at(0).TotalDia, 23.36);
    const QMap<QString, QString> z = Dados(Driver().DadosReducaoZ());
    EXPECT_EQ(z.value("[MeiosDePagamento] 01_DINHEIRO"), "23,36");
    EXPECT_EQ(z.value("[Totalizadores] TotalTroco"), "26,64");
    EXPECT_EQ(z.value("[Totalizadores] TotalNaoFiscal"), "130,00");
    EXPECT_EQ(z.value("[Totalizadores] TotalCancelamentos"), "0,00");
}

}  // namespace
