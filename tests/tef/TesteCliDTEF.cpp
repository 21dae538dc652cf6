// The DTEF client against the fake library: start-up, the sale functions, the response
// built from the logs, the administrative functions and the confirmations.
#include "ClienteTEFTeste.h"

#include "Ambiente.h"
#include "Caminhos.h"
#include "IniFile.h"
#include "RelogioTeste.h"
#include "ZIVoTEFDCliDTEF.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A short log of the library: card kind at 11, date and time from 14, payment form at
// 112, withdrawal at 215.
QString LogCurto(const QString& Tipo, const QString& Forma, const QString& Saque)
{
    // Ten filler characters put the three-letter kind at 11 and the date at 14: 15032024101530 is
    // 15 March 2024, 10:15:30.
    QString l = QStringLiteral("0000000000") + Tipo + QStringLiteral("15032024101530");
    // Padding to 111 characters makes the form start at 112, counted from 1; the same goes for 214
    // and 215 below. Texts already longer would not be cut, so Tipo must keep its three letters
    // and Forma its two.
    l = l.leftJustified(111, u'0') + Forma;
    l = l.leftJustified(214, u'0') + Saque;
    return l;
}

// Drives the client through a fake library that writes each call to a log and takes its behaviour
// from a config file. A test writes the config with Configura, queues menu items and card types,
// runs the component and compares Chamadas with the calls expected.
class CliDTEF : public ClienteTEF {
protected:
    void SetUp() override
    {
        ClienteTEF::SetUp();
        fLogLib = fPasta + QStringLiteral("/dposdrv.log");
        fConfig = fPasta + QStringLiteral("/config.txt");
        // The fake library learns its two files from the environment, so both names are set before
        // a test starts the client.
        qputenv("PDV_FAKE_LIB_LOG", QFile::encodeName(fLogLib));
        qputenv("PDV_FAKE_LIB_CONFIG", QFile::encodeName(fConfig));
        Biblioteca(QStringLiteral(PDV_VENDORLIBS_DIR "/DPOSDRV.DLL"));
        fCli = static_cast<TZIVoTEFDCliDTEF*>(fTEFD->TEFCliDTEF());
        fCli->SetArqLOG(fPasta + QStringLiteral("/LOG.TXT"));
        // The trailing slash matters: the receipt name is appended directly, giving for instance
        // 102030.001, with the terminal number as its extension.
        fCli->SetArqResp(fPasta + u'/');
        fCli->SetNumeroTerminal(QStringLiteral("001"));
        fCli->OnExibeMenu = [this](const QString& Titulo, const QStringList& Opcoes, int& Item, bool& Voltar) {
            fMenus << Titulo + QStringLiteral(": ") + Opcoes.join(u'|');
            // Each menu takes the next queued item, and -1 once the queue is empty. The value -99
            // is this fixture's own mark for going back instead of choosing.
            const int r = fItens.isEmpty() ? -1 : fItens.takeFirst();
            if (r == -99)
                Voltar = true;
            else
                Item = r;
        };
        // Without a queued type the card is of type 1, so tests that don't care about the kind
        // need not set one.
        fCli->OnObtemInformacao = [this](int& Item) { Item = fTiposCartao.isEmpty() ? 1 : fTiposCartao.takeFirst(); };
        fTEFD->Identificacao().SetNomeAplicacao(QStringLiteral("QUELLVARPDV"));
        fTEFD->Identificacao().SetVersaoAplicacao(QStringLiteral("310"));
        fTEFD->SetAutoFinalizarCupom(false);
        Configura({});
    }
    void TearDown() override
    {
        // The component goes first, while the variables and the ini file it was started with still
        // exist. The ini lies in the program folder, outside the folder of the test, and would
        // otherwise redirect the library for whatever runs next.
        ClienteTEF::TearDown();
        TesteAmbiente::Apaga(PastaPrograma() + QStringLiteral("Bibliotecas.ini"));
        qunsetenv("PDV_FAKE_LIB_LOG");
        qunsetenv("PDV_FAKE_LIB_CONFIG");
    }

