/*
 * Drives the fiscal menu and its reading, mirror and file screens through their click handlers,
 * then checks what reached the printer driver, the dialogs, the disk and the log. The fixture puts
 * the recording driver behind the shared printer component and gives it canned answers. A case
 * queues the operator's replies in a dialog script, runs an action and compares the recorded
 * driver calls as text. Where a file is signed, the driver's stub writes the body, the program
 * appends its EAD line and openssl checks it. Globals, key parts and folders outlive a case, so
 * set up and tear down must put them back.
 */
#include "Ambiente.h"
#include "Caminhos.h"
#include "CertificadosPKCS11.h"
#include "DialogosTeste.h"
#include "EAD.h"
#include "ECFGravador.h"
#include "Globais.h"
#include "LogCapturado.h"
#include "RelogioTeste.h"
#include "TesteFiscal.h"
#include "TokenTeste.h"
#include "UConfigConexao.h"
#include "UArquivoMFD.h"
#include "UCaixa.h"
#include "UEspelhoMFD.h"
#include "UIniciaMovimento.h"
#include "ULMFC.h"
#include "ULMFS.h"
#include "UMenuFiscal.h"
#include "Visualizador.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Compared as exact text, so the carriage returns and the doubled spaces count. When the cause is
// known the program puts it after this text, separated by one more carriage return.
const QString FalhaImpressora = QString::fromUtf8(
    "Impressora Bloqueada ou Desligada  ou  Sem Papel  ou Fora de Linha!\rCaso a Impressora esteja ligada, com Papel e "
    "Em Linha\rVerifique se os cabos  estão  devidamente  conectados.");

// Records the folders and files the program opens for the operator.
class TVisualizadorGravador : public Visualizador::TVisualizador {
public:
    // Installing hands back the viewer that was there, and the destructor puts it back. Nested
    // recorders must therefore be destroyed in the reverse order of their creation, as local
    // variables are.
    TVisualizadorGravador() { FAnterior = Visualizador::InstalaVisualizador(this); }
    ~TVisualizadorGravador() override { Visualizador::InstalaVisualizador(FAnterior); }
    void Abre(const QString& Caminho) override { Abertos << Caminho; }
    QStringList Abertos;

private:
    Visualizador::TVisualizador* FAnterior = nullptr;
};

// The fiscal menu and its memory screens offscreen on the recording driver (serial
// BE0123456789, the printer's clock 15/03/2024 22:10:00, COO 1520), the computer's
// clock the tests' one, and the legal-file signer with a key openssl made for the test.
class MenuFiscal : public TesteFiscal {
protected:
    // Order matters here: the base class prepares the data module first, the model is chosen and
    // activated next, and only then is there a driver to give answers to.
    void SetUp() override
    {
        TesteFiscal::SetUp();
        // A fatal assertion inside the base SetUp leaves only that function, so without this test
        // the lines below would go on with a half-prepared data module.
        if (HasFatalFailure())
            return;
        FDataModule->basedados = "FIREBIRD";
        ECF().SetModelo(ecfTeste);
        ECF().Ativar();
        // Points at the driver of the model chosen just above. After another SetModelo it must be
        // fetched again, as FalhasComSuasCausas does.
        G = &Gravador(ECF());
        G->Responde("NumSerie", "BE0123456789")
            .Responde("NumCupom", "1520")
            .Responde("NumGNF", "3")
            .Responde("NumGRG", "4")
            .Responde("NumCDC", "5")
            .Responde("DataHora", QDateTime(QDate(2024, 3, 15), QTime(22, 10, 0)));
        G->MudaMFD(true);
        // Drops what was recorded during the set up, so a case can compare the whole list of
        // calls, or expect it to be empty.
        G->LimpaChamadas();
        // A case may leave the terminal state or the state code changed, for example 3 or "SC";
        // setting both here keeps that from reaching the next case.
        gEstadoTerminal = 0;
        gUFEmpresa = "SP";
    }
    void TearDown() override
    {
        // The patterns cover the signed mirrors and MFD files as well as the key and scratch files
        // that ChaveEAD and ConfereAssinado leave in the program folder.
        for (const QString& f : QDir(PastaPrograma()).entryList({"EspelhoMFD*.txt", "MFD*.txt", "*.pem", "corpo", "sig.bin"}))
            TesteAmbiente::Apaga(PastaPrograma() + f);
        TesteAmbiente::Apaga(PastaDriveC() + "QuellvarPDV");
        // The key parts are static members and outlive the fixture; left filled, they would let a
        // later case sign with this case's key.
        TEAD_Class::ChaveParte1.clear();
        TEAD_Class::ChaveParte2.clear();
        TesteFiscal::TearDown();
    }
    TZIVoECF& ECF() { return *FDataModule->ZIVoECF; }
    QByteArray Sh(const QString& Comando) { return TesteAmbiente::Sh(PastaPrograma(), Comando); }

