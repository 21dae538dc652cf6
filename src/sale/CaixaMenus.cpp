// The supervisor and manager menus of the sale screen's main menu.

#include "UCaixa.h"

#include "ConfiguracaoVO.h"
#include "Dialogs.h"
#include "DireitosOperador.h"
#include "Globais.h"
#include "UConfiguracao.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UEfetuaPagamento.h"
#include "UFichaTecnica.h"
#include "UImportaCliente.h"
#include "ULoginGerenteSupervisor.h"
#include "ZIVoECF.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// One TEF manager's administrative functions; a failure shows Mensagem.
void AdministraGerenciador(TZIVoTEFDTipo GP, const QString& Mensagem)
{
    try {
        AdministraTEF(GP);
    } catch (const std::exception&) {
        Dialogs::Informacao(Mensagem);
    }
}

}  // namespace

bool TFCaixa::LoginMenu(int Cargo, const QString& Recusa)
{
    if (gDesabilitaLoginGS == QLatin1String("SIM"))
        return true;
    // The login only opens the menu: the operator keeps the own rights.
    TDireitosOperador direitos;
    TFLoginGerenteSupervisor login(this);
    login.cbxGerenteSupervisor->setCurrentIndex(Cargo);
    if (Dialogs::Executa(login) != QDialog::Accepted)
        return false;
    if (!login.LoginOK) {
        Dialogs::Informacao(Recusa);
        return false;
    }
    return true;
}

void TFCaixa::AbreSubMenu(bool Gerente)
{
    if (!LoginMenu(Gerente ? 0 : 1, Gerente ? QStringLiteral("Gerente - dados incorretos.")
                                            : QStringLiteral("Supervisor - dados incorretos.")))
        return;
    if (!panelSubMenu) {
        panelSubMenu = new QWidget(this);
        panelSubMenu->setObjectName(QStringLiteral("panelSubMenu"));
        panelSubMenu->setGeometry(312, 200, 400, 360);
        auto* layout = new QVBoxLayout(panelSubMenu);
        layout->addWidget(new QLabel(QStringLiteral("Menu de Operações do Caixa"), panelSubMenu));
        listaSupervisor = new QListWidget(panelSubMenu);
        listaSupervisor->setObjectName(QStringLiteral("listaSupervisor"));
        listaSupervisor->addItems({QStringLiteral("Iniciar Movimento"), QStringLiteral("Encerrar Movimento"),
                                   QStringLiteral("Suprimento"), QStringLiteral("Sangria"), QStringLiteral("Redução Z"),
                                   QStringLiteral("Quitação"), QStringLiteral("Composição de Produtos"),
                                   QStringLiteral("Abre Gaveta")});
        listaGerente = new QListWidget(panelSubMenu);
        listaGerente->setObjectName(QStringLiteral("listaGerente"));
        listaSupervisor->installEventFilter(this);
        listaGerente->installEventFilter(this);
        layout->addWidget(listaSupervisor);
        layout->addWidget(listaGerente);
        panelSubMenu->hide();
    }
    QListWidget* lista = Gerente ? listaGerente : listaSupervisor;
    if (Gerente) {
        listaGerente->clear();
        listaGerente->addItems({QStringLiteral("Iniciar Movimento"), QStringLiteral("Encerrar Movimento"),
                                QStringLiteral("Suprimento"), QStringLiteral("Sangria"), QStringLiteral("Redução Z"),
                                QStringLiteral("Consultar Cliente"), QStringLiteral("Configurações Caixa"),
                                QStringLiteral("Funções Administativas TEF Discado"),
                                QStringLiteral("Funções administrativas do TECBAN"),
                                QStringLiteral("Funções administrativas do HIPER"),
                                QStringLiteral("Importar Tabelas com Dispositivo (pen-drive)"),
                                QStringLiteral("Exportar Tabelas com Dispositivo (pen-drive)"),
                                QStringLiteral("Composição de Produto")});
    }
    // One list in front at a time.
    listaSupervisor->setVisible(!Gerente);
    listaGerente->setVisible(Gerente);
    panelSubMenu->show();
    panelSubMenu->raise();
    lista->setFocus();
    lista->setCurrentRow(0);
}

