#include "CaixaTeste.h"
#include "DialogosTeste.h"
#include "ULoginGerenteSupervisor.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

namespace {

class CaixaTeclas : public TesteCaixa {
protected:
    void TearDown() override
    {
        gOperadorLogado = false;
        gMenuAberto = false;
        gPerfilPAF.clear();
        DireitoF8 = DireitoF9 = DireitoF10 = "SIM";
        TesteCaixa::TearDown();
    }
    // One press, through the code field as the operator types.
    void Tecla(int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier)
    {
        QKeyEvent tecla(QEvent::KeyPress, Key, Shift);
        QCoreApplication::sendEvent(FCaixa->editCodigo, &tecla);
    }
    // The manager/supervisor login: accepted with the authoriser's right F9 (a valid login
    // when Valido).
    static std::function<int(QDialog&)> Login(const QString& DireitoDoAutorizador, bool Valido = true)
    {
        return [DireitoDoAutorizador, Valido](QDialog& d) {
            auto& login = dynamic_cast<TFLoginGerenteSupervisor&>(d);
            EXPECT_EQ(FCaixa->TELALOGIN, 1);
            login.LoginOK = Valido;
            DireitoF8 = DireitoF9 = DireitoF10 = DireitoDoAutorizador;
            return int(QDialog::Accepted);
        };
    }
};

const QString SemPrivilegio = "Você não tem privilégios para executar essa Função";

TEST_P(CaixaTeclas, SoAsTeclasSempreAtivasAgemAntesDoLogin)
{
    AbreMovimento();
    Inicia();
    gDesabilitaLoginGS = "NAO";
    DireitoF8 = DireitoF9 = DireitoF10 = "NAO";  // an acting correction key would ask
    gPerfilPAF = "Y";
    const auto rejeita = [](QDialog&) { return int(QDialog::Rejected); };
    struct Caso {
        int Key;
        Qt::KeyboardModifiers Shift;
        bool Sempre;    // acts before the operator is released
    };
    const Caso casos[] = {
        {Qt::Key_F2, Qt::NoModifier, false},  {Qt::Key_F3, Qt::NoModifier, false},
        {Qt::Key_F7, Qt::NoModifier, false},  {Qt::Key_F8, Qt::NoModifier, false},
        {Qt::Key_F9, Qt::NoModifier, false},  {Qt::Key_F10, Qt::NoModifier, false},
        {Qt::Key_F11, Qt::NoModifier, false}, {'M', Qt::ControlModifier, false},
        {'c', Qt::ControlModifier, false},    {'B', Qt::ControlModifier, false},
        {Qt::Key_F1, Qt::NoModifier, true},   {Qt::Key_F5, Qt::NoModifier, true},
        {Qt::Key_F6, Qt::NoModifier, true},   {Qt::Key_F12, Qt::NoModifier, true},
    };
    for (bool logado : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(QString("key %1 logged %2").arg(c.Key).arg(logado).toStdString());
            gOperadorLogado = logado;
            gMenuAberto = false;
            TDialogosRoteiro dialogos;
            const bool age = logado || c.Sempre;
            if (c.Key == Qt::Key_F2) {
                Tecla(c.Key, c.Shift);
                EXPECT_EQ(gMenuAberto, age);
                if (age)
                    FCaixa->listaMenuPrincipalKeyDown(Qt::Key_Escape);
                continue;
            }
            if (c.Key == Qt::Key_F3) {
                Tecla(c.Key, c.Shift);
                EXPECT_EQ(gMenuAberto, age);
                if (age)
                    FCaixa->FechaMenuOperacoes();
                continue;
            }
            if (age) {
                if (c.Key == Qt::Key_F1 || c.Key == Qt::Key_F6 || c.Key == Qt::Key_F11) {
                    dialogos.Form(rejeita);
                } else if (c.Key == Qt::Key_F12) {
                    dialogos.Mensagem(Dialogs::mrNo, "Tem Certeza Que Deseja Sair do Sistema?");
                } else if (c.Key == Qt::Key_F8 || c.Key == Qt::Key_F9 || c.Key == Qt::Key_F10) {
                    dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
                    dialogos.Form(rejeita, "TFLoginGerenteSupervisor");
                    dialogos.Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
                } else if (c.Key == 'M') {
                    dialogos.Mensagem(Dialogs::mrOk, "Não foi possível conectar ao Balcão, tente mais tarde!");
                } else if (c.Key == 'c') {
                    dialogos.Mensagem(Dialogs::mrOk, "Não existe venda em andamento.");
                } else if (c.Key == Qt::Key_F7) {
                    dialogos.Mensagem(Dialogs::mrOk, "Não existe venda em andamento.");
                } else if (c.Key == Qt::Key_F5) {
                    // No fiscal sale today: the invoice screen.
                    dialogos.Form(rejeita, "TFNotaFiscal");
                }
            }
            Tecla(c.Key, c.Shift);
            EXPECT_EQ(dialogos.Pendentes(), 0);
        }
    }
}