    // A key of the test's own for the signer; the public half in pub.pem.
    void ChaveEAD()
    {
        Sh("openssl genrsa -out chave.pem 1024 2>/dev/null && openssl rsa -in chave.pem -pubout -out pub.pem 2>/dev/null");
        // openssl prints the modulus as "Modulus=" and hex digits; cut keeps what follows the
        // equals sign, and trimmed drops the line break.
        TEAD_Class::ChaveParte1 = QString::fromLatin1(Sh("openssl rsa -in chave.pem -noout -modulus | cut -d= -f2").trimmed());
        // awk keeps the lines between the privateExponent and prime1 headings, tr joins them
        // without colons or blanks, and sed drops the leading zeros: "00:87:09" becomes "8709".
        // The signer therefore has to accept an exponent with fewer digits than the modulus.
        TEAD_Class::ChaveParte2 = QString::fromLatin1(
            Sh("openssl rsa -in chave.pem -text -noout | awk '/privateExponent/{f=1;next}/prime1/{f=0}f' | tr -d ' :\\n' | "
               "sed 's/^0*//'")
                .trimmed());
    }
    // The file is Corpo followed by one EAD line openssl accepts.
    void ConfereAssinado(const QString& Arquivo, const QByteArray& Corpo)
    {
        // Arquivo is a name inside the program folder. The file is split at the length of Corpo,
        // so a single changed byte in the body fails the check before openssl is asked.
        const QByteArray assinado = TesteAmbiente::LeArquivo(PastaPrograma() + Arquivo);
        ASSERT_TRUE(assinado.startsWith(Corpo)) << Arquivo.toStdString();
        const QByteArray linha = assinado.mid(Corpo.size());
        ASSERT_TRUE(linha.startsWith("EAD")) << Arquivo.toStdString();
        TesteAmbiente::EscreveArquivo(PastaPrograma() + "corpo", Corpo);
        // Skips the three letters "EAD" and turns the hex digits into the raw signature openssl
        // reads. The trim allows for a line break after them.
        TesteAmbiente::EscreveArquivo(PastaPrograma() + "sig.bin", QByteArray::fromHex(linha.mid(3).trimmed()));
        EXPECT_EQ(Sh("openssl dgst -md5 -verify pub.pem -signature sig.bin corpo"), "Verified OK\n");
    }
    // The driver writes Corpo into the program folder when Operacao runs.
    void DriverEscreve(const QString& Operacao, const QString& Arquivo, const QByteArray& Corpo)
    {
        // The lambda keeps its own copies of the name and body because it runs later, when the
        // screen calls the driver, after this function has returned.
        G->Ao(Operacao, [Arquivo, Corpo] { TesteAmbiente::EscreveArquivo(PastaPrograma() + Arquivo, Corpo); });
    }
    // Matches by prefix, so a bare operation name finds its calls whatever their arguments, in the
    // order they were made. An operation whose name starts with another's would be caught as well.
    QStringList Chamadas(const QString& Operacao)
    {
        QStringList l;
        for (const QString& c : G->Chamadas())
            if (c.startsWith(Operacao))
                l << c;
        return l;
    }

    // Being a member, it is built before SetUp selects the test model and destroyed after
    // TearDown.
    TRegistroGravador Registro;
    // Not owned: the fixture only borrows it, and it goes stale when the component changes model.
    TECFGravador* G = nullptr;
};