bool TFCaixa::TeclaSubMenu(int Key, QListWidget* Lista)
{
    switch (Key) {
    case Qt::Key_Escape:
        panelSubMenu->hide();
        listaMenuPrincipal->setFocus();
        listaMenuPrincipal->setCurrentRow(0);
        return true;
    case Qt::Key_Up: MenuSetaAcima(qMax(Lista->currentRow(), 0), Lista); return true;
    case Qt::Key_Down: MenuSetaAbaixo(qMax(Lista->currentRow(), 0), Lista); return true;
    default: return false;
    }
}

void TFCaixa::AbreGavetaDoMenu()
{
    if (gDesabilitaLoginGS != QLatin1String("SIM")) {
        TDireitosOperador direitos;
        TFLoginGerenteSupervisor login(this);
        if (Dialogs::Executa(login) != QDialog::Accepted) {
            Dialogs::Informacao(QStringLiteral("Login - dados incorretos."));
            return;
        }
        if (!login.LoginOK)
            return;
    }
    if (gConfiguracao.GavetaDinheiro > 0)
        FDataModule->ZIVoECF->AbreGaveta();
}

void TFCaixa::listaSupervisorKeyDown(int Key)
{
    if (TeclaSubMenu(Key, listaSupervisor))
        return;
    switch (listaSupervisor->currentRow()) {
    case 0: IniciaMovimento(); break;
    case 1: EncerraMovimento(); break;
    case 2: Suprimento(); break;
    case 3: Sangria(); break;
    case 4: UECF::EcfReducaoZ(); break;
    case 5: Quitacao(); break;
    case 6: {
        TFFichaTecnica ficha(this);
        Dialogs::Executa(ficha);
        break;
    }
    case 7: AbreGavetaDoMenu(); break;
    default: break;
    }
}

void TFCaixa::listaGerenteKeyDown(int Key)
{
    if (TeclaSubMenu(Key, listaGerente))
        return;
    switch (listaGerente->currentRow()) {
    case 0: IniciaMovimento(); break;
    case 1: EncerraMovimento(); break;
    case 2: Suprimento(); break;
    case 3: Sangria(); break;
    case 4: {
        if (Dialogs::Mensagem(QStringLiteral("Tem Certeza Que Deseja Executar a Redução Z?\r\rO Movimento da "
                                             "Impressora Será Suspenso no dia de Hoje."),
                              QStringLiteral("Redução Z"), Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
            break;
        // Whatever the Z's outcome the screen goes back to its idle layout.
        struct TVolta {
            TFCaixa* Caixa;
            ~TVolta()
            {
                Caixa->panelSubMenu->hide();
                Caixa->panelMenuPrincipal->hide();
                gMenuAberto = false;
                Caixa->HabilitaControlesVenda();
                Caixa->TelaPadrao(2);
                Caixa->editCodigo->setFocus();
            }
        } volta{this};
        UECF::EcfReducaoZ();
        break;
    }
    case 5: {
        gOrigemLocalizaCliente = QStringLiteral("CAIXA");
        TFImportaCliente cliente(this);
        Dialogs::Executa(cliente);
        break;
    }
    case 6: {
        {
            TFConfiguracao configuracao(this);
            Dialogs::Executa(configuracao);
        }
        PegaConfiguracao();
        break;
    }
    case 7: AdministraGerenciador(gpTefDial, QStringLiteral("Problemas no GP TEFDIAL.")); break;
    case 8: AdministraGerenciador(gpTefDisc, QStringLiteral("Problemas no GP TECBAN.")); break;
    case 9: AdministraGerenciador(gpHiperTef, QStringLiteral("Problemas no GP HIPER.")); break;
    case 12: {
        TFFichaTecnica ficha(this);
        Dialogs::Executa(ficha);
        break;
    }
    default: break;
    }
}
