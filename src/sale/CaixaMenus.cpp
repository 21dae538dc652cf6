// The supervisor and manager menus of the sale screen's main menu.

#include "UCaixa.h"

#include "ConfiguracaoVO.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "DireitosOperador.h"
#include "Globais.h"
#include "LiberaDocumento.h"
#include "UConfigPDV.h"
#include "UConfiguracao.h"
#include "UDataModule.h"
#include "UECF.h"
#include "UEfetuaPagamento.h"
#include "UFichaTecnica.h"
#include "UImportaCliente.h"
#include "ULogImportacao.h"
#include "ULoginGerenteSupervisor.h"
#include "UPenDrive.h"
#include "ZIVoECF.h"
#include "EntradaQt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace {

// One TEF manager's administrative functions; a failure shows Mensagem.
void AdministraGerenciador(TZIVoTEFDTipo GP, const QString& Mensagem)
{
    // A std::exception ends here as a message, so a failing manager leaves the menu usable.
    // Anything thrown that is not a std::exception still goes on to the caller.
    try {
        AdministraTEF(GP);
    } catch (const std::exception&) {
        Dialogs::Informacao(Mensagem);
    }
}

// A left click on a picture runs its action.
class TCliqueImagem : public QObject {
public:
    // The picture is the filter's parent, so Qt deletes the filter with it. That is why CriaMenus
    // creates these objects with new and keeps no pointer.
    TCliqueImagem(QWidget* Imagem, std::function<void()> Acao) : QObject(Imagem), FAcao(std::move(Acao))
    {
        Imagem->installEventFilter(this);
        Imagem->setCursor(Qt::PointingHandCursor);
    }
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    try {
        // The action runs on the release, and the event is cast only once its type is known to be
        // a mouse one. Returning true keeps the release from the picture itself; other buttons and
        // events pass on unchanged.
        if (Evento->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(Evento)->button() == Qt::LeftButton) {
            FAcao();
            return true;
        }
        return QObject::eventFilter(Objeto, Evento);
    } catch (...) {
        // No exception may travel up through Qt's event dispatch, so it stops here and the event
        // counts as handled.
        FalhaNaEntrada();
        return true;
    }

private:
    std::function<void()> FAcao;
};

QListWidget* Lista(QWidget* Painel, const char* Nome, const QRect& Area)
{
    auto* l = new QListWidget(Painel);
    l->setObjectName(QString::fromLatin1(Nome));
    l->setGeometry(Area);
    return l;
}

QLabel* Titulo(QWidget* Painel, const QString& Texto, const QRect& Area)
{
    auto* l = new QLabel(Texto, Painel);
    l->setGeometry(Area);
    return l;
}

}  // namespace

// Builds both panels once and leaves them hidden; AcionaMenuPrincipal and AbreSubMenu show them
// later. btReducao, the clickable pictures and GifAnimadoLogErro are dereferenced here, so they
// must exist before this call.
void TFCaixa::CriaMenus()
{
    panelMenuPrincipal = new QWidget(this);
    panelMenuPrincipal->setObjectName(QStringLiteral("panelMenuPrincipal"));
    panelMenuPrincipal->setGeometry(312, 200, 400, 260);
    panelMenuPrincipal->setAutoFillBackground(true);
    Titulo(panelMenuPrincipal, QStringLiteral("Menu Principal"), QRect(10, 5, 380, 28))->setAlignment(Qt::AlignCenter);
    listaMenuPrincipal = Lista(panelMenuPrincipal, "listaMenuPrincipal", QRect(10, 36, 380, 170));
    Titulo(panelMenuPrincipal, QStringLiteral("Aperte a Tecla ESC para sair."), QRect(10, 220, 250, 24));
    // The easy mode's day-end Z: the caption under a flat button without one.
    btReducao->setParent(panelMenuPrincipal);
    btReducao->setGeometry(270, 216, 120, 30);
    btReducao->setAttribute(Qt::WA_TransparentForMouseEvents);
    SpeedButton2 = new QPushButton(panelMenuPrincipal);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setFlat(true);
    SpeedButton2->setGeometry(btReducao->geometry());
    // Without focus of its own, a click on the button leaves the keyboard with listaMenuPrincipal,
    // so the arrows and ESC go on working.
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    Liga(SpeedButton2, &QPushButton::clicked, this, &TFCaixa::SpeedButton2Click);
    panelMenuPrincipal->hide();

    panelSubMenu = new QWidget(this);
    panelSubMenu->setObjectName(QStringLiteral("panelSubMenu"));
    panelSubMenu->setGeometry(312, 200, 400, 360);
    panelSubMenu->setAutoFillBackground(true);
    Titulo(panelSubMenu, QStringLiteral("Menu de Operações do Caixa"), QRect(10, 5, 380, 28))
        ->setAlignment(Qt::AlignCenter);
    listaSupervisor = Lista(panelSubMenu, "listaSupervisor", QRect(10, 36, 380, 314));
    // The order is a contract with listaSupervisorKeyDown, which picks the action by row number:
    // "Redução Z" is row 4 and "Abre Gaveta" row 7. An entry inserted or moved here needs the same
    // change in that switch.
    listaSupervisor->addItems({QStringLiteral("Iniciar Movimento"), QStringLiteral("Encerrar Movimento"),
                               QStringLiteral("Suprimento"), QStringLiteral("Sangria"), QStringLiteral("Redução Z"),
                               QStringLiteral("Quitação"), QStringLiteral("Composição de Produtos"),
                               QStringLiteral("Abre Gaveta")});
    // Takes the same rectangle as listaSupervisor, so just one of the two may be visible. It stays
    // empty until AbreSubMenu fills it.
    listaGerente = Lista(panelSubMenu, "listaGerente", QRect(10, 36, 380, 314));
    panelSubMenu->hide();
    for (QListWidget* l : {listaMenuPrincipal, listaSupervisor, listaGerente})
        l->installEventFilter(this);

    Image5 = new QLabel(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setGeometry(944, 660, 32, 20);
    // Qt emits customContextMenuRequested only under this policy; without it the connection below
    // would never fire.
    Image5->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Apagar Clientes / Produtos"), this, &TFCaixa::ApagarClientesProdutos1Click);
    PopupMenu1->addAction(QStringLiteral("Configura PDV"), this, &TFCaixa::ConfiguraPDV1Click);
    PopupMenu1->addAction(QStringLiteral("Reenviar Reduções Z Por Data"), this, &TFCaixa::ReenviarRedues1Click);
    // The signal gives the point in Image5's coordinates while popup expects screen coordinates,
    // hence mapToGlobal.
    Liga(Image5, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Ponto) { PopupMenu1->popup(Image5->mapToGlobal(Ponto)); });

    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (QWidget* imagem : {static_cast<QWidget*>(ImageChamaAbastecimentos),
                            static_cast<QWidget*>(ImageChamaRestaurante), static_cast<QWidget*>(Image1)})
        new TCliqueImagem(imagem, [this] { ImageChamaAbastecimentosClick(); });
    new TCliqueImagem(GifAnimadoLogErro, [this] { GifAnimadoLogErroClick(); });
}