// Walks one menu through its layout, a printer error, a missing detail memory, the query-only
// state, a modal screen and Esc. Each block has its own dialog script, so replies queued for one
// step are not mixed with those of the next.
TEST_P(MenuFiscal, TelaEBotoes)
{
    auto* menu = new TFMenuFiscal;
    FMenuFiscal = menu;
    EXPECT_EQ(menu->windowTitle(), "Menu Fiscal");
    // The number for a shop that is not a fuel station; a station's menu has two more, as the next
    // case checks.
    EXPECT_EQ(menu->findChildren<QPushButton*>().size(), 20);
    EXPECT_EQ(menu->btnIdentificacaoPafEcf->text(), QString::fromUtf8("Identi&ficação do PAF-ECF"));
    EXPECT_EQ(menu->btnCancela->text(), "Ca&ncela (ESC)");
    EXPECT_TRUE(menu->lblAguarde->text().isEmpty());
    menu->resize(640, 560);
    // The picture is kept for a person to look at; nothing compares it.
    menu->grab().save(TesteAmbiente::PastaArtefatos() + "/menufiscal.png");

    {
        // The X reading; a printer error shows its cause.
        menu->btnLX->click();
        EXPECT_EQ(Chamadas("LeituraX"), QStringList("LeituraX"));
        G->Falha("LeituraX", 0, "sem papel");
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrOk, QString::fromUtf8("A Leitura X não foi impressa.\rsem papel"));
        menu->btnLXClick();
    }
    {
        // No detail memory: nothing opens.
        G->MudaMFD(false);
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrOk, QString::fromUtf8("Função não suportada pelo modelo de ECF utilizado"));
        menu->btnEspelhoMFDClick();
    }
    {
        // The query-only state: the parameters report shows the printer-failure
        // message, the payment means the query-only one.
        gEstadoTerminal = 3;
        TDialogosRoteiro d;
        // The replies are used in the order they are queued, so the parameters report has to be
        // clicked before the payment means.
        d.Mensagem(Dialogs::mrOk, FalhaImpressora).Mensagem(Dialogs::mrOk, "Terminal em Estado Somente Consulta.");
        menu->btnParametrosConfigClick();
        menu->btnMeiosPagtoClick();
        gEstadoTerminal = 0;
    }
    {
        // A screen opens modally and is freed when it closes.
        TDialogosRoteiro d;
        // Stands in for the operator: the function receives the opened dialog and its 0 ends it at
        // once, so the modal call returns and the test goes on.
        d.Form([](QDialog&) { return 0; });
        menu->Button1Click();
        EXPECT_EQ(d.Mostrados().value(0).Titulo, "Registros do PAF-ECF");
        // A null global shows that the screen was destroyed and that no pointer to it was left
        // behind.
        EXPECT_EQ(FRegPafEcf, nullptr);
    }
    // Esc closes the menu; its caller frees it.
    menu->show();
    // sendEvent delivers the key before it returns, so visibility and result can be read straight
    // after without running an event loop.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &esc);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(menu->result(), QDialog::Rejected);
    // Closing by Esc only hides the menu and sets its result. The object is still the caller's to
    // delete, and deleting it also clears the global pointer.
    delete menu;
    EXPECT_EQ(FMenuFiscal, nullptr);
}

// A fuel station's menu opens its totaliser-control and pump-maintenance forms (the C2
// and B2 files), each modally and freed when it closes; another shop's has neither.
TEST_P(MenuFiscal, PostoAbreEncerrantesEManutencaoDeBombas)
{
    // Botao is the object name used to find the button, Tela the class name of the form it must
    // open. Texto is the caption with its & shortcut mark, Titulo the window title.
    struct TCaso {
        const char* Botao;
        const char* Texto;
        const char* Tela;
        const char* Titulo;
    };
    const TCaso casos[] = {{"btnEncerrantes", "Controle de Encerran&tes", "TFEncerrantes", "Controle de Encerrantes"},
                           {"btnManutencaoBombas", "Manutenção de &Bombas", "TFManutencaoBombas", "Manutenção de Bombas"}};
    const int ramo = gRamoEmpresa;
    // Set before the menu is built, because the two extra buttons already exist, or are missing,
    // when the constructor returns: 20 plus 2 gives 22 here, and 20 for the other shop.
    gRamoEmpresa = 3;
    {
        TFMenuFiscal menu;
        EXPECT_EQ(menu.findChildren<QPushButton*>().size(), 22);
        for (const TCaso& c : casos) {
            SCOPED_TRACE(c.Botao);
            auto* botao = menu.findChild<QPushButton*>(QString::fromLatin1(c.Botao));
            // Stops the case here, since the next lines use the pointer.
            ASSERT_NE(botao, nullptr);
            EXPECT_EQ(botao->text(), QString::fromUtf8(c.Texto));
            TDialogosRoteiro d;
            d.Form([](QDialog&) { return 0; }, QString::fromLatin1(c.Tela));
            botao->click();
            EXPECT_EQ(d.Mostrados().value(0).Titulo, QString::fromUtf8(c.Titulo));
        }
    }
    gRamoEmpresa = 1;
    {
        TFMenuFiscal menu;
        EXPECT_EQ(menu.findChildren<QPushButton*>().size(), 20);
        // The members stay null when the buttons are not made, so code that uses them has to test
        // them first.
        EXPECT_EQ(menu.btnEncerrantes, nullptr);
        EXPECT_EQ(menu.btnManutencaoBombas, nullptr);
    }
    gRamoEmpresa = ramo;
}

// The day always has two digits but the month has no leading zero. The last day is the previous
// month's own length: from 31/03/2024 the result is 01/2/2024 to 29/2/2024, a leap year, and from
// 15/01/2025 both month and year go back, to 12/2024.
TEST_P(MenuFiscal, MesAnteriorSemZerosAEsquerda)
{
    const struct {
        QDate Hoje;
        const char* Primeiro;
        const char* Ultimo;
    } casos[] = {
        {QDate(2025, 1, 15), "01/12/2024", "31/12/2024"},
        {QDate(2024, 4, 30), "01/3/2024", "31/3/2024"},
        {QDate(2024, 3, 31), "01/2/2024", "29/2/2024"},
    };
    for (const auto& c : casos) {
        QString primeiro, ultimo;
        TFMenuFiscal::MesAnterior(c.Hoje, primeiro, ultimo);
        EXPECT_EQ(primeiro + " " + ultimo, QString(c.Primeiro) + " " + c.Ultimo);
    }
}