    void Biblioteca(const QString& Arquivo)
    {
        // Maps the library's name to the file to load, which lets a test put another build in its
        // place before starting the client.
        TIniFile(PastaPrograma() + QStringLiteral("Bibliotecas.ini"))
            .WriteString(QStringLiteral("Bibliotecas"), TZIVoTEFDCliDTEF::NomeDLL, Arquivo);
    }
    void Configura(const QStringList& Linhas)
    {
        // The first line of a key counts: the ones given go before the defaults.
        TesteAmbiente::EscreveArquivo(fConfig, (Linhas + QStringList{QStringLiteral("Pasta=") + fPasta,
                                                                     QStringLiteral("Terminal=001"),
                                                                     QStringLiteral("Comprovante=COMPROVANTE\\nLINHA 2")})
                                                   .join(u'\n')
                                                   .toUtf8());
    }
    QStringList Chamadas() const
    {
        return QString::fromLatin1(TesteAmbiente::LeArquivo(fLogLib)).split(u'\n', Qt::SkipEmptyParts);
    }
    void Inicializa()
    {
        fTEFD->Inicializar(gpCliDTEF);
        // Drops the start-up calls, so that Chamadas begins with those of the test.
        TesteAmbiente::Apaga(fLogLib);
    }

    TZIVoTEFDCliDTEF* fCli = nullptr;
    QString fLogLib, fConfig;
    QStringList fMenus;
    QList<int> fItens, fTiposCartao;
};

}  // namespace

TEST_F(CliDTEF, InicializacaoExigeEventosEFuncoes)
{
    // Kept so the handlers can be put back one at a time: with both missing the menu is reported
    // first, and the other only once the menu is there.
    const auto menu = fCli->OnExibeMenu;
    const auto info = fCli->OnObtemInformacao;
    fCli->OnExibeMenu = nullptr;
    fCli->OnObtemInformacao = nullptr;
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->Inicializar(gpCliDTEF); }),
              QStringLiteral("Evento \"OnExibeMenu\" não programado"));
    fCli->OnExibeMenu = menu;
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->Inicializar(gpCliDTEF); }),
              QStringLiteral("Evento \"OnObtemInformacao\" não programado"));
    fCli->OnObtemInformacao = info;
    EXPECT_FALSE(fCli->Inicializado());

    // This build lacks TransacaoCartaoFrota. One missing function is enough to refuse the start,
    // and it is noticed before InicializaDPOS is called, so there is nothing to close.
    Biblioteca(QStringLiteral(PDV_VENDORLIBS_DIR "/sem-frota/DPOSDRV.DLL"));
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->Inicializar(gpCliDTEF); }),
              QStringLiteral("Erro ao carregar a função:TransacaoCartaoFrota de: DPOSDRV.DLL"));
    EXPECT_FALSE(fCli->Inicializado());
    EXPECT_TRUE(Chamadas().filter("InicializaDPOS").isEmpty());
}

TEST_F(CliDTEF, Inicializacao)
{
    fTEFD->Inicializar(gpCliDTEF);
    EXPECT_TRUE(fCli->Inicializado());
    // Name and version are those given in SetUp, sent once right after the library has started.
    EXPECT_EQ(Chamadas(), QStringList({"InicializaDPOS()", "IdentificacaoAutomacaoComercial(QUELLVARPDV|310|10)"}));
    fTEFD->DesInicializar(gpCliDTEF);
    EXPECT_EQ(Chamadas().last(), QStringLiteral("FinalizaDPOS()"));
    EXPECT_FALSE(fCli->Inicializado());
}