void TFCaixa::SpeedButton2Click()
{
    // Only the visible caption offers the Z.
    if (btReducao->isHidden())
        return;
    UECF::EcfReducaoZ();
}

void TFCaixa::GifAnimadoLogErroClick()
{
    TFLogImportacao log(this);
    Dialogs::Executa(log);
}

void TFCaixa::ConfiguraPDV1Click()
{
    TFrmConfigPDV configuracao(this);
    Dialogs::Executa(configuracao);
}

void TFCaixa::ImageChamaAbastecimentosClick() { FUNCAOESPECIAL(); }

// Asks for the login whatever gDesabilitaLoginGS says, unlike LoginMenu. The first block ends
// before the deletion starts, so the login dialog and the borrowed rights are gone by then.
void TFCaixa::ApagarClientesProdutos1Click()
{
    {
        // The login only authorises the deletion: the operator keeps the own rights.
        TDireitosOperador direitos;
        TFLoginGerenteSupervisor login(this);
        // A cancelled dialog and a refused login end alike: the message is shown and nothing is
        // deleted.
        if (Dialogs::Executa(login) != QDialog::Accepted || !login.LoginOK) {
            Dialogs::Informacao(QStringLiteral("Login - dados incorretos."));
            return;
        }
    }
    {
        // Both tables are emptied in one transaction. If the second delete raises, Confirma is
        // skipped and the products stay too; the success message below is then not reached either.
        QSqlDatabase db = ConsultaBanco::Local();
        ConsultaBanco::TTransacao transacao(db);
        QSqlQuery q(db);
        ConsultaBanco::Executa(q, QStringLiteral("delete from PRODUTO"));
        ConsultaBanco::Executa(q, QStringLiteral("delete from CLIENTE"));
        transacao.Confirma();
    }
    Dialogs::Informacao(QStringLiteral("DADOS CLIENTES/PRODUTOS APAGADOS COM SUCESSO"));
}

// True means the menu may open. Cargo is the row preselected in the login's combo box: AbreSubMenu
// passes 0 for the manager and 1 for the supervisor. Cancelling returns false silently; a refused
// login shows Recusa first.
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