TEST_P(MenuFiscal, EnvioAoFiscoEstoqueEReducaoZ)
{
    // The stock file signed with the test token's certificate, its copy pending, the
    // warning, then the credential message of "SC".
    CertificadosPKCS11::DefineModulo(TokenTeste::Modulo());
    // Leaves the row inserted next as the only one in R01, so the certificate serial and PIN that
    // get read are the test token's.
    Executa("delete from R01");
    Executa("insert into R01 (ID, NOME_PAF_ECF, VERSAO_PAF_ECF, CNPJ_SH, DENOMINACAO_SH, NUMEROCREDENCIAMENTO, "
            "N_SERIE_CERTIFICADO, SENHA_CERTIFICADO) values (1, 'PDV', '1.0', '11222333000181', 'SH', '12345', ?, ?)",
            {TokenTeste::SerieEmpresa(), TokenTeste::PinTeste()});
    // The folder is made beforehand and its files are counted after the sending: exactly one must
    // have been added.
    const QString pendentes = PastaDriveC() + "YELVORN/ESTOQUE_NAO_ENVIADOS";
    QDir().mkpath(pendentes);
    RelogioTeste().Ajusta(QDateTime(QDate(2025, 1, 15), QTime(9, 0)));
    gUFEmpresa = "SC";
    const QString credencial = QString::fromUtf8("Número do credenciamento do PAF-ECF não encontrado!");
    {
        TDialogosRoteiro d;
        // The first message is queued without a text, so the script accepts whatever comes; its
        // content is checked further down, where only the word "ESTOQUE" is required.
        d.Mensagem(Dialogs::mrOk).Mensagem(Dialogs::mrOk, credencial);
        TFMenuFiscal menu;
        menu.Button3Click();
        // Has to be fatal, because the lines below index the first two entries directly.
        ASSERT_EQ(d.Mostrados().size(), 2);
        EXPECT_TRUE(d.Mostrados()[0].Texto.contains("ESTOQUE")) << d.Mostrados()[0].Texto.toStdString();
        EXPECT_EQ(d.Mostrados()[1].Titulo, "Aviso");
        EXPECT_EQ(d.Mostrados()[1].Icone, Dialogs::icErro);
    }
    EXPECT_EQ(QDir(pendentes).entryList(QDir::Files).size(), 1);
    {
        // No Redução Z file pending: only the credential message.
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrOk, credencial);
        TFMenuFiscal menu;
        menu.Button5Click();
    }
    // TearDown removes only the QuellvarPDV folder, so this case clears away its own folder and
    // XML file.
    TesteAmbiente::Apaga(PastaDriveC() + "YELVORN");
    TesteAmbiente::Apaga(PastaPrograma() + "ArquivoComInformacoesDoEstoqueMensaldoEstabelecimento.XML");
    CertificadosPKCS11::DefineModulo(QString());
}

// Generating first empties the target folder of its files, so what matters is when that happens:
// only after both dates and the confirmation. The two stopped runs must leave the old file in
// place, and the full run must remove it but keep the subfolder.
TEST_P(MenuFiscal, ArquivoCAT52)
{
    G->UsaBase("PafMF_GerarCAT52", false);
    const QString pasta = PastaDriveC() + "QuellvarPDV/NFPaulista/";
    // Creates the target folder and a subfolder in one call; the subfolder is there to show that
    // only files are deleted.
    QDir().mkpath(pasta + "sub");
    TesteAmbiente::EscreveArquivo(pasta + "velho.txt", "x");
    // Installed before any button is clicked, so the folder the program opens at the end is
    // recorded and not shown on the desktop.
    TVisualizadorGravador visualizador;
    TFMenuFiscal menu;
    {
        // An empty first date stops without a message; the old file stays.
        TDialogosRoteiro d;
        d.Entrada("");
        menu.Button10Click();
        EXPECT_TRUE(QFile::exists(pasta + "velho.txt"));
    }
    {
        // Not confirmed: nothing deleted, nothing written.
        TDialogosRoteiro d;
        d.Entrada("01/03/2024").Entrada("15/03/2024").Mensagem(Dialogs::mrNo, "Confirma a emissão do Arquivo CAT52 ?");
        menu.Button10Click();
        EXPECT_TRUE(QFile::exists(pasta + "velho.txt"));
        EXPECT_TRUE(Chamadas("PafMF_GerarCAT52").isEmpty());
    }
    TDialogosRoteiro d;
    // Four dialogs in order: the first date, the last date, the confirmation and the success
    // message. The indexes 0 to 3 below follow that order.
    d.Entrada("01/03/2024").Entrada("15/03/2024").Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk,
                                                                                      "Arquivo Gerado com Sucesso...");
    menu.Button10Click();
    EXPECT_EQ(d.Mostrados()[0].Titulo, QString::fromUtf8("Geração do Cat52"));
    EXPECT_EQ(d.Mostrados()[1].Texto, "Informe a Data Final");
    EXPECT_EQ(d.Mostrados()[2].Titulo, "Geração do Arquivo de Nota Fiscal Paulista");
    EXPECT_EQ(d.Mostrados()[3].Titulo, "Aviso do Sistema...");
    EXPECT_FALSE(QFile::exists(pasta + "velho.txt"));
    EXPECT_TRUE(QDir(pasta + "sub").exists());
    EXPECT_EQ(Chamadas("PafMF_GerarCAT52"),
              QStringList("PafMF_GerarCAT52(01/03/2024 00:00:00, 15/03/2024 00:00:00, " + pasta + ", )"));
    // What is opened is the folder, once, and not the generated file; the two stopped runs above
    // must not have opened anything.
    EXPECT_EQ(visualizador.Abertos, QStringList(pasta));
    EXPECT_TRUE(menu.lblAguarde->text().isEmpty());
}