TEST_P(CaixaTeclas, DireitoNegadoPedeLoginEDevolveOsDireitosDoOperador)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    gOperadorLogado = true;
    gDesabilitaLoginGS = "SIM";  // the correction itself asks nothing more
    DireitoF9 = "NAO";
    {
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        dialogos.Form(Login("SIM"), "TFLoginGerenteSupervisor");
        // CancelaCupom runs: in state 0 it offers the previous coupon.
        dialogos.Mensagem(Dialogs::mrNo, "Deseja cancelar o cupom anterior?");
        Tecla(Qt::Key_F9);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Aviso do Sistemsa...");
        EXPECT_EQ(dialogos.Mostrados().value(0).Icone, Dialogs::icAviso);
    }
    EXPECT_EQ(DireitoF9, "NAO");
    EXPECT_EQ(caixa.TELALOGIN, 0);
    {
        // The next use asks again; a supervisor whose own F9 is "NAO" is refused.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        dialogos.Form(Login("NAO"), "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        Tecla(Qt::Key_F9);
    }
    {
        // A login that is not valid.
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        dialogos.Form(Login("SIM", false), "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
        Tecla(Qt::Key_F9);
    }
    EXPECT_EQ(DireitoF9, "NAO");
    {
        // An empty right counts as "SIM" and is stored so.
        DireitoF8 = "";
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrOk, "Não existe venda em andamento.");
        Tecla(Qt::Key_F8);
    }
    EXPECT_EQ(DireitoF8, "SIM");
}

TEST_P(CaixaTeclas, F4EmQualquerJanelaAbreOMenuFiscal)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    QDialog outra;  // another window of the program (the payment screen, say)
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [](QDialog&) {
                EXPECT_TRUE(gMenuAberto);
                return int(QDialog::Rejected);
            });
        QCoreApplication::sendEvent(&outra, &f4);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Menu Fiscal");
    }
    EXPECT_FALSE(gMenuAberto);
    {
        // While a login dialog is up the key is dropped.
        TDialogosRoteiro dialogos;
        caixa.TELALOGIN = 1;
        QCoreApplication::sendEvent(&outra, &f4);
        caixa.TELALOGIN = 0;
    }
    {
        TDialogosRoteiro dialogos;
        gEstadoTerminal = 1;
        dialogos.Mensagem(Dialogs::mrOk, "Existe uma venda em andamento.");
        QCoreApplication::sendEvent(&outra, &f4);
        gEstadoTerminal = 0;
    }
}

TEST_P(CaixaTeclas, MenuPrincipal)
{
    const int movimento = AbreMovimento();
    TFCaixa& caixa = Inicia();
    gOperadorLogado = true;
    {
        TDialogosRoteiro dialogos;
        gEstadoTerminal = 1;
        dialogos.Mensagem(Dialogs::mrOk, "Existe uma venda em andamento.");
        Tecla(Qt::Key_F2);
        gEstadoTerminal = 0;
    }
    EXPECT_FALSE(gMenuAberto);
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(gMenuAberto);
    ASSERT_EQ(caixa.listaMenuPrincipal->count(), 3);
    EXPECT_FALSE(caixa.panelMenuPrincipal->isHidden());
    // Up and Down echo the entry about to be selected, clamped at the ends.
    caixa.MenuSetaAcima(0, caixa.listaMenuPrincipal);
    EXPECT_EQ(caixa.labelMensagens->text(), "Supervisor");
    caixa.MenuSetaAbaixo(0, caixa.listaMenuPrincipal);
    EXPECT_EQ(caixa.labelMensagens->text(), "Gerente");
    caixa.MenuSetaAbaixo(2, caixa.listaMenuPrincipal);
    EXPECT_EQ(caixa.labelMensagens->text(), "Saída Temporária");
    // F2 again while the menu is open does nothing.
    Tecla(Qt::Key_F2);
    {
        // "Saída Temporária": the movement "T" and the resume screen.
        caixa.listaMenuPrincipal->setCurrentRow(2);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrYes, "Deseja fechar o caixa temporariamente?");
        dialogos.Form([](QDialog&) { return int(QDialog::Accepted); }, "TFMovimentoAberto");
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Fecha o caixa temporariamente");
    }
    EXPECT_EQ(Valor(QString("select STATUS_MOVIMENTO from ECF_MOVIMENTO where ID = %1").arg(movimento)), "T");
    caixa.listaMenuPrincipalKeyDown(Qt::Key_Escape);
    EXPECT_FALSE(gMenuAberto);
    EXPECT_TRUE(caixa.panelMenuPrincipal->isHidden());
}