// The main menu's row 0 calls this with false and row 1 with true. A refused login returns before
// anything changes, so the main menu stays as it was.
void TFCaixa::AbreSubMenu(bool Gerente)
{
    if (!LoginMenu(Gerente ? 0 : 1, Gerente ? QStringLiteral("Gerente - dados incorretos.")
                                            : QStringLiteral("Supervisor - dados incorretos.")))
        return;
    QListWidget* lista = Gerente ? listaGerente : listaSupervisor;
    if (Gerente) {
        // The list is refilled at each opening, so it is cleared first or the entries would
        // double. The 14 entries are rows 0 to 13, matched by number in listaGerenteKeyDown.
        listaGerente->clear();
        listaGerente->addItems({QStringLiteral("Iniciar Movimento"), QStringLiteral("Encerrar Movimento"),
                                QStringLiteral("Suprimento"), QStringLiteral("Sangria"), QStringLiteral("Redução Z"),
                                QStringLiteral("Consultar Cliente"), QStringLiteral("Configurações Caixa"),
                                QStringLiteral("Funções Administativas TEF Discado"),
                                QStringLiteral("Funções administrativas do TECBAN"),
                                QStringLiteral("Funções administrativas do HIPER"),
                                QStringLiteral("Importar Tabelas com Dispositivo (pen-drive)"),
                                QStringLiteral("Exportar Tabelas com Dispositivo (pen-drive)"),
                                QStringLiteral("Composição de Produto"),
                                QStringLiteral("Libera Documento de Outro Caixa")});
    }
    // One list in front at a time.
    listaSupervisor->setVisible(!Gerente);
    listaGerente->setVisible(Gerente);
    panelSubMenu->show();
    panelSubMenu->raise();
    // Focus comes after the panel is shown, since a hidden list cannot hold the keyboard.
    // Selecting row 0 gives the key handlers a valid row from the start.
    lista->setFocus();
    lista->setCurrentRow(0);
}

// True means the key was used up here. On false the calling handler runs the selected row,
// whichever key it was.
bool TFCaixa::TeclaSubMenu(int Key, QListWidget* Lista)
{
    switch (Key) {
    // Only the submenu closes. The main menu is still open beneath it, so gMenuAberto stays true
    // until ESC is pressed there as well.
    case Qt::Key_Escape:
        panelSubMenu->hide();
        listaMenuPrincipal->setFocus();
        listaMenuPrincipal->setCurrentRow(0);
        return true;
    // The arrows only write the caption of the row they lead to on the message line; the selection
    // is not moved here. With no row selected currentRow is -1, and qMax turns it into 0 so that
    // no item before the first is looked up.
    case Qt::Key_Up: MenuSetaAcima(qMax(Lista->currentRow(), 0), Lista); return true;
    // From the supervisor's row 2 this shows row 3, "Sangria"; on the last row, 7 of 8 entries, it
    // keeps showing row 7.
    case Qt::Key_Down: MenuSetaAbaixo(qMax(Lista->currentRow(), 0), Lista); return true;
    default: return false;
    }
}

// Also reached from FUNCAOESPECIAL, not just the supervisor menu. The login dialog and its rights
// end with their block, before the drawer opens.
void TFCaixa::AbreGavetaComLogin()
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
    // With GavetaDinheiro at 0 or below nothing is sent to the printer, even after an accepted
    // login.
    if (gConfiguracao.GavetaDinheiro > 0)
        FDataModule->ZIVoECF->AbreGaveta();
}

void TFCaixa::listaSupervisorKeyDown(int Key)
{
    if (TeclaSubMenu(Key, listaSupervisor))
        return;
    // Rows follow the order of addItems in CriaMenus; -1, no selection, falls to default and does
    // nothing.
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
    case 7: AbreGavetaComLogin(); break;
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
        // Answering no leaves the switch before volta exists, so the menus stay open and the
        // screen is not reset.
        if (Dialogs::Mensagem(QStringLiteral("Tem Certeza Que Deseja Executar a Redução Z?\r\rO Movimento da "
                                             "Impressora Será Suspenso no dia de Hoje."),
                              QStringLiteral("Redução Z"), Dialogs::icPergunta, Dialogs::btYesNo) != Dialogs::mrYes)
            break;
        // Whatever the Z's outcome the screen goes back to its idle layout.
        struct TVolta {
            TFCaixa* Caixa;
            ~TVolta()
            {
                // Runs when the case is left, by break or by an exception from the Z. The code
                // field takes the focus last, once the panels are hidden and the sale controls are
                // enabled again.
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
            // The inner block destroys the dialog before AplicaConfiguracao runs. Its result is
            // not looked at, so the settings are applied again after a cancel too.
            TFConfiguracao configuracao(this);
            Dialogs::Executa(configuracao);
        }
        AplicaConfiguracao();
        break;
    }
    case 7: AdministraGerenciador(gpTefDial, QStringLiteral("Problemas no GP TEFDIAL.")); break;
    case 8: AdministraGerenciador(gpTefDisc, QStringLiteral("Problemas no GP TECBAN.")); break;
    case 9: AdministraGerenciador(gpHiperTef, QStringLiteral("Problemas no GP HIPER.")); break;
    case 10:
    case 11: {
        // The back-office poll waits for the transfer, however it ends.
        const TPausaCarga pausa(*this);
        TFPenDrive penDrive(this);
        // Both rows share this case, so the row tells the direction: 10 imports, 11 exports.
        // Rotina has to be set before the dialog runs. As penDrive is declared after pausa, it is
        // destroyed first and the pause outlasts it.
        penDrive.Rotina = listaGerente->currentRow() == 10 ? QStringLiteral("IMPORTA") : QStringLiteral("EXPORTA");
        Dialogs::Executa(penDrive);
        break;
    }
    case 12: {
        TFFichaTecnica ficha(this);
        Dialogs::Executa(ficha);
        break;
    }
    case 13: LiberaDocumento::Executa(); break;
    default: break;
    }
}