// The serial is brought to 14 characters: a longer one keeps its last 14, a shorter one gets zeros
// on the left. "BE01234567" has 10, so four zeros go before it. Then come the computer's date and
// time as 14 digits, not the printer's 22:10.
TEST_P(MenuFiscal, ArquivoLMFCNomeEAssinatura)
{
    // The clock of the tests: 15/03/2024 10:00:00.
    const struct {
        const char* Serie;
        const char* Esperado;
    } nomes[] = {
        {"AB123456789012345678", "MFD56789012345678" "20240315100000.txt"},
        {"BE01234567", "MFD0000BE01234567" "20240315100000.txt"},
        {"BE012345678901", "MFDBE012345678901" "20240315100000.txt"},
    };
    for (const auto& n : nomes)
        EXPECT_EQ(TFLmfc::NomeArquivo(n.Serie), n.Esperado) << n.Serie;

    // The key has to be in place before Confirma, which signs the file as soon as the driver has
    // written it.
    ChaveEAD();
    // The fixture's serial has 12 characters, hence the two zeros in front. The stub must write
    // exactly this name, or the screen would find no file to sign.
    const QString nome = "MFD00BE0123456789" "20240315100000.txt";
    const QByteArray corpo = "E01BE0123456789\r\n";
    DriverEscreve("ArquivoMFD_DLL", nome, corpo);
    TFLmfc tela;
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes, "Deseja gerar o arquivo da LMFC - Formato Ato Cotepe 17/04?")
            .Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + nome);
        tela.Confirma();
    }
    // With nothing typed, the period is the current day at both ends.
    EXPECT_EQ(Chamadas("ArquivoMFD_DLL"),
              QStringList("ArquivoMFD_DLL(15/03/2024 00:00:00, 15/03/2024 00:00:00, " + nome + ", [docTodos], finMFD)"));
    ConfereAssinado(nome, corpo);

    // The COO range; a printer error shows its cause.
    G->LimpaChamadas();
    // Item 1 switches from the period to the number range: the driver then gets two numbers and
    // the extra argument tpcCOO.
    tela.RadioGroup2->SetItemIndex(1);
    tela.editInicio->setText("10");
    tela.editFim->setText("20");
    G->Falha("ArquivoMFD_DLL", 0, "sem papel");
    TDialogosRoteiro d;
    d.Mensagem(Dialogs::mrYes).Mensagem(
        Dialogs::mrOk, QString::fromUtf8("O arquivo da LMFC - Formato Ato Cotepe 17/04 não foi gerado.\rsem papel"));
    tela.Confirma();
    // The call is recorded even though it failed, which shows that the range reached the driver
    // before the error came back.
    EXPECT_EQ(Chamadas("ArquivoMFD_DLL"), QStringList("ArquivoMFD_DLL(10, 20, " + nome + ", [docTodos], finMFD, tpcCOO)"));
}