PDV_TESTE_NOS_BANCOS(CaixaTeclas);

}  // namespace

namespace {

class CaixaSubMenus : public CaixaTeclas {};

TEST_P(CaixaSubMenus, GerenteComLogin)
{
    AbreMovimento();
    TFCaixa& caixa = Inicia();
    gOperadorLogado = true;
    gDesabilitaLoginGS = "NAO";
    Tecla(Qt::Key_F2);
    caixa.listaMenuPrincipal->setCurrentRow(1);
    {
        // A cancelled login opens nothing; a wrong one says so.
        TDialogosRoteiro dialogos;
        dialogos.Form([](QDialog&) { return int(QDialog::Rejected); }, "TFLoginGerenteSupervisor");
        dialogos.Form(Login("SIM", false), "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, "Gerente - dados incorretos.");
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
    }
    EXPECT_TRUE(caixa.panelSubMenu == nullptr || caixa.panelSubMenu->isHidden());
    DireitoF9 = "NAO";
    {
        TDialogosRoteiro dialogos;
        dialogos.Form(
            [](QDialog& d) {
                auto& login = dynamic_cast<TFLoginGerenteSupervisor&>(d);
                EXPECT_EQ(login.cbxGerenteSupervisor->currentIndex(), 0);
                return Login("SIM")(d);
            },
            "TFLoginGerenteSupervisor");
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
    }
    EXPECT_EQ(DireitoF9, "NAO");  // the login only opened the menu
    ASSERT_FALSE(caixa.panelSubMenu->isHidden());
    EXPECT_FALSE(caixa.listaGerente->isHidden());
    EXPECT_TRUE(caixa.listaSupervisor->isHidden());
    ASSERT_EQ(caixa.listaGerente->count(), 13);
    EXPECT_EQ(caixa.listaGerente->item(7)->text(), "Funções Administativas TEF Discado");
    {
        // "Redução Z" asks first.
        caixa.listaGerente->setCurrentRow(4);
        TDialogosRoteiro dialogos;
        dialogos.Mensagem(Dialogs::mrNo, "Tem Certeza Que Deseja Executar a Redução Z?\r\rO Movimento da Impressora "
                                         "Será Suspenso no dia de Hoje.");
        caixa.listaGerenteKeyDown(Qt::Key_Return);
        EXPECT_EQ(dialogos.Mostrados().value(0).Titulo, "Redução Z");
    }
    EXPECT_TRUE(gMenuAberto);
    // Esc: back to the main menu.
    caixa.listaGerenteKeyDown(Qt::Key_Escape);
    EXPECT_TRUE(caixa.panelSubMenu->isHidden());
    EXPECT_TRUE(gMenuAberto);
    EXPECT_EQ(caixa.listaMenuPrincipal->currentRow(), 0);
    {
        // The supervisor menu without login when logins are off.
        gDesabilitaLoginGS = "SIM";
        TDialogosRoteiro dialogos;
        caixa.listaMenuPrincipalKeyDown(Qt::Key_Return);
    }
    EXPECT_FALSE(caixa.listaSupervisor->isHidden());
    EXPECT_EQ(caixa.listaSupervisor->count(), 8);
}

PDV_TESTE_NOS_BANCOS(CaixaSubMenus);

}  // namespace

namespace {

class CaixaLayout : public TesteCaixa {};

TEST_P(CaixaLayout, PosicoesECores)
{
    Executa("insert into ECF_POSICAO_COMPONENTES (ID, ID_ECF_RESOLUCAO, NOME, ALTURA, LARGURA, TOPO, ESQUERDA, "
            "TAMANHO_FONTE, TEXTO) values (1, 1, 'editCodigo', 30, 300, 40, 20, 0, '')");
    Executa("insert into ECF_POSICAO_COMPONENTES (ID, ID_ECF_RESOLUCAO, NOME, ALTURA, LARGURA, TOPO, ESQUERDA, "
            "TAMANHO_FONTE, TEXTO) values (2, 1, 'panelMenuOperacoes', 10, 10, 1, 1, 17, '')");
    struct Caso {
        const char* EditColor;
        const char* Total;
        const char* Estilo;
        QColor Fundo;           // editCodigo's background
        QColor Mensagens;       // the message line's text
        bool Negrito;
    };
    const QColor padrao;  // invalid: whatever the style gives
    const Caso casos[] = {
        // The form's own bold stays under a word it does not know.
        {"clYellow", "clBlack", "negrito", QColor(255, 255, 0), QColor(0x55, 0x1D, 0x1E), true},
        {"$0000FFFF", "clRed", "NEGRITO ", QColor(255, 255, 0), padrao, true},
        {"clWindow", "clBlack", "", padrao, QColor(0x55, 0x1D, 0x1E), false},
        {"clAmarelo", "clBlack", "", padrao, QColor(0x55, 0x1D, 0x1E), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.EditColor);
        Executa("update ECF_RESOLUCAO set EDITS_COLOR = ?, LABEL_TOTAL_GERAL_FONT_COLOR = ?, EDITS_FONT_STYLE = ?",
                {c.EditColor, c.Total, c.Estilo});
        TFCaixa& caixa = Inicia();
        EXPECT_EQ(caixa.editCodigo->geometry(), QRect(20, 40, 300, 30));
        EXPECT_NE(caixa.panelMenuOperacoes->geometry(), QRect(1, 1, 10, 10));
        EXPECT_EQ(caixa.panelMenuOperacoes->font().pointSize(), 17);
        EXPECT_EQ(caixa.editCodigo->font().bold(), c.Negrito);
        if (c.Fundo.isValid())
            EXPECT_EQ(caixa.editCodigo->palette().color(QPalette::Base), c.Fundo);
        else
            EXPECT_NE(caixa.editCodigo->palette().color(QPalette::Base), QColor(255, 255, 0));
        if (c.Mensagens.isValid())
            EXPECT_TRUE(caixa.labelMensagens->styleSheet().endsWith("color: " + c.Mensagens.name() + ";"))
                << caixa.labelMensagens->styleSheet().toStdString();
        else
            EXPECT_FALSE(caixa.labelMensagens->styleSheet().contains("#551d1e"));
    }
}

PDV_TESTE_NOS_BANCOS(CaixaLayout);

}  // namespace

namespace {

class CaixaImagens : public CaixaTeclas {
protected:
    void Clica(const char* Nome)
    {
        QWidget* w = FCaixa->findChild<QWidget*>(Nome);
        ASSERT_NE(w, nullptr) << Nome;
        QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(w, &clique);
    }
};

TEST_P(CaixaImagens, AgemAntesEDepoisDoLogin)
{
    AbreMovimento();
    Inicia();
    DireitoF8 = "NAO";
    const auto rejeita = [](QDialog&) { return int(QDialog::Rejected); };
    for (bool logado : {false, true}) {
        SCOPED_TRACE(logado);
        gOperadorLogado = logado;
        TDialogosRoteiro dialogos;
        dialogos.Form(rejeita, "TFIdentificaCliente");
        Clica("ImageF1");
        dialogos.Form(rejeita);
        Clica("ImageF4");
        EXPECT_EQ(dialogos.Mostrados().value(1).Titulo, "Menu Fiscal");
        dialogos.Mensagem(Dialogs::mrOk, "Não existe venda em andamento.");
        Clica("ImageF7");
        dialogos.Mensagem(Dialogs::mrOk, SemPrivilegio);
        dialogos.Form(rejeita, "TFLoginGerenteSupervisor");
        dialogos.Mensagem(Dialogs::mrOk, "Login - dados incorretos.");
        Clica("ImageF8");
        dialogos.Form(rejeita);
        Clica("ImageF11");
        dialogos.Mensagem(Dialogs::mrNo, "Tem Certeza Que Deseja Sair do Sistema?");
        Clica("ImageF12");
        gMenuAberto = false;
        Clica("ImageF2");
        EXPECT_TRUE(gMenuAberto);
        FCaixa->listaMenuPrincipalKeyDown(Qt::Key_Escape);
        EXPECT_EQ(dialogos.Pendentes(), 0);
    }
}

TEST_P(CaixaImagens, LegendaAoPassarOMouse)
{
    AbreMovimento();
    Inicia();
    gMensagemStatus = "CAIXA ABERTO";
    struct Caso {
        const char* Nome;
        const char* Legenda;
        bool Volta;
    };
    const Caso casos[] = {{"ImageF1", "F1\r\nIdentifica Cliente", true},
                          {"ImageF3", "F3\r\nMenu Operações", true},
                          {"ImageF10", "F10 - Desconto / Acréscimo", false},
                          {"Image13", "Minimizar o Sistema", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        QWidget* w = FCaixa->findChild<QWidget*>(c.Nome);
        ASSERT_NE(w, nullptr);
        QEnterEvent entra(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w, &entra);
        EXPECT_EQ(FCaixa->labelMensagens->text(), QString::fromUtf8(c.Legenda));
        QEvent sai(QEvent::Leave);
        QCoreApplication::sendEvent(w, &sai);
        EXPECT_EQ(FCaixa->labelMensagens->text(), c.Volta ? "CAIXA ABERTO" : QString::fromUtf8(c.Legenda));
    }
}

PDV_TESTE_NOS_BANCOS(CaixaImagens);

}  // namespace