TEST_F(CliDTEF, VendaPorTipoDeCartao)
{
    const struct {
        int Tipo;
        QString Log;
        QString Chamada;
        QString Modalidade, Nome;
        double Saque;
    } casos[] = {
        {1, LogCurto("CCR", "AV", "000000000000"), "TransacaoCartaoCredito(000000005780|000123|102030)", "0200",
         "Cartão de Crédito", 0},
        {2, LogCurto("CDB", "PD", "000000002000"), "TransacaoCartaoDebito(000000005780|000123|102030)", "0101",
         "Cartão de Débito", 20},
        {3, LogCurto("CCV", "XX", "000000002000"), "TransacaoCartaoVoucher(000000005780|000123|102030)", "03",
         "Cartão tipo Voucher", 0},
        {10, LogCurto("FRT", "PC", ""), "TransacaoCartaoFrota(000000005780|000123|102030)", "9903", "Outros Cartões", 0},
        {5, LogCurto("CHQ", "PS", ""), "TransacaoCheque(000000005780|000123|102030|00|000|00000000|000)", "0002",
         "Cheque", 0},
    };
    Inicializa();
    fEventos->SubTotal = QStringLiteral("57,80");
    // The first two digits of the payment kind follow the card and the last two the form: CCR with
    // AV gives 02 and 00, CDB with PD gives 01 and 01. An unknown form such as XX adds nothing,
    // which leaves 03 for the voucher. Its log also holds 2000 as withdrawal, but only the debit
    // card may count it.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Chamada.toStdString());
        fTEFD->RespostasPendentes().Clear();
        TesteAmbiente::Apaga(fLogLib);
        // The NSU and the name of the receipt file both follow the clock, so it goes back before
        // each sale to give 102030 again.
        RelogioTeste().Ajusta(QDateTime(TRelogioTeste::Inicio().date(), QTime(10, 20, 30)));
        Configura({QStringLiteral("LogCurto=") + c.Log});
        fTiposCartao = {c.Tipo};
        ASSERT_TRUE(fTEFD->CRT(57.80, QStringLiteral("02"), QStringLiteral("123")));
        // The amount is sent as twelve digits of cents and the document is padded to six. The logs
        // are fetched only after the transaction, first the short one and then the extended one,
        // as both describe the last sale.
        EXPECT_EQ(Chamadas(), QStringList({c.Chamada, "ObtemLogUltimaTransacao()",
                                           "ObtemLogUltimaTransacao(LOGESTENDIDO)"}));
        ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 1);
        TZIVoTEFDResp& r = *fTEFD->RespostasPendentes()[0];
        EXPECT_NE(dynamic_cast<TZIVoTEFDRespCliDTEF*>(&r), nullptr);
        EXPECT_EQ(r.NSU(), QStringLiteral("102030"));
        EXPECT_EQ(r.ModalidadePagto(), c.Modalidade);
        EXPECT_EQ(r.ModalidadeExtenso(), c.Nome);
        EXPECT_EQ(r.Rede(), QString::number(c.Tipo));
        // Comes from the short log and not from the test's clock, which stands at 10:20:30.
        EXPECT_EQ(r.DataHoraTransacaoComprovante(), QDateTime(QDate(2024, 3, 15), QTime(10, 15, 30)));
        EXPECT_EQ(r.ImagemComprovante1aVia(), QStringList({"COMPROVANTE", "LINHA 2"}));
        EXPECT_TRUE(r.ImagemComprovante2aVia().isEmpty());
        EXPECT_DOUBLE_EQ(r.Saque(), c.Saque);
        // A withdrawal is added to the amount sold: on the debit card 57.80 + 20.00 = 77.80.
        EXPECT_DOUBLE_EQ(r.ValorTotal(), 57.80 + c.Saque);
        // Trimmed because a missing field reads as one blank, not as empty text.
        EXPECT_EQ(r.Conteudo().LeInformacao(130, 0).AsString().trimmed(), c.Saque > 0 ? "2000" : "");
        // The sale's receipt file stays.
        EXPECT_TRUE(QFileInfo::exists(fPasta + QStringLiteral("/102030.001")));
    }
}

TEST_F(CliDTEF, DescontoDoLogEstendido)
{
    Inicializa();
    fEventos->SubTotal = QStringLiteral("57,80");
    // The discount sits after 50 characters of the extended log, as twelve digits of cents: 500 is
    // 5.00, and 57.80 - 5.00 = 52.80 is left as the total.
    Configura({QStringLiteral("LogCurto=") + LogCurto("CCR", "AV", ""),
               QStringLiteral("LogEstendido=") + QString(50, u'0') + QStringLiteral("000000000500")});
    ASSERT_TRUE(fTEFD->CRT(57.80, QStringLiteral("02"), QStringLiteral("123")));
    TZIVoTEFDResp& r = *fTEFD->RespostasPendentes()[0];
    EXPECT_EQ(r.Conteudo().LeInformacao(135, 0).AsString(), QStringLiteral("500"));
    EXPECT_DOUBLE_EQ(r.Desconto(), 5.0);
    EXPECT_DOUBLE_EQ(r.ValorTotal(), 52.80);
}