TEST_P(MenuFiscal, EspelhoMFD)
{
    ChaveEAD();
    TFEspelhoMfd tela;
    // Called by hand because the window is never shown. It fills the period from the first of the
    // month to the printer's date, and the range from 1 to the printer's COO.
    tela.FormActivate();
    EXPECT_EQ(tela.mkeDataIni->text(), "01/03/2024");
    EXPECT_EQ(tela.mkeDataFim->text(), "15/03/2024");
    EXPECT_EQ(tela.editInicio->text(), "1");
    EXPECT_EQ(tela.editFim->text(), "1520");
    {
        // A last date after the printer's date is refused.
        tela.mkeDataFim->setText("16/03/2024");
        TDialogosRoteiro d;
        // The question comes before the check of the date, so the operator answers Yes and only
        // then sees the refusal; the driver must not have been called.
        d.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, "Data Final Precisa Ser Menor Que 15/03/2024");
        tela.Confirma();
        EXPECT_TRUE(Chamadas("EspelhoMFD_DLL").isEmpty());
    }
    // Today's date is accepted; a second run keeps the first copy of the day.
    tela.mkeDataFim->setText("15/03/2024");
    // Each run replaces EspelhoMFD.txt with the new body and signs it, while the dated copy is
    // written only when it does not exist yet.
    for (const QByteArray corpo : {QByteArray("primeiro\r\n"), QByteArray("segundo\r\n")}) {
        DriverEscreve("EspelhoMFD_DLL", "EspelhoMFD.txt", corpo);
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes, QString::fromUtf8("Deseja gerar o espelho da MFD - Memória Fita Detalhe?"))
            .Mensagem(Dialogs::mrOk, "Arquivo armazenado em: " + PastaPrograma() + "EspelhoMFD.txt");
        tela.Confirma();
        ConfereAssinado("EspelhoMFD.txt", corpo);
    }
    EXPECT_EQ(Chamadas("EspelhoMFD_DLL").value(0),
              "EspelhoMFD_DLL(01/03/2024 00:00:00, 15/03/2024 00:00:00, EspelhoMFD.txt, [docTodos])");
    // After the second run the copy still holds the first body with a valid signature of its own.
    ConfereAssinado("EspelhoMFD_DATA.txt", "primeiro\r\n");

    // The COO range: above the printer's COO refused, else the mirror and its COO copy.
    tela.RadioGroup2->SetItemIndex(1);
    // One more than the printer's 1520, the smallest number that has to be refused.
    tela.editFim->setText("1521");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, QString::fromUtf8("Número do COO Não Pode Ser Maior Que 1520"));
        tela.Confirma();
    }
    // Removes the two calls of the period runs, so the comparison below can demand a single call.
    G->LimpaChamadas();
    tela.editInicio->setText("1500");
    tela.editFim->setText("1520");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk);
        tela.Confirma();
    }
    EXPECT_EQ(Chamadas("EspelhoMFD_DLL"), QStringList("EspelhoMFD_DLL(1500, 1520, EspelhoMFD.txt, [docTodos])"));
    // The body is "segundo" because the driver's stub from the last pass of the loop is still in
    // place.
    ConfereAssinado("EspelhoMFD_COO.txt", "segundo\r\n");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrOk, "COO Final deve ser Maior que COO Inicial");
        // 1499 lies below the 1500 typed as the start. This check runs on leaving the field, so
        // its message comes without the question Confirma asks.
        tela.editFim->setText("1499");
        tela.editFimExit();
    }
}

TEST_P(MenuFiscal, LeituraMemoriaFiscal)
{
    TFLmfs tela;
    EXPECT_EQ(tela.mkeDataIni->text(), "15/03/2024");
    {
        TDialogosRoteiro d;
        // The same screen is confirmed twice, No and then Yes. The first date changes in between,
        // so a reading printed in spite of the No would show up in the list below as one starting
        // on 15/03.
        d.Mensagem(Dialogs::mrNo, QString::fromUtf8("Deseja imprimir a LMF - Leitura Memória Fiscal Completa?"))
            .Mensagem(Dialogs::mrYes);
        tela.Confirma();
        tela.mkeDataIni->setText("01/03/2024");
        tela.Confirma();
    }
    // The simplified reading of a CRZ range prints only that reading.
    tela.RadioGroup1->SetItemIndex(1);
    tela.RadioGroup2->SetItemIndex(1);
    // Called directly so that the panels follow the new choice: the number range is enabled and
    // the period disabled.
    tela.RadioGroup2Click();
    EXPECT_TRUE(tela.panFaixa->isEnabled());
    EXPECT_FALSE(tela.panPeriodo->isEnabled());
    tela.editInicio->setText("3");
    tela.editFim->setText("7");
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes, QString::fromUtf8("Deseja imprimir a LMF - Leitura Memória Fiscal Simplificada?"));
        tela.Confirma();
    }
    // Exactly two calls for three confirmations. The last argument tells the complete reading
    // (false) from the simplified one (true).
    EXPECT_EQ(Chamadas("LeituraMemoriaFiscal"),
              (QStringList{"LeituraMemoriaFiscal(01/03/2024 00:00:00, 15/03/2024 00:00:00, false)",
                           "LeituraMemoriaFiscal(3, 7, true)"}));
}

TEST_P(MenuFiscal, IdentificacaoEArquivoMFD)
{
    // The identification report on the printer, composed by the component.
    gConfiguracao.IdentificacaoPaf = 6;
    TFMenuFiscal menu;
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrNo, QString::fromUtf8("Deseja imprimir o relatório IDENTIFICAÇÃO DO PAF-ECF?"));
        menu.btnIdentificacaoPafEcfClick();
        // The empty list also shows that building the menu does not itself call the driver.
        EXPECT_TRUE(G->Chamadas().isEmpty());
        d.Mensagem(Dialogs::mrYes);
        menu.btnIdentificacaoPafEcfClick();
    }
    EXPECT_EQ(Chamadas("AbreRelatorioGerencial"), QStringList("AbreRelatorioGerencial(6)"));
    EXPECT_TRUE(G->Chamadas().join('|').contains("ArquivoMD5.txt"));

    // The MFD file: its folder made, the component's file, the message; a printer
    // error shows its cause.
    G->LimpaChamadas();
    const QString arquivo = PastaDriveC() + "QuellvarPDV/Arquivo MFD/ArquivoMFD.txt";
    QDir().mkpath(PastaDriveC() + "QuellvarPDV");
    G->Ao("ArquivoMFD_DLL", [arquivo] { TesteAmbiente::EscreveArquivo(arquivo, "E01\r\n"); });
    QStringList assinados;
    // The lambda holds a reference to a local list, while the component outlives this case. That
    // is why the handler is set back to null on the last line.
    ECF().OnPAFCalcEAD = [&assinados](const QString& Arquivo) { assinados << Arquivo; };
    TFArquivoMfd tela;
    EXPECT_EQ(tela.edtDtInicial->date(), QDate(2024, 3, 15));
    tela.edtDtInicial->setDate(QDate(2024, 3, 1));
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes, QString::fromUtf8("Confirma aGeraçao do Arquivo MFD ?"))
            .Mensagem(Dialogs::mrOk, QString::fromUtf8("Arquivo MFD gerado com Sucesso em :\r\n"
                                                       "C:\\QuellvarPDV\\Arquivo MFD\\ArquivoMFD.txt"));
        tela.Confirma();
        EXPECT_EQ(d.Mostrados().value(0).Titulo, "Aviso do Sistema...");
    }
    EXPECT_TRUE(QDir(PastaDriveC() + "QuellvarPDV/Arquivo MFD").exists());
    EXPECT_EQ(assinados, QStringList(arquivo));  // signed by the component
    // section keeps the text up to the third argument, so the two dates and the path are checked
    // and whatever follows them is not.
    EXPECT_EQ(Chamadas("ArquivoMFD_DLL").value(0).section(", ", 0, 2),
              "ArquivoMFD_DLL(01/03/2024 00:00:00, 15/03/2024 00:00:00, " + arquivo);
    G->Falha("ArquivoMFD_DLL", 0, "sem papel");
    TDialogosRoteiro d;
    d.Mensagem(Dialogs::mrYes).Mensagem(Dialogs::mrOk, QString::fromUtf8("O Arquivo MFD não foi gerado.\rsem papel"));
    tela.Confirma();
    ECF().OnPAFCalcEAD = nullptr;
}

TEST_P(MenuFiscal, ArquivoMFDSemImpressora)
{
    TFMenuFiscal menu;
    // Done after the menu is built, so the failure is met by the click itself. The component's own
    // message then appears as the cause under the printer-failure text.
    ECF().SetAtivo(false);
    TDialogosRoteiro d;
    d.Mensagem(Dialogs::mrOk, FalhaImpressora + QString::fromUtf8("\rComponente ZIVoECF não está Ativo"));
    menu.btnArqMFDClick();
}