TEST_F(CliDTEF, ComprovanteSemTerminalNaPastaDoPrograma)
{
    // Without a folder the receipt is looked for next to the program, and without a terminal its
    // name ends in a bare dot. The fake needs the same two settings, or it would write the file
    // elsewhere.
    fCli->SetArqResp(QString());
    fCli->SetNumeroTerminal(QString());
    Configura({QStringLiteral("LogCurto=") + LogCurto("CCR", "AV", ""), QStringLiteral("Pasta=") + PastaPrograma(),
               QStringLiteral("Terminal=")});
    Inicializa();
    fEventos->SubTotal = QStringLiteral("10,00");
    // Sets the digits of the file name expected below, 101530.
    RelogioTeste().Ajusta(QDateTime(TRelogioTeste::Inicio().date(), QTime(10, 15, 30)));
    ASSERT_TRUE(fTEFD->CRT(10.00, QStringLiteral("02"), QString()));
    const QString arquivo = PastaPrograma() + QStringLiteral("101530.");
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    // Lies outside the folder of the test, so nothing else removes it.
    TesteAmbiente::Apaga(arquivo);
    // An empty document becomes the sequence number.
    EXPECT_EQ(fTEFD->RespostasPendentes()[0]->DocumentoVinculado().toInt(), fTEFD->RespostasPendentes()[0]->ID());
}

TEST_F(CliDTEF, FalhasDaTransacao)
{
    Inicializa();
    fEventos->SubTotal = QStringLiteral("57,80");
    const struct {
        QString Config;
        QList<int> Tipos;
        QString Mensagem;
    } casos[] = {
        {"TransacaoCartaoCredito=5", {1}, "Retorno DTEF -> 5"},
        {"", {0}, "Tipo de cartão não informado"},
        {"SemArquivo=TransacaoCartaoCredito", {1}, "Arquivo: \r\n" + fPasta + "/102030.001\r\nnão encontrado"},
    };
    // Three ways to fail: the library returns a code, no card type is chosen, or the call succeeds
    // but leaves no receipt file. Each must raise EZIVoTEFDErro or a class derived from it, and
    // leave nothing pending.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Mensagem.toStdString());
        RelogioTeste().Ajusta(QDateTime(TRelogioTeste::Inicio().date(), QTime(10, 20, 30)));
        Configura({c.Config});
        fTiposCartao = c.Tipos;
        EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->CRT(57.80, QStringLiteral("02"), QStringLiteral("123")); }),
                  c.Mensagem);
        EXPECT_TRUE(fTEFD->RespostasPendentes().Vazia());
    }
    EXPECT_EQ(MensagemDe<EZIVoTEFDErro>([&] { fTEFD->CHQ(10, QStringLiteral("02")); }),
              QStringLiteral("Retorno DTEF -> -1"));
}

TEST_F(CliDTEF, FuncoesAdministrativas)
{
    const struct {
        QList<int> Itens;
        QStringList Chamadas;
        bool Imprime;
    } casos[] = {
        {{2}, {"TransacaoReimpressaoCupom()", "ConfirmaCartaoCredito(102030)", "FinalizaTransacao()"}, true},
        {{0}, {"TransacaoCancelamentoPagamento()", "ConfirmaCartaoCredito(654321)", "FinalizaTransacao()"}, true},
        {{3}, {"TransacaoResumoVendas(102030)", "ConfirmaCartaoCredito(102030)", "FinalizaTransacao()"}, true},
        {{1}, {"TransacaoConsultaParcelas(102030)", "ConfirmaCartaoCredito(102030)", "FinalizaTransacao()"}, true},
        {{-99, 4}, {"TransacaoResgatePremio(000000|102030)"}, false},
    };
    Inicializa();
    // The items are positions in the menu, counted from 0. The first four functions print the
    // receipt, confirm and close the transaction; redeeming a prize does neither. In the last case
    // going back shows the menu again, which is why two menus are expected for one operation.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Chamadas.first().toStdString());
        TesteAmbiente::Apaga(fLogLib);
        fEventos->Registro.clear();
        fMenus.clear();
        RelogioTeste().Ajusta(QDateTime(TRelogioTeste::Inicio().date(), QTime(10, 20, 30)));
        // A cancellation confirms the number the library hands back, not the one made from the
        // clock, and without the XYZ tail: 654321.
        Configura({QStringLiteral("Cancelado=654321XYZ")});
        fItens = c.Itens;
        EXPECT_TRUE(fTEFD->ADM(gpCliDTEF));
        EXPECT_EQ(Chamadas(), c.Chamadas);
        EXPECT_EQ(fMenus.size(), c.Itens.size());
        EXPECT_EQ(fMenus.first(), QStringLiteral("Selecione a operação desejada: Cancelamento|Consulta de Parcelas|"
                                                 "Reimpressão|Resumo das Vendas|Resgate de Prêmios"));
        EXPECT_EQ(fEventos->Registros("ImprimeVia"),
                  c.Imprime ? QStringList({"ImprimeVia trGerencial 1: COMPROVANTE|LINHA 2"}) : QStringList());
        // The receipt file and the backup are only needed while the function runs; one left behind
        // would look like an unfinished operation.
        EXPECT_FALSE(QFileInfo::exists(fPasta + QStringLiteral("/ULTIMO.PRN")));
        EXPECT_TRUE(fCli->ArquivosBackup().isEmpty());
    }
    // Back to the menu with item 30 ends the operation.
    fItens = {-99};
    // Sets both the item and the flag. With 30 going back leaves the operation with false, whereas
    // the -99 case above, which leaves the item alone, returned to the menu.
    fCli->OnExibeMenu = [](const QString&, const QStringList&, int& Item, bool& Voltar) {
        Item = 30;
        Voltar = true;
    };
    EXPECT_FALSE(fTEFD->ADM(gpCliDTEF));
}