// Each reading, file and report of the menu that fails says what was not done and why
// (the printer's own message), and logs it with the printer's last command and answer;
// a printer that does not answer keeps the printer-failure message, its cause below.
TEST_P(MenuFiscal, FalhasComSuasCausas)
{
    ChaveEAD();
    const QString recusa = QString::fromUtf8("ECF NaoFiscal não é MFD");
    const QString semResposta = QString::fromUtf8("Impressora Teste não está respondendo");
    // Operacao is the driver call made to fail, Aciona opens the screen and runs the action, and
    // Titulo is the sentence that must head the message or the log entry. Each screen is built
    // inside Aciona, so it meets the driver prepared for that round.
    const struct {
        const char* Operacao;
        std::function<void()> Aciona;
        QString Titulo;
    } acoes[] = {
        {"LeituraX", [] { TFMenuFiscal().btnLXClick(); }, QString::fromUtf8("A Leitura X não foi impressa.")},
        {"LeituraMemoriaFiscal", [] { TFLmfs().Confirma(); },
         QString::fromUtf8("A LMF - Leitura Memória Fiscal não foi impressa.")},
        {"ArquivoMFD_DLL", [] { TFLmfc().Confirma(); },
         QString::fromUtf8("O arquivo da LMFC - Formato Ato Cotepe 17/04 não foi gerado.")},
        {"EspelhoMFD_DLL",
         [] {
             TFEspelhoMfd tela;
             tela.FormActivate();
             // A day before the printer's date, so the date check cannot stop the action before it
             // reaches the driver.
             tela.mkeDataFim->setText("14/03/2024");
             tela.Confirma();
         },
         QString::fromUtf8("O espelho da MFD - Memória Fita Detalhe não foi gerado.")},
        {"AbreRelatorioGerencial", [] { TFMenuFiscal().btnIdentificacaoPafEcfClick(); },
         QString::fromUtf8("O relatório IDENTIFICAÇÃO DO PAF-ECF não foi impresso.")},
        {"NumSerie", [] { TFMenuFiscal().btnArqMFDClick(); },
         QString::fromUtf8("O número de série da impressora não foi lido.")},
    };
    for (const auto& a : acoes) {
        // Every action runs twice, first with a refusal by the printer (0) and then with a timeout
        // (1), which makes twelve cases.
        for (int timeout = 0; timeout < 2; ++timeout) {
            SCOPED_TRACE(QString("%1 %2").arg(a.Operacao).arg(timeout).toStdString());
            // A fresh recording driver for each case.
            ECF().Desativar();
            ECF().SetModelo(ecfNenhum);
            ECF().SetModelo(ecfTeste);
            ECF().Ativar();
            // SetUp's pointer belonged to the driver just replaced; the answers and the MFD
            // setting went with it and are given again below.
            G = &Gravador(ECF());
            G->Responde("NumSerie", "BE0123456789").Responde("NumCupom", "1520")
                .Responde("DataHora", QDateTime(QDate(2024, 3, 15), QTime(22, 10, 0)));
            G->MudaMFD(true);
            // The printer's answer to the command that fails.
            G->Ao(a.Operacao, [this] { G->SetRespostaComando("\x02" "ERRO|recusado\x03"); });
            // The exception's type makes the difference: EZIVoECFTimeOut leads to the
            // printer-failure text, the default failure to the action's own sentence.
            if (timeout)
                G->Falha<EZIVoECFTimeOut>(a.Operacao, 0, semResposta);
            else
                G->Falha(a.Operacao, 0, recusa);
            TLogCapturado log;
            TDialogosRoteiro d;
            // Each action's own question first (the reading, the file, the report), answered Yes.
            if (QByteArray(a.Operacao) != "LeituraX" && QByteArray(a.Operacao) != "NumSerie")
                d.Mensagem(Dialogs::mrYes);
            // For LeituraX a refusal gives "A Leitura X não foi impressa." and the refusal on the
            // next line; a timeout gives the printer-failure text with "não está respondendo"
            // below it.
            d.Mensagem(Dialogs::mrOk, (timeout ? FalhaImpressora : a.Titulo) + u'\r' + (timeout ? semResposta : recusa));
            a.Aciona();
            const QString registrado = TLogCapturado::Linhas().join('\n');
            // Unlike the dialog, the log names the action in both rounds, so a timeout can still
            // be traced to what the operator was doing.
            EXPECT_TRUE(registrado.contains(a.Titulo + " Causa: " + (timeout ? semResposta : recusa)))
                << registrado.toStdString();
            // The control bytes 2 and 3 around the answer must appear as the readable marks [STX]
            // and [ETX].
            EXPECT_TRUE(registrado.contains("| resposta: [STX]ERRO|recusado[ETX]")) << registrado.toStdString();
        }
    }
}

TEST_P(MenuFiscal, TelaDeVendaETimerDaAbertura)
{
    // The parameters report starts the open-movement screen's automatic confirmation
    // once that screen exists; Esc gives the sale screen its status text back.
    FCaixa = new TFCaixa;
    // Must exist before the report is clicked: the timer checked below belongs to this screen.
    FIniciaMovimento = new TFIniciaMovimento;
    // Checked first and fatally, since the rest of the case counts on the sale screen starting
    // with this value.
    ASSERT_EQ(FCaixa->INICIAMOV, "S");
    auto* menu = new TFMenuFiscal;
    {
        TDialogosRoteiro d;
        d.Mensagem(Dialogs::mrYes, QString::fromUtf8("Deseja imprimir o relatório PARÂMETROS DE CONFIGURAÇÃO?"));
        menu->btnParametrosConfigClick();
    }
    EXPECT_TRUE(FIniciaMovimento->TimerCArga->isActive());
    // Removed before the menu is closed; its destructor clears the global pointer, as the next
    // line checks.
    delete FIniciaMovimento;
    EXPECT_EQ(FIniciaMovimento, nullptr);

    gMensagemStatus = "CAIXA ABERTO";
    // Deliberately different from the status text, so the final comparison can only pass if
    // closing the menu rewrote the label.
    FCaixa->labelMensagens->setText("Menu Fiscal");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &esc);
    delete menu;
    EXPECT_EQ(FCaixa->labelMensagens->text(), "CAIXA ABERTO");
    delete FCaixa;
    // Cleared by hand so that no later case finds a pointer to the deleted sale screen.
    FCaixa = nullptr;
}

// The cases of this fixture run on Firebird only, in step with the base name SetUp gives the data
// module.
INSTANTIATE_TEST_SUITE_P(Firebird, MenuFiscal, ::testing::Values(BancoDados::bdFirebird));

}  // namespace