TEST_F(CliDTEF, ConfirmacaoDeDoisCartoes)
{
    Inicializa();
    // The two sales of 40.00 and 60.00 add up to this amount, so the first leaves a balance for
    // the second card.
    fEventos->SubTotal = QStringLiteral("100,00");
    Configura({QStringLiteral("LogCurto=") + LogCurto("CCR", "AV", "")});
    ASSERT_TRUE(fTEFD->CRT(40.00, QStringLiteral("02"), QStringLiteral("123")));
    // The NSU follows the clock; a minute later the second sale gets one of its own, and the two
    // confirmations can be told apart.
    RelogioTeste().Avanca(60000);
    ASSERT_TRUE(fTEFD->CRT(60.00, QStringLiteral("02"), QStringLiteral("123")));
    ASSERT_EQ(fTEFD->RespostasPendentes().Count(), 2);
    const QString nsu1 = fTEFD->RespostasPendentes()[0]->NSU(), nsu2 = fTEFD->RespostasPendentes()[1]->NSU();
    TesteAmbiente::Apaga(fLogLib);
    fTEFD->ConfirmarTransacoesPendentes();
    // One confirmation for each card, in the order of the sales, then a single closing for both.
    // Closing after the first would end the library's transaction with the second still
    // unconfirmed.
    EXPECT_EQ(Chamadas(), QStringList({"ConfirmaCartaoCredito(" + nsu1 + ")", "ConfirmaCartaoCredito(" + nsu2 + ")",
                                       "FinalizaTransacao()"}));
}

TEST_F(CliDTEF, DesfazerEConfirmacaoRecusada)
{
    Inicializa();
    fEventos->SubTotal = QStringLiteral("57,80");
    Configura({QStringLiteral("LogCurto=") + LogCurto("CCR", "AV", ""), QStringLiteral("ConfirmaCartaoCredito=11")});
    ASSERT_TRUE(fTEFD->CRT(57.80, QStringLiteral("02"), QStringLiteral("123")));
    TesteAmbiente::Apaga(fLogLib);
    // The library answers the confirmation with 11. The operator is told, no exception is raised,
    // and the transaction is still closed.
    fTEFD->ConfirmarTransacoesPendentes();
    EXPECT_EQ(Chamadas(), QStringList({"ConfirmaCartaoCredito(102030)", "FinalizaTransacao()"}));
    EXPECT_EQ(fEventos->Registros("Msg opmOK"), QStringList({"Msg opmOK: Transação não efetuada."}));

    // An unconfirmed one is undone by closing the library's transaction.
    ASSERT_TRUE(fTEFD->CRT(57.80, QStringLiteral("02"), QStringLiteral("123")));
    TesteAmbiente::Apaga(fLogLib);
    // The config still refuses confirmations, which doesn't matter here: undoing closes the
    // transaction without asking for one, and the library gets no separate call to cancel.
    fTEFD->CancelarTransacoesPendentes();
    EXPECT_EQ(Chamadas(), QStringList({"FinalizaTransacao()"}));
}
